/*
 * Collects localisation keys from running code and from source text. A recording table is
 * installed as the current LocalizationTable while the text builders of GlobalConsts and
 * GlobalPrefs are called, so the keys they compose are noted. Named constants are added next and,
 * given a root, whatever two regular expressions match in the sources. The recorder has to be
 * current before the builders run.
 */
#include "frame/TextKeys.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "frame/GlobalPrefs.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"

namespace fs = std::filesystem;

namespace {

// Answers every key with itself and notes it.
class KeyRecorder : public LocalizationTable {
  public:
    // Mutable because Get is const in the base and still has to note the key.
    mutable std::set<std::string> keys;
    std::string Get(const std::string& key) const override {
        keys.insert(key);
        return key;
    }
};

void ScanSources(const std::string& root, std::set<std::string>& keys) {
    // A whole literal handed to a lookup, or a constant named as a localisation key; a literal that is
    // only the start of a composed key ("Map" + number) is not a key and is left to the builders above.
    static const std::regex lookup(
        R"re((?:\bLocalized|\bSetKey|\bSetLocalizationKey|\.Get|->Get)\(\s*"([^"\\]+)"\s*\))re");
    static const std::regex constant(R"re(Locali[sz]a?t?i?o?n?Key\w*\s*=\s*"([^"\\]+)")re");
    std::error_code ec;
    for (const char* folder : {"rules", "frame", "board", "match", "services", "online", "menus"}) {
        const fs::path dir = fs::path(root) / folder;
        // With an error code passed, a missing folder counts as not a directory and is skipped
        // instead of throwing.
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (const std::regex* re : {&lookup, &constant}) {
                // Group 1 is the text between the quotes in both patterns, so one loop serves
                // both.
                for (auto it = std::sregex_iterator(source.begin(), source.end(), *re);
                     it != std::sregex_iterator(); ++it)
                    keys.insert((*it)[1].str());
            }
        }
    }
}

}  // namespace

std::set<std::string> TextKeysTheCodeAsksFor(const std::string& sourceRoot) {
    auto recorder = std::make_shared<KeyRecorder>();
    LocalizationTable::SetCurrent(recorder);
    // Goes one step past each end, from -1 to AITest + 1, so the keys asked for by values outside
    // the enum are noted too.
    for (int type = -1; type <= static_cast<int>(PlayerType::AITest) + 1; ++type) {
        GlobalConsts::GetPlayerTypeName(static_cast<PlayerType>(type));
    }
    for (bool male : {true, false}) {
        GlobalConsts::GetDefaultAIPlayerName(male);
        for (int n = -1; n <= GlobalConsts::AiMaleNamesCount; ++n) GlobalConsts::GetAIPlayerName(n, male);
    }
    for (int map = 0; map <= GlobalConsts::NumberOfMaps + 1; ++map) {
        GlobalConsts::GetMapName(map);
        GlobalConsts::GetMapDescription(map);
    }
    GlobalConsts::GetTimeLeftString(GlobalConsts::NowTimeInMilliseconds() - 1000);
    GlobalPrefs::GetHumanPlayerPreferredData();
    // Later lookups must not reach the recorder, whose set is moved out next.
    LocalizationTable::SetCurrent(nullptr);
    std::set<std::string> keys = std::move(recorder->keys);
    for (const char* key :
         {GlobalConsts::OperationFailedLocalizationKey, GlobalConsts::CouldNotConnectLocalizationKey,
          GlobalConsts::LoadingLocalizationKey, GlobalConsts::AsynchronousLocalizationKey,
          GlobalConsts::SynchronousLocalizationKey}) {
        keys.insert(key);
    }
    if (!sourceRoot.empty()) ScanSources(sourceRoot, keys);
    keys.erase("");
    return keys;
}
