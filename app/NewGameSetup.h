#pragma once

#include <optional>
#include <string>

#include "rules/NewGameData.h"

namespace app {

// "map=4 seats=human,hard,medium": map 1..7 and two to five seats of human, easy, medium or hard, in
// either order; nothing (with the reason) for anything else.
std::optional<NewGameData> ParseMatchOption(const std::string& text, std::string* error);

}  // namespace app
