/*
 * Turns localisation keys into display text, singly or as a paragraph attached to a picture. Texts
 * are looked up at each call, so the result follows the table current at that moment.
 */
#include "frame/FullLocalizationDefinition.h"

#include "frame/Localization.h"
#include "rules/LocalizationTable.h"

std::string FullLocalizationDefinition::GetReadyString() const {
    const LocalizationTable& table = LocalizationTable::Current();
    if (KeysForFormatedLocalizedString && !KeysForFormatedLocalizedString->empty()) {
        // Arguments are keys themselves and are replaced by their texts in order; an argument's
        // own text is not formatted further.
        std::vector<std::string> arguments;
        for (const auto& key : *KeysForFormatedLocalizedString) arguments.push_back(table.Get(key));
        return Localization::Format(table.Get(LocalizationKey), arguments);
    }
    return table.Get(LocalizationKey);
}

SpriteLocalizationDefinitionsPair::SpriteLocalizationDefinitionsPair(std::shared_ptr<engine::Sprite> sprite,
                                                                     const std::string& key)
    : Sprite(std::move(sprite)),
      LocalizationDefinitions(std::vector<FullLocalizationDefinition>{FullLocalizationDefinition(key)}) {}

// The list starts present but empty, so absent keys give an empty list, whereas the default
// constructor leaves it unset. GetReadyString returns an empty text for both.
SpriteLocalizationDefinitionsPair::SpriteLocalizationDefinitionsPair(
    std::shared_ptr<engine::Sprite> sprite, const std::optional<std::vector<std::string>>& keys)
    : Sprite(std::move(sprite)), LocalizationDefinitions(std::vector<FullLocalizationDefinition>{}) {
    if (!keys) return;
    for (const auto& key : *keys) LocalizationDefinitions->emplace_back(key);
}

SpriteLocalizationDefinitionsPair::SpriteLocalizationDefinitionsPair(
    std::shared_ptr<engine::Sprite> sprite, std::vector<FullLocalizationDefinition> definitions)
    : Sprite(std::move(sprite)), LocalizationDefinitions(std::move(definitions)) {}

std::string SpriteLocalizationDefinitionsPair::GetReadyString() const {
    std::string text;
    if (!LocalizationDefinitions) return text;
    // The space follows the last text too, so a caller joining or measuring the result must allow
    // for it.
    for (const auto& definition : *LocalizationDefinitions) text += definition.GetReadyString() + " ";
    return text;
}
