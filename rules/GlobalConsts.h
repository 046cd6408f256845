/*
 * Gathers the fixed numbers, tints and localisation keys of the game with stateless helpers that
 * turn enum values, map numbers and clock values into colours, texts and sprites. Every member is
 * static and the data is constexpr, so nothing has to be constructed first and the class itself
 * holds no state that could change. Many pictures have two helpers, one that gives the sprite's
 * name and one that gives the sprite. Colours and texts come back by value, sprites as pointers to
 * const.
 */
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>

#include "engine/Color.h"
#include "engine/ColorBlock.h"
#include "rules/Enums.h"
#include "rules/Language.h"
#include "rules/MapData.h"

namespace engine {
// A forward declaration is enough here because sprites appear only as pointers. Code that looks
// inside one must include the sprite's own header.
class Sprite;
}

// A duration in whole ticks of 100 ns, as the saved forms and the online peers count time spans.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

// Values and small pure functions every part of the game uses: constants, the game clock and the texts
// made from times, Roman numerals, colours, and the builders of sprite names, display names and texts.
// Texts come from the current localisation table, sprites from the current atlases.
class GlobalConsts {
  public:
    static constexpr int MaxNumberOfPlayers = 5;
    static constexpr int MinNumberOfPlayers = 2;
    // Equal to MaxNumberOfPlayers, so a full game of 5 can give each player a different colour.
    // Raising the player limit alone would break that.
    static constexpr int PlayerColorsCount = 5;
    static constexpr int PlayersTypesCount = 4;
    static constexpr int MainMenuSceneId = 0;
    // Negative, so it can't collide with an index or id counted from 0.
    static constexpr int InvalidID = -1;
    // GoodInfo::SetupPointsTiersForMap singles out prefab numbers 6 and 7, and any other number
    // gets the standard points there. Check that choice as well when adding a map.
    static constexpr int NumberOfMaps = 7;
    static constexpr int AmountOfStartedGamesBeforeTurningOffHintsPromt = 3;
    static constexpr float MusicDefaultVolume = 0.7f;
    static constexpr float FxDefaultVolume = 0.95f;
    // Fixed at compile time, so switching it means rebuilding the code that includes this header.
    static constexpr bool isTest = false;
    static constexpr const char* OperationFailedLocalizationKey = "OperationFailedKey";
    static constexpr const char* CouldNotConnectLocalizationKey = "CouldNotConnectKey";
    static constexpr const char* LoadingLocalizationKey = "Loading";
    static constexpr const char* AsynchronousLocalizationKey = "Asynchronous";
    static constexpr const char* SynchronousLocalizationKey = "Synchronous";
    static constexpr const char* GoodSlotViewTemplatePath = "Goods/Good Slot";

    static constexpr engine::Color enabledNormalColor = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    static constexpr engine::Color enabledHighlightedColor = engine::Color::FromBytes(245, 245, 245);
    static constexpr engine::Color enabledPressedColor = engine::Color::FromBytes(200, 200, 200);
    // Same bytes (200) as enabledPressedColor. Only the alpha of 0.5 tells a disabled button at
    // rest from an enabled one being pressed, so keep the WithAlpha call.
    static constexpr engine::Color disabledNormalColor =
        engine::Color::FromBytes(200, 200, 200).WithAlpha(0.5f);
    static constexpr engine::Color disabledHighlightedColor =
        engine::Color::FromBytes(190, 190, 190).WithAlpha(0.5f);
    static constexpr engine::Color disabledPressedColor =
        engine::Color::FromBytes(145, 145, 145).WithAlpha(0.5f);
    static constexpr float colorAplhaValueForSurrenderedPlayer = 0.7f;
    static constexpr engine::Color backgroundColorForSurrenderedState =
        engine::Color::FromBytes(202, 197, 190);

    static constexpr std::array<const char*, 4> aiMaleNamesLocalizationKeys{"AIMale1Name", "AIMale2Name",
                                                                            "AIMale3Name", "AIMale4Name"};
    // One entry shorter than the male list: index 3 is valid there but out of range here, so an
    // index must be chosen with the gender already known.
    static constexpr std::array<const char*, 3> aiFemaleNamesLocalizationKeys{
        "AIFemale1Name", "AIFemale2Name", "AIFemale3Name"};
    // Written by hand, not derived from the array above. Adding a name means changing the array's
    // size, its keys and this count together.
    static constexpr int AiMaleNamesCount = 4;
    static constexpr int AiFemaleNamesCount = 3;

    // The game clock: whole milliseconds since 2016-01-01 00:00 UTC.
    static std::chrono::system_clock::time_point TimeCountStartDate();
    // Needs 64 bits: a signed 32-bit count of milliseconds would overflow after about 24.8 days.
    static std::int64_t NowTimeInMilliseconds();
    static std::int64_t GetTimeLeftFromTimeInMiliseconds(std::int64_t t);
    static std::int64_t GetTimeLeftFromTimeInMinutes(std::int64_t t);
    static TimeSpan GetTimeSpan(std::int64_t t);
    // Passes t on unchanged and does no clock arithmetic of its own, so any change to GetTimeSpan
    // also reaches the callers of this name.
    static TimeSpan GetTimeLeftFromTime(std::int64_t t) { return GetTimeSpan(t); }

    // A std::chrono duration such as milliseconds converts to TimeSpan implicitly and exactly: 15
    // ms becomes 150,000 ticks. The way back needs duration_cast, as it may drop a fraction.
    static std::string GetTimeString(TimeSpan duration);
    // A bare integer selects this overload, since chrono durations have no implicit conversion
    // from numbers. A tick count passed here would be read as milliseconds, 10,000 times too long.
    static std::string GetTimeString(std::int64_t milliseconds);
    static std::string GetTimeLeftString(std::int64_t t);

    static std::string ConvertToRomanNumeral(int value);

    static engine::Color GetColorFromPlayerColor(PlayerColor playerColor);
    static engine::Color GetContentColorForPlayerColorAsBackground(PlayerColor playerColor);
    static engine::Color GetColorFromGoodType(GoodType goodType);
    static engine::Color GetBackgroundColorForSurrenderedState(bool surrendered);
    // Takes the colour by value, so the caller's own colour stays as it was and the result has to
    // be assigned.
    static engine::Color GetColorWithAlphaForSurrenderedState(engine::Color color, bool surrendered);
    // The given block is const and the result is a new one; a button changes only once the caller
    // stores the returned block in it.
    static engine::ColorBlock GetColorBlockForButton(bool interactable, const engine::ColorBlock& colorBlock);

    // Goods and actions.
    static std::string GetGraphicsNameOfGood(GoodType goodType, bool onMap);
    static const engine::Sprite* GetGraphicsSpriteOfGood(GoodType goodType);
    static const engine::Sprite* GetGraphicsSpriteOfGoodOnMap(GoodType goodType);
    static std::string GetGraphicsNameOfEmptyGoodIcon(GoodType goodType);
    static const engine::Sprite* GetGraphicsSpriteOfEmptyGoodIcon(GoodType goodType);
    static std::string GetMainGraphicsNameOfAction(ActionType actionType);
    static const engine::Sprite* GetMainGraphicsSpriteOfAction(ActionType actionType);
    // None for a kind without a card picture.
    static std::optional<std::string> GetGraphicsNameOfAction(ActionType actionType);

    // Players.
    static int GetSptiteSetNumberFromPlayerColor(PlayerColor playerColor);
    static const engine::Sprite* GetCrestIconSptiteFromPlayerColor(PlayerColor playerColor);
    static const engine::Sprite* GetSmallCrestIconSptiteFromPlayerColor(PlayerColor playerColor);
    static const engine::Sprite* GetActivePlayerSptiteFromPlayerColor(PlayerColor playerColor);
    static const engine::Sprite* GetPlayerIconSpriteFromPlayerColor(PlayerColor playerColor);
    static const engine::Sprite* GetTroopsSptiteFromPlayerColor(PlayerColor playerColor, bool miniature);
    static const engine::Sprite* GetColorblindMarkerSptiteFromPlayerColor(PlayerColor playerColor);
    static const engine::Sprite* GetCitySptiteFromPlayerColor(PlayerColor playerColor);
    static const engine::Sprite* GetAIIconForPlayerType(PlayerType playerType);
    static std::string GetPlayerTypeName(PlayerType playerType);
    static bool GetGenderForPlayerColor(PlayerColor playerColor);
    static std::string GetDefaultAIPlayerName(bool male);
    static std::string GetAIPlayerName(int nameID, bool male);

    // Languages.
    static std::string GetGraphicsNameOfLanguageIcon(Language language);
    static const engine::Sprite* GetGraphicsSpriteOfLanguageIcon(Language language);
    static std::string GetLanguageName(Language language);
    static std::string GetEnglishLanguageName(Language language);

    // Maps.
    static std::string GetMapName(int n);
    static std::string GetMapIconSpriteName(int n);
    static std::string GetMapSpriteName(int n);
    static std::string GetMapDescription(int n);
    static MapData GetMapData(int n);

    // Achievements.
    static const engine::Sprite* GetAchievementSprite(const std::string& achievementId, bool locked);
};
