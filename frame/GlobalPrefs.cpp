/*
 * Keeps the player's settings, counters, achievements and login entries in one replaceable
 * preference store. Typed getters supply a default for a missing entry, and setters write and then
 * save; a few also raise an event, retune the running engine or inform analytics. Achievement
 * counters and unlocks carry a hash that must match when read, and login entries are encrypted
 * under both name and value. Those two groups depend on the shared secrets, so the installation's
 * secrets and store must be set before preferences are read or written, or the values land in a
 * temporary memory store.
 */
#include "frame/GlobalPrefs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <variant>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "frame/Analytics.h"
#include "frame/Localization.h"
#include "platform/AES.h"
#include "platform/PreferenceStore.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"

using Common::Cryptography::AES;

namespace {

// The store used before the application installs its own: memory only.
class MemoryStore : public PreferenceStore {
  public:
    bool HasKey(const std::string& key) override { return values_.count(key) != 0; }
    int GetInt(const std::string& key, int defaultValue) override { return Read<int>(key, defaultValue); }
    float GetFloat(const std::string& key, float defaultValue) override {
        return Read<float>(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) override {
        return Read<std::string>(key, defaultValue);
    }
    // Assigning replaces the type as well as the value, so a key last written as an int no longer
    // reads as a float or a string.
    void SetInt(const std::string& key, int value) override { values_[key] = value; }
    void SetFloat(const std::string& key, float value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void DeleteAll() override { values_.clear(); }
    void Save() override {}

  private:
    // Gives the default both for a missing key and for one holding another type; no conversion is
    // tried, so an int 1 read as a float yields the default.
    template <typename T>
    T Read(const std::string& key, const T& defaultValue) const {
        const auto found = values_.find(key);
        if (found == values_.end()) return defaultValue;
        const T* value = std::get_if<T>(&found->second);
        return value ? *value : defaultValue;
    }
    std::map<std::string, std::variant<int, float, std::string>> values_;
};

// The memory store is created on first use, and SetStore keeps the pointer from becoming null,
// which lets Store dereference it directly.
std::shared_ptr<PreferenceStore>& CurrentStore() {
    static std::shared_ptr<PreferenceStore> store = std::make_shared<MemoryStore>();
    return store;
}

// The first call draws random secrets and configures AES with them, so hashing and encryption work
// before SetSecrets. What is written with these values can be read back only while they stay in
// force.
platform::PrefsSecrets& Secrets() {
    static platform::PrefsSecrets secrets = [] {
        platform::PrefsSecrets random = platform::PrefsSecrets::Random();
        AES::Configure(random.salt, random.initVector);
        return random;
    }();
    return secrets;
}

std::optional<std::int64_t> ParseInt64(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one number that fits: "12x", an empty text or an overflow gives
    // nothing, while "-1" is accepted.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// A volume as the slider and the mixer may take it: 0..1; a stored value that is not a number reads as
// the default.
float ClampVolume(float value, float defaultValue) {
    if (std::isnan(value)) return defaultValue;
    return std::clamp(value, 0.0f, 1.0f);
}

// The value is saved before the event is raised, so a handler that reads the preference sees the
// new one. Handlers get the clamped number, 1 for a given 1.7, and are called even when it equals
// the stored one.
void SaveFloatAndRaise(const char* key, float value,
                       const GlobalPrefs::OnCustonFloatPrefsChangedHandler& event) {
    if (std::isnan(value)) return;  // refused: the stored value stays
    value = std::clamp(value, 0.0f, 1.0f);
    GlobalPrefs::Store().SetFloat(key, value);
    GlobalPrefs::Store().Save();
    event.Raise(value);
}

}  // namespace

void GlobalPrefs::SetStore(std::shared_ptr<PreferenceStore> store) {
    // Installing a store copies nothing from the previous one; passing null starts an empty memory
    // store.
    CurrentStore() = store ? std::move(store) : std::make_shared<MemoryStore>();
}

void GlobalPrefs::SetSecrets(const platform::PrefsSecrets& secrets) {
    // Both steps are needed: the hashes and the pass phrase are read from this object, while AES
    // keeps its own salt and initial vector. Secrets() may draw random values first on this line,
    // so Configure has to come after it.
    Secrets() = secrets;
    AES::Configure(secrets.salt, secrets.initVector);
}

PreferenceStore& GlobalPrefs::Store() {
    // Called for its side effect: the first access makes sure that secrets exist and AES is
    // configured.
    Secrets();
    return *CurrentStore();
}

bool GlobalPrefs::getBool(const std::string& key, bool defaultValue) {
    // Booleans are stored as 1 and 0. On reading, a number above zero counts as true, and zero or
    // a negative one as false.
    return Store().GetInt(key, defaultValue ? 1 : 0) > 0;
}

void GlobalPrefs::saveBool(const std::string& key, bool value) {
    Store().SetInt(key, value ? 1 : 0);
    Store().Save();
}

// Compares with what the getter would return, so setting a missing entry to its default writes
// nothing. The default given here must match the getter's: if they differed, a missing entry could
// be judged unchanged and the player's choice would be lost.
void GlobalPrefs::saveBoolIfChanged(const std::string& key, bool defaultValue, bool value) {
    if (getBool(key, defaultValue) == value) return;
    saveBool(key, value);
}

float GlobalPrefs::MusicVolume() {
    // Clamped on reading as well, since the store may hold a number that did not pass through the
    // setter: 3.0 reads as 1.
    return ClampVolume(Store().GetFloat(musicPrefsKey, GlobalConsts::MusicDefaultVolume),
                       GlobalConsts::MusicDefaultVolume);
}
void GlobalPrefs::MusicVolume(float value) {
    SaveFloatAndRaise(musicPrefsKey, value, OnMusicOnPrefsChanged);
}
float GlobalPrefs::SoundFxVolume() {
    return ClampVolume(Store().GetFloat(soundFxPrefsKey, GlobalConsts::FxDefaultVolume),
                       GlobalConsts::FxDefaultVolume);
}
void GlobalPrefs::SoundFxVolume(float value) {
    SaveFloatAndRaise(soundFxPrefsKey, value, OnSoundFxOnPrefsChanged);
}

bool GlobalPrefs::Force60FPS() {
    return getBool(force60fpsPrefsKey, true);
}
void GlobalPrefs::Force60FPS(bool value) {
    // An unchanged value returns before the clock is touched. As a missing entry reads as true,
    // setting true on a fresh store neither configures the clock nor raises the event.
    if (Force60FPS() == value) return;
    // Without a running engine the choice is still stored and announced; only the clock is left
    // alone.
    if (engine::Engine* running = engine::Engine::Current()) {
        running->clock().SetVSyncCount(value ? 1 : 2);
        running->clock().SetTargetFrameRate(value ? 60 : 30);
    }
    saveBool(force60fpsPrefsKey, value);
    OnForce60FPSPrefsChanged.Raise(value);
}

bool GlobalPrefs::GameInstructorMessagesEnabled() {
    return getBool(gameInstructorMessagesPrefsKey, true);
}
void GlobalPrefs::GameInstructorMessagesEnabled(bool value) {
    saveBoolIfChanged(gameInstructorMessagesPrefsKey, true, value);
}
bool GlobalPrefs::LastGameWasOnline() {
    return getBool(lastGameWasOnlinePrefsKey, false);
}
void GlobalPrefs::LastGameWasOnline(bool value) {
    saveBoolIfChanged(lastGameWasOnlinePrefsKey, false, value);
}

std::string GlobalPrefs::LastNewsDate() {
    return Store().GetString(lastNewsDatePrefsKey, "2017-09-04T14:03:51");
}
void GlobalPrefs::LastNewsDate(const std::string& value) {
    Store().SetString(lastNewsDatePrefsKey, value);
    Store().Save();
}

std::int64_t GlobalPrefs::LastGlobalChatMessageTimestamp() {
    // Kept as text because the store has no 64-bit type. Text that is not a complete number reads
    // as 0.
    return ParseInt64(Store().GetString(lastGlobalChatMessageTimestampPrefsKey, "0")).value_or(0);
}
void GlobalPrefs::LastGlobalChatMessageTimestamp(std::int64_t value) {
    Store().SetString(lastGlobalChatMessageTimestampPrefsKey, std::to_string(value));
    Store().Save();
}

int GlobalPrefs::AmountOfStartedGames() {
    return Store().GetInt(amountOfStartedGamesPrefsKey, 0);
}
void GlobalPrefs::IncreaseStartedGamesCounter() {
    Store().SetInt(amountOfStartedGamesPrefsKey, AmountOfStartedGames() + 1);
    Store().Save();
}
int GlobalPrefs::AmountOfFinishedGames() {
    return Store().GetInt(amountOfFinishedGamesPrefsKey, 0);
}
void GlobalPrefs::IncreaseFinishedGamesCounter() {
    // The count is computed once, so the store and analytics receive the same number.
    const int count = AmountOfFinishedGames() + 1;
    Store().SetInt(amountOfFinishedGamesPrefsKey, count);
    Store().Save();
    Analytics::SetAmountOfFinishedGames(count);
}

// Returns the counter only if its check entry matches the hash of key and number joined: for key
// "k" and value 12 that is the hash of "k12". A mismatch reads as 0, and the stored number is left
// in place.
int GlobalPrefs::getValueOfAchievementCounter(const std::string& counterPrefsKey,
                                              const std::string& counterCheckPrefsKey) {
    const int value = Store().GetInt(counterPrefsKey, 0);
    // Zero and negative numbers read as 0 before the check is looked at.
    if (value <= 0) return 0;
    return verifyHash(counterPrefsKey + std::to_string(value), Store().GetString(counterCheckPrefsKey, ""))
               ? value
               : 0;
}

// Number and check belong together. Writing the number alone would make the counter read as 0 from
// then on. The key is part of the hashed text, so a check copied from another counter does not
// match.
void GlobalPrefs::saveAchievementCounterValue(int valueToSave, const std::string& counterPrefsKey,
                                              const std::string& counterCheckPrefsKey) {
    Store().SetInt(counterPrefsKey, valueToSave);
    Store().SetString(counterCheckPrefsKey, getHash(counterPrefsKey + std::to_string(valueToSave)));
    Store().Save();
}

void GlobalPrefs::increaseAchievementCounterByValue(int value, const std::string& counterPrefsKey,
                                                    const std::string& counterCheckPrefsKey) {
    // Adds to the verified value, not the raw one: a stored 40 whose check fails counts as 0, so
    // adding 2 saves 2 with a fresh check.
    saveAchievementCounterValue(value + getValueOfAchievementCounter(counterPrefsKey, counterCheckPrefsKey),
                                counterPrefsKey, counterCheckPrefsKey);
}

int GlobalPrefs::AmountOfWonGames() {
    return getValueOfAchievementCounter(amountOfWonGamesPrefsKey, amountOfWonGamesCheckPrefsKey);
}
void GlobalPrefs::IncreaseWonGamesCounter(int value) {
    increaseAchievementCounterByValue(value, amountOfWonGamesPrefsKey, amountOfWonGamesCheckPrefsKey);
}
int GlobalPrefs::AmountOfWonGamesByTiebreak() {
    return getValueOfAchievementCounter(amountOfWonGamesByTiebreakPrefsKey,
                                        amountOfWonGamesByTiebreakCheckPrefsKey);
}
void GlobalPrefs::IncreaseWonGamesByTiebreakCounter(int value) {
    increaseAchievementCounterByValue(value, amountOfWonGamesByTiebreakPrefsKey,
                                      amountOfWonGamesByTiebreakCheckPrefsKey);
}
int GlobalPrefs::AmountOfWonGamesInRow() {
    return getValueOfAchievementCounter(amountOfWonGamesInRowPrefsKey, amountOfWonGamesInRowCheckPrefsKey);
}
void GlobalPrefs::IncreaseWonGamesInRowCounter(int value) {
    increaseAchievementCounterByValue(value, amountOfWonGamesInRowPrefsKey,
                                      amountOfWonGamesInRowCheckPrefsKey);
}
void GlobalPrefs::ResetWonGamesInRowCounter() {
    // Writes a matching check for 0 as well, which keeps the pair consistent.
    saveAchievementCounterValue(0, amountOfWonGamesInRowPrefsKey, amountOfWonGamesInRowCheckPrefsKey);
}
int GlobalPrefs::AmountOfRecruitedTroops() {
    return getValueOfAchievementCounter(amountOfRecruitedTroopsPrefsKey,
                                        amountOfRecruitedTroopsCheckPrefsKey);
}
void GlobalPrefs::IncreaseRecruitedTroopsCounter(int amountOfNewTroops) {
    increaseAchievementCounterByValue(amountOfNewTroops, amountOfRecruitedTroopsPrefsKey,
                                      amountOfRecruitedTroopsCheckPrefsKey);
}
int GlobalPrefs::AmountOfBuiltCities() {
    return getValueOfAchievementCounter(amountOfBuiltCitiesPrefsKey, amountOfBuiltCitiesCheckPrefsKey);
}
void GlobalPrefs::IncreaseBuiltCitiesCounterBy(int amountOfNewCities) {
    increaseAchievementCounterByValue(amountOfNewCities, amountOfBuiltCitiesPrefsKey,
                                      amountOfBuiltCitiesCheckPrefsKey);
}
int GlobalPrefs::AmountOfTotalVPs() {
    return getValueOfAchievementCounter(amountOfTotalVPsPrefsKey, amountOfTotalVPsCheckPrefsKey);
}
void GlobalPrefs::IncreaseTotalVPsCounterBy(int amountOfVPs) {
    increaseAchievementCounterByValue(amountOfVPs, amountOfTotalVPsPrefsKey, amountOfTotalVPsCheckPrefsKey);
}

// An unlocked achievement is an entry under its own id that holds the hash of that id, so the mere
// presence of an entry is not enough.
bool GlobalPrefs::IsAchievementUnlocked(const std::string& achievementId) {
    return verifyHash(achievementId, Store().GetString(achievementId, ""));
}

void GlobalPrefs::UnlockAchievement(const std::string& achievementId) {
    // Returning here keeps the time of the first unlock; without it each repeat would overwrite
    // the date.
    if (IsAchievementUnlocked(achievementId)) return;
    Store().SetString(achievementId, getHash(achievementId));
    Store().SetString(achievementId + "_DATE", std::to_string(GlobalConsts::NowTimeInMilliseconds()));
    Store().Save();
}

// Milliseconds as saved by UnlockAchievement, or -1 when there is no readable time. The unlock
// hash is not consulted, so ask IsAchievementUnlocked for the state itself.
std::int64_t GlobalPrefs::GetAchievementUnlockTime(const std::string& achievementId) {
    return ParseInt64(Store().GetString(achievementId + "_DATE", "-1")).value_or(-1);
}

bool GlobalPrefs::TuringOffHintsPromtShowed() {
    return getBool(turingOffHintsPromtShowedPrefsKey, false);
}
void GlobalPrefs::TuringOffHintsPromtShowed(bool value) {
    saveBoolIfChanged(turingOffHintsPromtShowedPrefsKey, false, value);
}
bool GlobalPrefs::ActionCardsDescriptionsEnabled() {
    return getBool(actionCardsDescriptionsPrefsKey, true);
}
void GlobalPrefs::ActionCardsDescriptionsEnabled(bool value) {
    saveBoolIfChanged(actionCardsDescriptionsPrefsKey, true, value);
}
bool GlobalPrefs::ColorblindModeOn() {
    return getBool(colorblindModePrefsKey, false);
}
void GlobalPrefs::ColorblindModeOn(bool value) {
    saveBoolIfChanged(colorblindModePrefsKey, false, value);
}
bool GlobalPrefs::VibrationModeOn() {
    return getBool(vibrationModePrefsKey, false);
}
void GlobalPrefs::VibrationModeOn(bool value) {
    saveBoolIfChanged(vibrationModePrefsKey, false, value);
}

bool GlobalPrefs::WasTutorialMessageShowed(int messageId) {
    // Each message has its own entry, the common prefix followed by its id, so id 3 ends in "3".
    return getBool(tutorialShowedPrefsKey + std::to_string(messageId), false);
}
void GlobalPrefs::SetTutorialMessageAsShowed(int messageId) {
    saveBool(tutorialShowedPrefsKey + std::to_string(messageId), true);
}
void GlobalPrefs::SetAllTutorialMessagesAsNotShowed() {
    // Covers ids 0 to TutorialMessagesCount - 1. A message with a higher id would keep its mark,
    // so the constant has to grow with the messages.
    for (int n = 0; n < TutorialMessagesCount; ++n)
        saveBool(tutorialShowedPrefsKey + std::to_string(n), false);
}

::Language GlobalPrefs::Language() {
    // Gives 0 while no language is chosen, and the number is cast without a range check. Ask
    // IsAnyLanguageSet first, as InstallFrameServices does.
    return static_cast<::Language>(Store().GetInt(languagePrefsKey, 0));
}
void GlobalPrefs::Language(::Language value) {
    const int number = static_cast<int>(value);
    // Valid numbers run from 1 to the count of known languages; others are ignored, and the stored
    // language, the texts and analytics stay as they are.
    if (number < 1 || number > Localization::KnownLanguagesCount()) return;
    Store().SetInt(languagePrefsKey, number);
    Store().Save();
    const std::string name = GlobalConsts::GetEnglishLanguageName(value);
    // The texts change at once, but the result is not examined: the choice is already stored even
    // if its texts could not be set.
    Localization::SetLanguage(name);
    Analytics::SetCurrentLanguage(name);
}
bool GlobalPrefs::IsAnyLanguageSet() {
    return Store().GetInt(languagePrefsKey, 0) > 0;
}
bool GlobalPrefs::IsAsianLanguageExeptKoreanSet() {
    const ::Language language = Language();
    return language == ::Language::Japanese || language == ::Language::ChineseSimplified ||
           language == ::Language::ChineseTraditional;
}

bool GlobalPrefs::PushNotificationsAllowed() {
    return getBool(pushPrefsKey, true);
}
void GlobalPrefs::PushNotificationsAllowed(bool value) {
    // Written even when unchanged, unlike the setters that use saveBoolIfChanged, so a choice
    // equal to the default is also on record.
    saveBool(pushPrefsKey, value);
}

void GlobalPrefs::SetPlayersPreferredData(const NewGameData::PlayersList* playersDataList) {
    if (playersDataList == nullptr) return;
    PreferenceStore& store = Store();
    // The count decides how many seats are read back. Saving three players after five leaves the
    // entries of seats 3 and 4 in the store, but they are no longer read.
    store.SetInt(preferredPlayersAmountPrefsKey, static_cast<int>(playersDataList->size()));
    for (std::size_t i = 0; i < playersDataList->size(); ++i) {
        const auto& seat = (*playersDataList)[i];
        const std::string index = std::to_string(i);
        store.SetString(preferredPlayersNamePrefsKey + index, seat.PlayerName);
        store.SetInt(preferredPlayersTypePrefsKey + index, static_cast<int>(seat.PlayerType));
        store.SetInt(preferredPlayersColorPrefsKey + index, static_cast<int>(seat.PlayerColor));
    }
    store.Save();
}

NewGameData::PlayersList GlobalPrefs::GetPlayersPreferredData() {
    PreferenceStore& store = Store();
    // Caps a large stored count at MaxPreferredPlayers, so longer lists come back shortened. A
    // negative count skips the loop and gives an empty list.
    const int count = std::min(store.GetInt(preferredPlayersAmountPrefsKey, 0), MaxPreferredPlayers);
    NewGameData::PlayersList seats;
    for (int i = 0; i < count; ++i) {
        const std::string index = std::to_string(i);
        // Colour and type are cast from stored numbers without a range check, and a missing one
        // becomes number 0.
        seats.emplace_back(store.GetString(preferredPlayersNamePrefsKey + index, ""),
                           static_cast<PlayerColor>(store.GetInt(preferredPlayersColorPrefsKey + index, 0)),
                           static_cast<PlayerType>(store.GetInt(preferredPlayersTypePrefsKey + index, 0)));
    }
    return seats;
}

// The player type is not stored, because the getter returns a human player in every case.
void GlobalPrefs::SetHumanPlayerPreferredData(const NewGameData::PlayerData& playerData) {
    Store().SetString(preferredHumanPlayerNamePrefsKey, playerData.PlayerName);
    Store().SetInt(preferredHumanPlayerColorPrefsKey, static_cast<int>(playerData.PlayerColor));
    Store().Save();
}

NewGameData::PlayerData GlobalPrefs::GetHumanPlayerPreferredData() {
    return NewGameData::PlayerData(
        Store().GetString(preferredHumanPlayerNamePrefsKey, LocalizationTable::Current().Get("HumanName")),
        static_cast<PlayerColor>(
            Store().GetInt(preferredHumanPlayerColorPrefsKey, static_cast<int>(PlayerColor::Blue))),
        PlayerType::Human);
}

int GlobalPrefs::PreferredMaxPlayers() {
    return Store().GetInt(preferredMaxPlayersKey, 5);
}
void GlobalPrefs::PreferredMaxPlayers(int value) {
    Store().SetInt(preferredMaxPlayersKey, value);
    Store().Save();
}
int GlobalPrefs::MapPreferred() {
    return Store().GetInt(preferredMapPrefsKey, 1);
}
void GlobalPrefs::MapPreferred(int value) {
    Store().SetInt(preferredMapPrefsKey, value);
    Store().Save();
}
bool GlobalPrefs::MountainsPreferred() {
    return getBool(preferredMountainsPrefsKey, false);
}
void GlobalPrefs::MountainsPreferred(bool value) {
    saveBool(preferredMountainsPrefsKey, value);
}
bool GlobalPrefs::GoodTokensPreferred() {
    return getBool(preferredGoodTokensPrefsKey, false);
}
void GlobalPrefs::GoodTokensPreferred(bool value) {
    saveBool(preferredGoodTokensPrefsKey, value);
}
bool GlobalPrefs::ThreeGamesSetPreferred() {
    return getBool(preferredThreeGamesSetPrefsKey, false);
}
void GlobalPrefs::ThreeGamesSetPreferred(bool value) {
    saveBool(preferredThreeGamesSetPrefsKey, value);
}
bool GlobalPrefs::TroopsAnimationOn() {
    return getBool(troopsAnimationOnPrefsKey, true);
}
void GlobalPrefs::TroopsAnimationOn(bool value) {
    saveBool(troopsAnimationOnPrefsKey, value);
}
bool GlobalPrefs::CloudsAndWavesOn() {
    return getBool(cloudsAndWavesOnPrefsKey, true);
}
void GlobalPrefs::CloudsAndWavesOn(bool value) {
    saveBool(cloudsAndWavesOnPrefsKey, value);
}
bool GlobalPrefs::InformAboutNews() {
    return getBool(informUserAboutNewsPrefsKey, false);
}
void GlobalPrefs::InformAboutNews(bool value) {
    saveBool(informUserAboutNewsPrefsKey, value);
}

bool GlobalPrefs::IsFirstLaunch() {
    // The default of 1 differs from the 0 used when counting, so a fresh store counts as a first
    // launch both before and after the first increase (0 + 1 = 1). On the second launch the
    // counter must be raised to 2 before this is asked, otherwise it still reads 1 and answers
    // true.
    return Store().GetInt(launchAppCounterPrefsKey, 1) == 1;
}
void GlobalPrefs::IncreaseLaunchCounter() {
    Store().SetInt(launchAppCounterPrefsKey, Store().GetInt(launchAppCounterPrefsKey, 0) + 1);
    Store().Save();
}
bool GlobalPrefs::WasUserLogedAtLeastOnce() {
    return getBool(logedPrefsKey, false);
}
void GlobalPrefs::SetUserAsLogedAtLeastOnce() {
    saveBool(logedPrefsKey, true);
}
bool GlobalPrefs::AutoLogin() {
    return getBool(autoLoginPrefsKey, true);
}
void GlobalPrefs::AutoLogin(bool value) {
    saveBool(autoLoginPrefsKey, value);
}
bool GlobalPrefs::PrivacyPolicy() {
    return getBool(agreeToPrivacyPolicyPrefsKey, false);
}
void GlobalPrefs::PrivacyPolicy(bool value) {
    saveBool(agreeToPrivacyPolicyPrefsKey, value);
}
bool GlobalPrefs::FacebookLogin() {
    return getBool(facebookPrefsKey, false);
}
void GlobalPrefs::FacebookLogin(bool value) {
    saveBool(facebookPrefsKey, value);
}
std::string GlobalPrefs::UsernameForAutologin() {
    // An empty result means that no name is stored or that it could not be decrypted; callers
    // cannot tell the two apart, though the second logs a warning.
    return getEncryptedString(usernamePrefsKey);
}
void GlobalPrefs::UsernameForAutologin(const std::string& value) {
    saveEcryptedString(value, usernamePrefsKey);
}
std::string GlobalPrefs::PasswordForAutologin() {
    return getEncryptedString(passwordPrefsKey);
}
void GlobalPrefs::PasswordForAutologin(const std::string& value) {
    saveEcryptedString(value, passwordPrefsKey);
}

// Surrounds the input with the installation's secret texts before hashing. Changing one of them,
// or their order, makes existing counters read as 0 and achievements as locked.
std::string GlobalPrefs::getHash(const std::string& input) {
    const platform::PrefsSecrets& secrets = Secrets();
    return Common::Cryptography::Md5Hex(secrets.integrityPrefix + input + secrets.integritySeparator +
                                        secrets.integrityClosingWord);
}

bool GlobalPrefs::verifyHash(const std::string& input, const std::string& hash) {
    if (hash.empty()) return false;
    const std::string expected = getHash(input);
    // The sizes are compared first because std::equal walks the whole expected hash and would read
    // past a shorter stored one. Letter case is ignored, so "AB" and "ab" match as hex digits.
    return expected.size() == hash.size() &&
           std::equal(expected.begin(), expected.end(), hash.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string GlobalPrefs::getEncryptedString(const std::string& prefsKey) {
    const std::string& passPhrase = Secrets().passPhrase;
    // The entry's name is encrypted as well, so finding it again relies on Encrypt giving the same
    // result for the same name and pass phrase. Both functions must pass identical arguments.
    const std::string stored = Store().GetString(AES::Encrypt(prefsKey, passPhrase, "", ""), "");
    if (stored.empty()) return {};
    if (auto plain = AES::Decrypt(stored, passPhrase, "", "")) return *plain;
    // The entry's name only: its value is a secret of the user.
    engine::Log::Warning("The stored entry " + prefsKey +
                         " does not decrypt with this installation's values");
    return {};
}

void GlobalPrefs::saveEcryptedString(const std::string& stringToSave, const std::string& prefsKey) {
    const std::string& passPhrase = Secrets().passPhrase;
    // An empty value is stored as empty instead of being encrypted, and getEncryptedString returns
    // early on it without a warning. Saving an empty text is thus the way to forget a login entry,
    // though its key remains in the store.
    Store().SetString(AES::Encrypt(prefsKey, passPhrase, "", ""),
                      stringToSave.empty() ? std::string() : AES::Encrypt(stringToSave, passPhrase, "", ""));
    Store().Save();
}
