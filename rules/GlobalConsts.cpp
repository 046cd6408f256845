/*
 * Turns enum values and numbers of the game into what the interface shows: colours, sprites,
 * localized names and time texts. The naming functions build a string, and the sprite functions
 * pass such a string to SpriteAtlases::Find together with the atlas that holds it, so name and
 * atlas have to change together. Texts are looked up at the time of the call, so they follow the
 * current language. Values outside a switch or table get a fallback, such as white, an empty
 * string or sprite set 1. The clock functions count milliseconds from a start date of their own,
 * not from the Unix epoch.
 */
#include "rules/GlobalConsts.h"

#include <vector>

#include "engine/Log.h"
#include "engine/WallClock.h"
#include "rules/GamePreferences.h"
#include "rules/LocalizationTable.h"
#include "rules/SpriteAtlases.h"

namespace {

using Atlas = SpriteAtlases::Atlas;

// 2016-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr std::int64_t kClockEpochUnixSeconds = 1451606400;

// Asks the table that is current at this moment. A caller that keeps the string has to ask again
// after the language changes.
std::string Localized(const std::string& key) {
    return LocalizationTable::Current().Get(key);
}

// Pads to two places for map keys and sprite names: 7 gives 07 and 12 stays 12.
std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Maps count from 1, so 0 is refused as well as numbers past NumberOfMaps. The map functions below
// answer such a number with an empty string.
bool IsMapNumber(int n) {
    return n >= 1 && n <= GlobalConsts::NumberOfMaps;
}

std::string PlayerSprite(PlayerColor color) {
    return std::to_string(GlobalConsts::GetSptiteSetNumberFromPlayerColor(color));
}

}  // namespace

std::chrono::system_clock::time_point GlobalConsts::TimeCountStartDate() {
    return std::chrono::system_clock::time_point(std::chrono::seconds(kClockEpochUnixSeconds));
}

// Time stamps passed to the functions below have to be on this same scale. A Unix time in
// milliseconds would lie decades ahead of it.
std::int64_t GlobalConsts::NowTimeInMilliseconds() {
    const auto elapsed = engine::WallClock::Now() - TimeCountStartDate();
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// The result is the time gone by since t: with the clock at 5000 and t at 2000 it is 3000. A t in
// the future gives a negative number.
std::int64_t GlobalConsts::GetTimeLeftFromTimeInMiliseconds(std::int64_t t) {
    return NowTimeInMilliseconds() - t;
}

// Whole minutes, with the rest cut off: 119999 milliseconds give 1.
std::int64_t GlobalConsts::GetTimeLeftFromTimeInMinutes(std::int64_t t) {
    return GetTimeLeftFromTimeInMiliseconds(t) / 60000;
}

TimeSpan GlobalConsts::GetTimeSpan(std::int64_t t) {
    return std::chrono::duration_cast<TimeSpan>(
        std::chrono::milliseconds(GetTimeLeftFromTimeInMiliseconds(t)));
}

// Shows at most two units and leaves out a smaller one that is zero. A span of 3700 seconds splits
// into 1 hour, 1 minute and 40 seconds and reads 1h 1m; 93784 seconds read 1d 2h.
std::string GlobalConsts::GetTimeString(TimeSpan duration) {
    // Parts as a time span splits itself: seconds 0..59, minutes 0..59, hours 0..23, whole days; each
    // truncated towards zero.
    constexpr std::int64_t second = 10000000;
    // Ten million ticks to a second make one tick 100 nanoseconds. The larger units are built from
    // it, so they hold only while TimeSpan counts in that unit.
    constexpr std::int64_t minute = 60 * second;
    constexpr std::int64_t hour = 60 * minute;
    constexpr std::int64_t day = 24 * hour;
    const std::int64_t ticks = duration.count();
    const std::int64_t seconds = (ticks / second) % 60;
    const std::int64_t minutes = (ticks / minute) % 60;
    const std::int64_t hours = (ticks / hour) % 24;
    const std::int64_t days = ticks / day;

    // The limits are tested from small to large, so the first one that is not reached picks the
    // largest unit to show.
    if (ticks < minute) return std::to_string(seconds) + "s";
    if (ticks < hour) return std::to_string(minutes) + "m";
    if (ticks < day)
        return std::to_string(hours) + "h " + (minutes != 0 ? std::to_string(minutes) + "m" : "");
    return std::to_string(days) + "d " + (hours != 0 ? std::to_string(hours) + "h" : "");
}

std::string GlobalConsts::GetTimeString(std::int64_t milliseconds) {
    return GetTimeString(std::chrono::duration_cast<TimeSpan>(std::chrono::milliseconds(milliseconds)));
}

// Below one minute a fixed localized text replaces the count, so the seconds form of GetTimeString
// is not used from here. A t in the future also ends up with that text.
std::string GlobalConsts::GetTimeLeftString(std::int64_t t) {
    const TimeSpan elapsed = GetTimeSpan(t);
    if (elapsed < std::chrono::seconds(60)) return Localized("LessThanMinuteKey");
    return GetTimeString(elapsed);
}

// Takes the largest symbol that still fits, again and again: 1994 gives M, CM, XC, IV. Zero has a
// word of its own, and a negative value gives an empty string.
std::string GlobalConsts::ConvertToRomanNumeral(int value) {
    if (value == 0) return "Nulla";
    if (value < 0) return "";
    // Has to stay in falling order with the two-letter pairs included. Without the 4 and IV entry,
    // 4 would come out as IIII.
    static constexpr std::pair<int, const char*> symbols[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"},
    };
    std::string text;
    for (const auto& [amount, symbol] : symbols) {
        while (value >= amount) {
            text += symbol;
            value -= amount;
        }
    }
    return text;
}

// A colour outside the list gives white, which is also what an unknown good gets from
// GetColorFromGoodType.
engine::Color GlobalConsts::GetColorFromPlayerColor(PlayerColor playerColor) {
    switch (playerColor) {
        case PlayerColor::Red:
            return engine::Color::FromBytes(225, 35, 40);
        case PlayerColor::Green:
            return engine::Color::FromBytes(25, 145, 70);
        case PlayerColor::Blue:
            return engine::Color::FromBytes(6, 93, 158);
        case PlayerColor::Purple:
            return engine::Color::FromBytes(140, 35, 130);
        case PlayerColor::Yellow:
            return engine::Color::FromBytes(250, 225, 0);
        default:
            return engine::Color::White();
    }
}

// Yellow is the one light background among the player colours, so content on it is dark brown; on
// the others it is white.
engine::Color GlobalConsts::GetContentColorForPlayerColorAsBackground(PlayerColor playerColor) {
    return playerColor == PlayerColor::Yellow ? engine::Color::FromBytes(88, 48, 18) : engine::Color::White();
}

// Universal has no case of its own here and comes out white.
engine::Color GlobalConsts::GetColorFromGoodType(GoodType goodType) {
    switch (goodType) {
        case GoodType::Ruby:
            return engine::Color::FromBytes(202, 50, 48);
        case GoodType::Coal:
            return engine::Color::FromBytes(135, 136, 137);
        case GoodType::Tree:
            return engine::Color::FromBytes(5, 148, 57);
        case GoodType::Iron:
            return engine::Color::FromBytes(175, 132, 116);
        case GoodType::Carrot:
            return engine::Color::FromBytes(204, 123, 18);
        default:
            return engine::Color::White();
    }
}

engine::Color GlobalConsts::GetBackgroundColorForSurrenderedState(bool surrendered) {
    return surrendered ? backgroundColorForSurrenderedState : engine::Color::White();
}

// Works on its own copy of the colour. Alpha is replaced, not scaled, so a half-transparent colour
// becomes fully opaque for a player who has not surrendered.
engine::Color GlobalConsts::GetColorWithAlphaForSurrenderedState(engine::Color color, bool surrendered) {
    color.a = surrendered ? colorAplhaValueForSurrenderedPlayer : 1.0f;
    return color;
}

// Starts from the given block and replaces three colours, so its other settings carry over to the
// button.
engine::ColorBlock GlobalConsts::GetColorBlockForButton(bool interactable,
                                                        const engine::ColorBlock& colorBlock) {
    engine::ColorBlock block = colorBlock;
    block.normalColor = interactable ? enabledNormalColor : disabledNormalColor;
    block.highlightedColor = interactable ? enabledHighlightedColor : disabledHighlightedColor;
    block.pressedColor = interactable ? enabledPressedColor : disabledPressedColor;
    return block;
}

// The same good has one picture for panels and one for the map, told apart by the prefix: Ruby
// gives ic_goods_ruby or ic_map_goods_ruby. An unknown good returns before the prefix is added, so
// the result is truly empty.
std::string GlobalConsts::GetGraphicsNameOfGood(GoodType goodType, bool onMap) {
    const char* part = nullptr;
    switch (goodType) {
        case GoodType::Universal:
            part = "goods_jocer";
            break;
        case GoodType::Ruby:
            part = "goods_ruby";
            break;
        case GoodType::Coal:
            part = "goods_coal";
            break;
        case GoodType::Tree:
            part = "goods_tree";
            break;
        case GoodType::Iron:
            part = "goods_iron";
            break;
        case GoodType::Carrot:
            part = "goods_carrot";
            break;
        default:
            return "";
    }
    return std::string(onMap ? "ic_map_" : "ic_") + part;
}

const engine::Sprite* GlobalConsts::GetGraphicsSpriteOfGood(GoodType goodType) {
    return SpriteAtlases::Find(Atlas::GoodsAtlas, GetGraphicsNameOfGood(goodType, false));
}

// The map prefix belongs with OnMapElementsAtlas, the plain one with GoodsAtlas; mixing them would
// ask an atlas for a name of the other kind.
const engine::Sprite* GlobalConsts::GetGraphicsSpriteOfGoodOnMap(GoodType goodType) {
    return SpriteAtlases::Find(Atlas::OnMapElementsAtlas, GetGraphicsNameOfGood(goodType, true));
}

// Only Tree, Iron and Carrot have such an icon. For other goods the name is empty, and the sprite
// function passes that on to the lookup.
std::string GlobalConsts::GetGraphicsNameOfEmptyGoodIcon(GoodType goodType) {
    switch (goodType) {
        case GoodType::Tree:
            return "ic_extracard_tree";
        case GoodType::Iron:
            return "ic_extracard_iron";
        case GoodType::Carrot:
            return "ic_extracard_carrot";
        default:
            return "";
    }
}

const engine::Sprite* GlobalConsts::GetGraphicsSpriteOfEmptyGoodIcon(GoodType goodType) {
    return SpriteAtlases::Find(Atlas::GoodsAtlas, GetGraphicsNameOfEmptyGoodIcon(goodType));
}

std::string GlobalConsts::GetMainGraphicsNameOfAction(ActionType actionType) {
    switch (actionType) {
        case ActionType::PlaceNewArmies:
            return "ic_action_add";
        case ActionType::MoveArmies:
            return "ic_action_move";
        case ActionType::MoveArmiesOverWater:
            return "ic_action_sea_move";
        case ActionType::BuildCity:
            return "ic_action_build";
        case ActionType::DestroyArmies:
            return "ic_action_kill";
        case ActionType::AddSettlersToActions:
            return "ic_action_use_opponents_city";
        default:
            return "";
    }
}

const engine::Sprite* GlobalConsts::GetMainGraphicsSpriteOfAction(ActionType actionType) {
    return SpriteAtlases::Find(Atlas::UIAtlas, GetMainGraphicsNameOfAction(actionType));
}

// Differs from GetMainGraphicsNameOfAction in saying that there is no picture through nullopt
// instead of an empty string, so callers test the optional. AddSettlersToActions has a main icon
// but none here.
std::optional<std::string> GlobalConsts::GetGraphicsNameOfAction(ActionType actionType) {
    switch (actionType) {
        case ActionType::PlaceNewArmies:
            return "Cards/ic_card_add";
        case ActionType::MoveArmies:
            return "Cards/ic_card_move";
        case ActionType::MoveArmiesOverWater:
            return "Cards/ic_card_seamove";
        case ActionType::BuildCity:
            return "Cards/ic_card_city";
        case ActionType::DestroyArmies:
            return "Cards/ic_card_destroy";
        default:
            return std::nullopt;
    }
}

// The number is the enum value itself, so renumbering PlayerColor would change the sprite names
// built from it. Red and unknown colours share set 1.
int GlobalConsts::GetSptiteSetNumberFromPlayerColor(PlayerColor playerColor) {
    switch (playerColor) {
        case PlayerColor::Green:
        case PlayerColor::Blue:
        case PlayerColor::Purple:
        case PlayerColor::Yellow:
            return static_cast<int>(playerColor);
        default:
            return 1;
    }
}

const engine::Sprite* GlobalConsts::GetCrestIconSptiteFromPlayerColor(PlayerColor playerColor) {
    return SpriteAtlases::Find(Atlas::UIAtlas, "ic_shield_player" + PlayerSprite(playerColor));
}

const engine::Sprite* GlobalConsts::GetSmallCrestIconSptiteFromPlayerColor(PlayerColor playerColor) {
    return SpriteAtlases::Find(Atlas::UIAtlas, "ic_online_player" + PlayerSprite(playerColor));
}

const engine::Sprite* GlobalConsts::GetActivePlayerSptiteFromPlayerColor(PlayerColor playerColor) {
    return SpriteAtlases::Find(Atlas::UIAtlas, "ic_active_player" + PlayerSprite(playerColor));
}

const engine::Sprite* GlobalConsts::GetPlayerIconSpriteFromPlayerColor(PlayerColor playerColor) {
    return SpriteAtlases::Find(Atlas::UIAtlas, "bar_icon_player" + PlayerSprite(playerColor));
}

// For Red the name is soldier_1_0_0000, or soldier_m_1_0_0000 for the miniature.
const engine::Sprite* GlobalConsts::GetTroopsSptiteFromPlayerColor(PlayerColor playerColor, bool miniature) {
    return SpriteAtlases::Find(Atlas::OnMapElementsAtlas, std::string(miniature ? "soldier_m_" : "soldier_") +
                                                              PlayerSprite(playerColor) + "_0_0000");
}

const engine::Sprite* GlobalConsts::GetColorblindMarkerSptiteFromPlayerColor(PlayerColor playerColor) {
    return SpriteAtlases::Find(Atlas::OnMapElementsAtlas,
                               "ic_colorblind_marker_player" + PlayerSprite(playerColor));
}

const engine::Sprite* GlobalConsts::GetCitySptiteFromPlayerColor(PlayerColor playerColor) {
    return SpriteAtlases::Find(Atlas::OnMapElementsAtlas, "Castle_player" + PlayerSprite(playerColor));
}

// Types without a level of their own, Human included, get the general ic_ai icon.
const engine::Sprite* GlobalConsts::GetAIIconForPlayerType(PlayerType playerType) {
    const char* name = "ic_ai";
    switch (playerType) {
        case PlayerType::AIHard:
            name = "ic_ai_hard";
            break;
        case PlayerType::AIMedium:
            name = "ic_ai_medium";
            break;
        case PlayerType::AIEasy:
            name = "ic_ai_easy";
            break;
        default:
            break;
    }
    return SpriteAtlases::Find(Atlas::UIAtlas, name);
}

// The fallback is plain text and does not pass through the localization table.
std::string GlobalConsts::GetPlayerTypeName(PlayerType playerType) {
    switch (playerType) {
        case PlayerType::Human:
            return Localized("HumanName");
        case PlayerType::AIEasy:
            return Localized("AIEasy");
        case PlayerType::AIMedium:
            return Localized("AIMedium");
        case PlayerType::AIHard:
            return Localized("AIHard");
        default:
            return "Unknown";
    }
}

// Purple and Yellow give false; every other value gives true, including one outside the list.
bool GlobalConsts::GetGenderForPlayerColor(PlayerColor playerColor) {
    return playerColor != PlayerColor::Purple && playerColor != PlayerColor::Yellow;
}

std::string GlobalConsts::GetDefaultAIPlayerName(bool male) {
    return Localized(male ? aiMaleNamesLocalizationKeys[0] : aiFemaleNamesLocalizationKeys[0]);
}

// An id outside the list for the chosen gender falls back to the first name of that same list, so
// a bad id still yields a name. The two lists have separate counts, so an id can be valid for one
// and not for the other.
std::string GlobalConsts::GetAIPlayerName(int nameID, bool male) {
    const int count = male ? AiMaleNamesCount : AiFemaleNamesCount;
    if (nameID < 0 || nameID >= count) return GetDefaultAIPlayerName(male);
    const auto index = static_cast<std::size_t>(nameID);
    return Localized(male ? aiMaleNamesLocalizationKeys[index] : aiFemaleNamesLocalizationKeys[index]);
}

namespace {

// One row of the language table: the ending of the icon name, the name in the language itself and
// the name in English.
struct LanguageNames {
    const char* icon;
    const char* native;
    const char* english;
};

// The returned pointer stays valid because the table is static. Null means an unknown language,
// and callers have to test for it.
const LanguageNames* NamesOf(Language language) {
    static constexpr LanguageNames table[] = {
        {"en", "English", "English"},
        {"pl", "Polski", "Polish"},
        {"fr", "Français", "French"},
        {"de", "Deutsch", "German"},
        {"nl", "Nederlands", "Dutch"},
        {"ru", "Русский", "Russian"},
        {"it", "Italiano", "Italian"},
        {"es", "Español", "Spanish"},
        {"jp", "日本語", "Japanese"},
        {"kr", "한국어", "Korean"},
        {"cn", "简体中文", "Chinese-Simplified"},
        {"tw", "繁體中文", "Chinese-Traditional"},
    };
    const int v = static_cast<int>(language);
    // Rows follow the values of Language from 1, so value 2 reads table[1], which is Polish. A new
    // language needs its row at the matching place and a higher limit here.
    if (v < 1 || v > 12) return nullptr;
    return &table[v - 1];
}

}  // namespace

std::string GlobalConsts::GetGraphicsNameOfLanguageIcon(Language language) {
    const LanguageNames* names = NamesOf(language);
    if (names == nullptr) {
        engine::Log::Error("Nieznany typ języka!");
        return "";
    }
    return std::string("btn_language_") + names->icon;
}

const engine::Sprite* GlobalConsts::GetGraphicsSpriteOfLanguageIcon(Language language) {
    return SpriteAtlases::Find(Atlas::LangugagesAtlas, GetGraphicsNameOfLanguageIcon(language));
}

std::string GlobalConsts::GetLanguageName(Language language) {
    const LanguageNames* names = NamesOf(language);
    if (names == nullptr) {
        engine::Log::Error("Nieznany typ języka!");
        return "";
    }
    return names->native;
}

// Falls back to English without logging an error, unlike the two functions above.
std::string GlobalConsts::GetEnglishLanguageName(Language language) {
    const LanguageNames* names = NamesOf(language);
    return names ? names->english : "English";
}

std::string GlobalConsts::GetMapName(int n) {
    if (!IsMapNumber(n)) return "";
    return Localized("Map" + TwoDigits(n) + "Name");
}

std::string GlobalConsts::GetMapIconSpriteName(int n) {
    if (!IsMapNumber(n)) return "";
    return "ic_map_" + TwoDigits(n);
}

std::string GlobalConsts::GetMapSpriteName(int n) {
    if (!IsMapNumber(n)) return "";
    return "map" + TwoDigits(n);
}

// Builds an introduction and, from map 4 on, a numbered list of changed rules below it. For map 4
// the introduction's key is ExpDescription_04_intro1.
std::string GlobalConsts::GetMapDescription(int n) {
    if (!IsMapNumber(n)) return "";
    const std::string intro = Localized("ExpDescription_0" + std::to_string(n) + "_intro1");
    if (n <= 3) return intro;

    std::vector<const char*> rules;
    if (n == 4) {
        rules = {"ExpDescription_04_rule1"};
    } else if (n == 5) {
        // Rule texts are shared between maps where the key names several numbers: map 5 opens with
        // the same rule as the last branch and then has two of its own.
        rules = {"ExpDescription_05_06_07_rule1", "ExpDescription_05_rule2", "ExpDescription_05_rule3"};
    } else {
        rules = {"ExpDescription_05_06_07_rule1", "ExpDescription_06_07_rule2", "ExpDescription_06_07_rule3",
                 "ExpDescription_06_07_rule4"};
    }
    // The full-width bracket takes up its own space, so no blank follows it; the narrow one needs
    // the blank.
    const std::string separator = GamePreferences::Current().IsAsianLanguageExeptKoreanSet() ? "）" : ") ";
    std::string text = intro + "\n\n" + Localized("ExpDescription_changeOfRulesPhrase") + "\n\n";
    // Rules are numbered from 1, and the line break goes before each rule but the first, so the
    // text does not end in an empty line.
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (i > 0) text += "\n";
        text += std::to_string(i + 1) + separator + Localized(rules[i]);
    }
    return text;
}

// A number outside the range is kept in MapNumber while the four texts stay empty.
MapData GlobalConsts::GetMapData(int n) {
    MapData data;
    data.MapNumber = n;
    data.MapName = GetMapName(n);
    data.MapDescription = GetMapDescription(n);
    data.MapIconSpriteName = GetMapIconSpriteName(n);
    data.MapSpriteName = GetMapSpriteName(n);
    return data;
}

// An achievement's own icon is tried first, with a _locked ending when needed. If the atlas has
// none, a shared icon for the locked or unlocked state is used.
const engine::Sprite* GlobalConsts::GetAchievementSprite(const std::string& achievementId, bool locked) {
    if (const engine::Sprite* sprite = SpriteAtlases::Find(Atlas::AchievementsIconsAtlas,
                                                           "ic_" + achievementId + (locked ? "_locked" : "")))
        return sprite;
    return SpriteAtlases::Find(Atlas::UIAtlas, locked ? "ic_achievements_lock" : "ic_achievements_unlocked");
}
