#pragma once

#include <optional>
#include <string>

#include "rules/NewGameData.h"

namespace app {

// "map=4 seats=human,hard,medium tokens": map 1..7 and two to five seats of human, easy, medium or hard, in
// either order, and the words tokens (good tokens), mountains (the expansion rules) and set (three games);
// nothing (with the reason) for anything else.
std::optional<NewGameData> ParseMatchOption(const std::string& text, std::string* error);
// The seats' default names are text keys: read in the current language, a repeated one numbered.
void LocalizeSeatNames(NewGameData& data);

}  // namespace app
