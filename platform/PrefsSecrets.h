#pragma once

#include <optional>
#include <string>

namespace platform {

// The six values that protect preference entries: the default salt (8 characters), initialisation
// vector (16) and pass phrase (9) of the encrypted entries, and the prefix (10), separator (2) and
// closing word (4) of the integrity values. They are made at random for each installation, written once
// to an owner-only file of the data folder and never replaced, since every stored entry depends on them.
struct PrefsSecrets {
    static constexpr const char* kFileName = "prefs-secrets.json";

    std::string salt;
    std::string initVector;
    std::string passPhrase;
    std::string integrityPrefix;
    std::string integritySeparator;
    std::string integrityClosingWord;

    // True when every value is printable ASCII of its length.
    bool IsWellFormed() const;
    static PrefsSecrets Random();

    // The values of the file; made and written when the file is absent. A damaged file is kept aside with
    // an error line and new values are made (what it protected cannot be read any more). None when
    // nothing can be written: the caller then runs with values held for this run only.
    static std::optional<PrefsSecrets> LoadOrCreate(const std::string& path);
    // The build's fixed values when it was configured with GAME_PREFS_SECRETS_FILE; otherwise the file of
    // the data folder, or values for this run only when it cannot be written.
    static PrefsSecrets ForInstallation();
};

}  // namespace platform
