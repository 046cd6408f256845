/*
 * Static access point to small values that outlive a run: settings, play counters, achievement
 * unlocks and login details. Calling a name with no argument reads the value, calling it with one
 * writes it, and the string constants give the entries their names in the store. Besides those
 * constants, the visible state is three change events. SetStore and SetSecrets belong at start-up,
 * before any other call, because values written earlier go to the memory store and are gone when
 * the program ends.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "platform/PrefsSecrets.h"
#include "rules/Language.h"
#include "rules/NewGameData.h"

// A forward declaration is enough here because the store is passed only by shared pointer and
// reference. Code that calls methods on the result of Store() has to include the store's own
// header.
class PreferenceStore;

// The application's settings and local statistics over the platform's preference store. Everything
// lives in the store and is read anew on each call; every write is followed by the store's save. The
// counters with a check and the achievement unlocks carry an integrity value, and the login entries are
// stored encrypted, both with the installation's secrets.
class GlobalPrefs {
  public:
    using OnCustonFloatPrefsChangedHandler = engine::Event<float>;
    using OnCustonBoolPrefsChangedHandler = engine::Event<bool>;

    // The text of a key, not the name of its constant, identifies an entry. A constant can be
    // renamed freely, but changing its text makes existing installations lose sight of the value
    // they saved.
    static constexpr const char* musicPrefsKey = "Music";
    static constexpr const char* soundFxPrefsKey = "SoundFX";
    static constexpr const char* force60fpsPrefsKey = "force60fps";
    static constexpr const char* gameInstructorMessagesPrefsKey = "GameInstructorMessages";
    static constexpr const char* lastGameWasOnlinePrefsKey = "LastGameWasOnline";
    static constexpr const char* lastNewsDatePrefsKey = "LastNewsDate";
    // The text is spelled differently from the constant's name; entries already saved are found
    // only under this exact spelling.
    static constexpr const char* lastGlobalChatMessageTimestampPrefsKey = "LatGlobalChatMessageTimestamp";
    static constexpr const char* amountOfStartedGamesPrefsKey = "AmountOfStartedGames";
    static constexpr const char* amountOfFinishedGamesPrefsKey = "AmountOfFinishedGames";
    static constexpr const char* amountOfWonGamesPrefsKey = "AmountOfWonGames";
    static constexpr const char* amountOfWonGamesByTiebreakPrefsKey = "AmountOfWonGamesByTiebreak";
    static constexpr const char* amountOfWonGamesInRowPrefsKey = "AmountOfWonGamesInRow";
    static constexpr const char* amountOfRecruitedTroopsPrefsKey = "AmountOfRecruitedTroops";
    static constexpr const char* amountOfBuiltCitiesPrefsKey = "AmountOfBuiltCities";
    static constexpr const char* amountOfTotalVPsPrefsKey = "AmountOfTotalVPs";
    // A check key belongs to the counter key with the same stem, as AmountOfWonGamesCheck does to
    // AmountOfWonGames, and the private counter helpers take the two together. Started and
    // finished games have no check key.
    static constexpr const char* amountOfWonGamesCheckPrefsKey = "AmountOfWonGamesCheck";
    static constexpr const char* amountOfWonGamesByTiebreakCheckPrefsKey = "AmountOfWonGamesByTiebreakCheck";
    static constexpr const char* amountOfWonGamesInRowCheckPrefsKey = "AmountOfWonGamesInRowCheck";
    static constexpr const char* amountOfRecruitedTroopsCheckPrefsKey = "AmountOfRecruitedTroopsCheck";
    static constexpr const char* amountOfBuiltCitiesCheckPrefsKey = "AmountOfBuiltCitiesCheck";
    static constexpr const char* amountOfTotalVPsCheckPrefsKey = "AmountOfTotalVPsCheck";
    static constexpr const char* turingOffHintsPromtShowedPrefsKey = "TuringOffHintsPromtShowed";
    static constexpr const char* actionCardsDescriptionsPrefsKey = "ActionCardsDescriptions";
    static constexpr const char* colorblindModePrefsKey = "ColorblindMode";
    static constexpr const char* vibrationModePrefsKey = "VibrationMode";
    static constexpr const char* tutorialShowedPrefsKey = "tutorialShowed";
    // The language is kept as a number, so renumbering the Language values would change what an
    // existing installation reads back.
    static constexpr const char* languagePrefsKey = "languageNumber";
    static constexpr const char* pushPrefsKey = "PushNotifications";
    static constexpr const char* preferredPlayersAmountPrefsKey = "preferredPlayersAmount";
    static constexpr const char* preferredPlayersNamePrefsKey = "preferredPlayersName";
    static constexpr const char* preferredPlayersTypePrefsKey = "preferredPlayersType";
    static constexpr const char* preferredPlayersColorPrefsKey = "preferredPlayersColor";
    // Same text as preferredPlayersNamePrefsKey: used unaltered, both constants address one entry,
    // and a write through either replaces what the other reads.
    static constexpr const char* preferredHumanPlayerNamePrefsKey = "preferredPlayersName";
    // The human player's colour, under the key of the seat types (stored preferences depend on it).
    static constexpr const char* preferredHumanPlayerColorPrefsKey = "preferredPlayersType";
    static constexpr const char* preferredMaxPlayersKey = "preferredMaxPlayersKey";
    static constexpr const char* preferredMapPrefsKey = "preferredMap";
    static constexpr const char* preferredMountainsPrefsKey = "preferredMountains";
    static constexpr const char* preferredGoodTokensPrefsKey = "preferredGoodTokens";
    static constexpr const char* preferredThreeGamesSetPrefsKey = "preferredThreeGamesSet";
    static constexpr const char* troopsAnimationOnPrefsKey = "troopsAnimationOnPrefsKety";
    static constexpr const char* cloudsAndWavesOnPrefsKey = "cloudsAndWavesOnPrefsKey";
    static constexpr const char* informUserAboutNewsPrefsKey = "informUserAboutNews";
    static constexpr const char* launchAppCounterPrefsKey = "launchAppCounterPrefsKey";
    static constexpr const char* logedPrefsKey = "logedPrefsKey";
    static constexpr const char* autoLoginPrefsKey = "autoL";
    static constexpr const char* agreeToPrivacyPolicyPrefsKey = "privacyL";
    static constexpr const char* facebookPrefsKey = "facebookL";
    static constexpr const char* usernamePrefsKey = "userMulti";
    static constexpr const char* passwordPrefsKey = "passMulti";

    static constexpr int TutorialMessagesCount = 7;
    static constexpr int MaxPreferredPlayers = 5;

    // The store every call goes to, and the secrets of its protected entries. Until set, a store in memory
    // with random secrets.
    static void SetStore(std::shared_ptr<PreferenceStore> store);
    // Integrity values and encrypted entries made with one set of secrets do not match another.
    // The same secrets must therefore be set on each run, before the first checked counter,
    // achievement or login entry is read.
    static void SetSecrets(const platform::PrefsSecrets& secrets);
    // The store belongs to the shared pointer given to SetStore. Don't keep this reference across
    // a later SetStore, which may release the store behind it.
    static PreferenceStore& Store();

    // One instance for the whole program, shared by subscribers everywhere. The two sound events
    // carry a float, the volume, while the frame rate event carries a bool.
    static inline OnCustonFloatPrefsChangedHandler OnMusicOnPrefsChanged;
    static inline OnCustonFloatPrefsChangedHandler OnSoundFxOnPrefsChanged;
    static inline OnCustonBoolPrefsChangedHandler OnForce60FPSPrefsChanged;

    static float MusicVolume();
    static void MusicVolume(float value);
    static float SoundFxVolume();
    static void SoundFxVolume(float value);
    static bool Force60FPS();
    static void Force60FPS(bool value);
    static bool GameInstructorMessagesEnabled();
    static void GameInstructorMessagesEnabled(bool value);
    static bool LastGameWasOnline();
    static void LastGameWasOnline(bool value);
    static std::string LastNewsDate();
    static void LastNewsDate(const std::string& value);
    // Keep the result in 64 bits; narrowing it to int could cut off a large timestamp.
    static std::int64_t LastGlobalChatMessageTimestamp();
    static void LastGlobalChatMessageTimestamp(std::int64_t value);

    static int AmountOfStartedGames();
    static void IncreaseStartedGamesCounter();
    static int AmountOfFinishedGames();
    static void IncreaseFinishedGamesCounter();
    static int AmountOfWonGames();
    static void IncreaseWonGamesCounter(int value);
    static int AmountOfWonGamesByTiebreak();
    static void IncreaseWonGamesByTiebreakCounter(int value);
    static int AmountOfWonGamesInRow();
    static void IncreaseWonGamesInRowCounter(int value);
    // The winning streak is the one counter with a reset; the others offer only a read and an
    // increase.
    static void ResetWonGamesInRowCounter();
    static int AmountOfRecruitedTroops();
    static void IncreaseRecruitedTroopsCounter(int amountOfNewTroops);
    static int AmountOfBuiltCities();
    static void IncreaseBuiltCitiesCounterBy(int amountOfNewCities);
    static int AmountOfTotalVPs();
    static void IncreaseTotalVPsCounterBy(int amountOfVPs);

    // Achievements have no key constants here. The caller's id selects the entry, so unlocking,
    // testing and asking for the time need exactly the same id.
    static bool IsAchievementUnlocked(const std::string& achievementId);
    static void UnlockAchievement(const std::string& achievementId);
    // Milliseconds on the game clock; -1 when never unlocked or when the stored time is not a number.
    static std::int64_t GetAchievementUnlockTime(const std::string& achievementId);

    static bool TuringOffHintsPromtShowed();
    static void TuringOffHintsPromtShowed(bool value);
    static bool ActionCardsDescriptionsEnabled();
    static void ActionCardsDescriptionsEnabled(bool value);
    static bool ColorblindModeOn();
    static void ColorblindModeOn(bool value);
    static bool VibrationModeOn();
    static void VibrationModeOn(bool value);

    // Flags are set one message at a time but cleared only all together.
    static bool WasTutorialMessageShowed(int messageId);
    static void SetTutorialMessageAsShowed(int messageId);
    static void SetAllTutorialMessagesAsNotShowed();

    // The leading colons are needed because inside this class the plain name Language means these
    // functions, not the type.
    static ::Language Language();
    // Ignores a number below 1 or above the count of languages the localisation knows; otherwise stores
    // it, switches the localisation and tells the analytics.
    static void Language(::Language value);
    // Tells a stored choice from a fallback, which Language() alone cannot. LanguageManager
    // applies Language() first and then uses this to decide whether to open the language window.
    static bool IsAnyLanguageSet();
    static bool IsAsianLanguageExeptKoreanSet();

    static bool PushNotificationsAllowed();
    static void PushNotificationsAllowed(bool value);

    // Takes a pointer while the getter returns a list by value; to keep changes made to a returned
    // list, pass it back here.
    static void SetPlayersPreferredData(const NewGameData::PlayersList* playersDataList);
    static NewGameData::PlayersList GetPlayersPreferredData();
    static void SetHumanPlayerPreferredData(const NewGameData::PlayerData& playerData);
    static NewGameData::PlayerData GetHumanPlayerPreferredData();
    static int PreferredMaxPlayers();
    static void PreferredMaxPlayers(int value);
    static int MapPreferred();
    static void MapPreferred(int value);
    static bool MountainsPreferred();
    static void MountainsPreferred(bool value);
    static bool GoodTokensPreferred();
    static void GoodTokensPreferred(bool value);
    static bool ThreeGamesSetPreferred();
    static void ThreeGamesSetPreferred(bool value);
    // LaunchScreen turns this, CloudsAndWavesOn and Force60FPS off on the first launch of a device
    // with little memory, so a player may find them off without having touched them.
    static bool TroopsAnimationOn();
    static void TroopsAnimationOn(bool value);
    static bool CloudsAndWavesOn();
    static void CloudsAndWavesOn(bool value);
    static bool InformAboutNews();
    static void InformAboutNews(bool value);

    // Ask only after IncreaseLaunchCounter has run for the current launch, as LaunchScreen does:
    // the running launch is then already counted.
    static bool IsFirstLaunch();
    static void IncreaseLaunchCounter();
    static bool WasUserLogedAtLeastOnce();
    static void SetUserAsLogedAtLeastOnce();
    static bool AutoLogin();
    static void AutoLogin(bool value);
    static bool PrivacyPolicy();
    static void PrivacyPolicy(bool value);
    static bool FacebookLogin();
    static void FacebookLogin(bool value);
    // An empty result covers both a login entry that was never saved and one that could not be
    // decrypted, so callers should treat it as having no stored login.
    static std::string UsernameForAutologin();
    static void UsernameForAutologin(const std::string& value);
    static std::string PasswordForAutologin();
    static void PasswordForAutologin(const std::string& value);

    // The integrity value of the input: 32 lower-case hexadecimal digits.
    static std::string getHash(const std::string& input);
    // Letter case ignored; an empty hash never verifies.
    static bool verifyHash(const std::string& input, const std::string& hash);
    // The text of the encrypted entry; empty when absent, or, with a warning, when it does not decrypt.
    static std::string getEncryptedString(const std::string& prefsKey);
    // The text comes first and the key second, the reverse of saveBool. Both are strings, so
    // swapped arguments compile, and the text to protect would then serve as the entry's name.
    static void saveEcryptedString(const std::string& stringToSave, const std::string& prefsKey);

  private:
    // The default belongs to the caller, so reads of the same key must agree on it or they will
    // report different values while the entry is absent.
    static bool getBool(const std::string& key, bool defaultValue);
    static void saveBool(const std::string& key, bool value);
    // The default stands before the new value; both are bools, so the compiler does not notice a
    // swap.
    static void saveBoolIfChanged(const std::string& key, bool defaultValue, bool value);
    // Both keys must come from the same counter, value key first. They have the same type, so a
    // mixed-up pair compiles but sets a number against a check made for something else.
    static int getValueOfAchievementCounter(const std::string& counterPrefsKey,
                                            const std::string& counterCheckPrefsKey);
    static void saveAchievementCounterValue(int valueToSave, const std::string& counterPrefsKey,
                                            const std::string& counterCheckPrefsKey);
    // The amount comes first, then the same key pair as in the two helpers above.
    static void increaseAchievementCounterByValue(int value, const std::string& counterPrefsKey,
                                                  const std::string& counterCheckPrefsKey);
};
