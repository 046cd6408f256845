#pragma once

namespace app {

// The menus' scene with the settings, help, credits and language windows.
void BuildMenuScene();

}  // namespace app
