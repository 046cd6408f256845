#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Sprite.h"

// A localisation key with optional argument keys: its ready string is the key's text formatted with the
// texts of the argument keys.
struct FullLocalizationDefinition {
    std::string LocalizationKey;
    std::optional<std::vector<std::string>> KeysForFormatedLocalizedString;

    FullLocalizationDefinition() = default;
    explicit FullLocalizationDefinition(std::string key) : LocalizationKey(std::move(key)) {}
    FullLocalizationDefinition(std::string key, std::vector<std::string> argumentKeys)
        : LocalizationKey(std::move(key)), KeysForFormatedLocalizedString(std::move(argumentKeys)) {}

    std::string GetReadyString() const;
};

// A picture with its paragraph of texts (one tutorial paragraph).
struct SpriteLocalizationDefinitionsPair {
    std::shared_ptr<engine::Sprite> Sprite;
    std::optional<std::vector<FullLocalizationDefinition>> LocalizationDefinitions;

    SpriteLocalizationDefinitionsPair() = default;
    SpriteLocalizationDefinitionsPair(std::shared_ptr<engine::Sprite> sprite, const std::string& key);
    // One definition per key, without arguments; no keys give an empty list.
    SpriteLocalizationDefinitionsPair(std::shared_ptr<engine::Sprite> sprite,
                                      const std::optional<std::vector<std::string>>& keys);
    SpriteLocalizationDefinitionsPair(std::shared_ptr<engine::Sprite> sprite,
                                      std::vector<FullLocalizationDefinition> definitions);

    // Each definition's text followed by one space; empty without definitions.
    std::string GetReadyString() const;
};
