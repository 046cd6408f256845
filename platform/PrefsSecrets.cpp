/*
 * Loads the installation's six secret texts from a JSON file, or makes them at random and
 * publishes that file. ForInstallation tries the build's fixed file when one is configured, then
 * LoadOrCreate, and ends with values that live in memory alone. What either file yields must pass
 * IsWellFormed before use, so a missing, mistyped or wrongly sized field condemns the whole file.
 * When several processes start together, a hard link decides whose values stand, and the losers
 * read the winner's.
 */
#include "platform/PrefsSecrets.h"

#include <openssl/rand.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Log.h"
#include "platform/FileStore.h"

namespace platform {

namespace {

// The range leaves out the space (0x20). Bytes above 0x7f fail whether char is signed (negative,
// below 0x21) or unsigned (above 0x7e).
bool Printable(const std::string& text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (c < 0x21 || c > 0x7e) return false;
    }
    return true;
}

std::string RandomText(std::size_t length) {
    std::string out;
    while (out.size() < length) {
        unsigned char byte = 0;
        // Nothing here catches this, so it passes through Random to the caller: no secrets are
        // better than predictable ones.
        if (RAND_bytes(&byte, 1) != 1) throw std::runtime_error("no random source");
        // 94 printable characters; rejecting the top of the range keeps them equally likely.
        if (byte >= 188) continue;
        // 188 is 2 * 94, so each character has exactly two source bytes: 0 and 94 both give 0x21,
        // 93 and 187 both give 0x7e.
        out.push_back(static_cast<char>(0x21 + byte % 94));
    }
    return out;
}

}  // namespace

bool PrefsSecrets::IsWellFormed() const {
    return Printable(salt, 8) && Printable(initVector, 16) && Printable(passPhrase, 9) &&
           Printable(integrityPrefix, 10) && Printable(integritySeparator, 2) &&
           Printable(integrityClosingWord, 4);
}

// The values fill the struct by position, in the order its fields are declared. The lengths must
// match those of IsWellFormed, or a file just written would count as damaged at the next read.
PrefsSecrets PrefsSecrets::Random() {
    return {RandomText(8), RandomText(16), RandomText(9), RandomText(10), RandomText(2), RandomText(4)};
}

std::optional<PrefsSecrets> PrefsSecrets::LoadOrCreate(const std::string& path) {
    FileStore::FileOperationResult result;
    if (const auto bytes = FileStore::ReadBytes(path, &result, 4096)) {
        // With exceptions off, malformed text gives a discarded value. It is not an object, so the
        // fields stay empty and the check below fails.
        const auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
        PrefsSecrets read;
        if (json.is_object()) {
            auto field = [&json](const char* name) {
                return json.contains(name) && json[name].is_string() ? json[name].get<std::string>()
                                                                     : std::string();
            };
            read = {field("salt"),
                    field("initVector"),
                    field("passPhrase"),
                    field("integrityPrefix"),
                    field("integritySeparator"),
                    field("integrityClosingWord")};
        }
        if (read.IsWellFormed()) return read;
        std::string aside = path + ".damaged";
        // Takes the first free name (.damaged, then .damaged-1, .damaged-2), so files set aside
        // earlier are not overwritten.
        for (int n = 1; FileStore::Exists(aside); ++n) aside = path + ".damaged-" + std::to_string(n);
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        // Going on would be useless: with the damaged file still at the path, the link below would
        // fail and the retry would read the same file again.
        if (ec) {
            engine::Log::Error("The preference secrets file " + path +
                               " is damaged and cannot be moved aside");
            return std::nullopt;
        }
        engine::Log::Error("The preference secrets file " + path + " is damaged; it is kept as " + aside +
                           " and new values are made");
    } else if (result != FileStore::FileOperationResult::FILE_NOT_EXISTS) {
        engine::Log::Error("Cannot read the preference secrets file " + path);
        return std::nullopt;
    }

    const PrefsSecrets made = Random();
    const nlohmann::json json = {{"salt", made.salt},
                                 {"initVector", made.initVector},
                                 {"passPhrase", made.passPhrase},
                                 {"integrityPrefix", made.integrityPrefix},
                                 {"integritySeparator", made.integritySeparator},
                                 {"integrityClosingWord", made.integrityClosingWord}};
    // Written beside the target (owner-only) and linked into place, which fails when another process
    // made the file meanwhile: the values are written once and never replaced.
    const std::string temp = path + ".new";
    if (!FileStore::WriteText(temp, json.dump(1))) return std::nullopt;
    const bool linked = ::link(temp.c_str(), path.c_str()) == 0;
    // The link is a second name for the same file, so removing the temporary name leaves the
    // published one whole.
    FileStore::Remove(temp);
    if (!linked) {
        // Another process won: its file is read and checked like one from an earlier run, and the
        // values made here are discarded.
        if (FileStore::Exists(path)) return LoadOrCreate(path);
        engine::Log::Error("Cannot write the preference secrets file " + path);
        return std::nullopt;
    }
    return made;
}

PrefsSecrets PrefsSecrets::ForInstallation() {
#ifdef GAME_PREFS_SECRETS_FILE
    // A build that must read entries written by another supplies the values as a file of this form.
    if (const auto text = FileStore::ReadText(GAME_PREFS_SECRETS_FILE, 4096)) {
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        auto field = [&json](const char* name) {
            return json.is_object() && json.contains(name) && json[name].is_string()
                       ? json[name].get<std::string>()
                       : std::string();
        };
        PrefsSecrets fixed{field("salt"),
                           field("initVector"),
                           field("passPhrase"),
                           field("integrityPrefix"),
                           field("integritySeparator"),
                           field("integrityClosingWord")};
        // Unlike the installation's file, a damaged build file is neither moved nor rewritten; the
        // code falls through to the installation's values.
        if (fixed.IsWellFormed()) return fixed;
    }
    engine::Log::Error("The build's preference secrets file " + std::string(GAME_PREFS_SECRETS_FILE) +
                       " is missing or damaged; the installation's values are used");
#endif
    if (auto secrets = LoadOrCreate(FileStore::GetPathForFile(kFileName))) return *secrets;
    engine::Log::Error(
        "The preference secrets are held for this run only; protected entries will not be readable "
        "in the next one");
    return Random();
}

}  // namespace platform
