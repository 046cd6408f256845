/*
 * Answers platform questions with fixed values; the two store addresses are macros that a build
 * definition may replace, and the defaults here apply only when none is given.
 */
#include "frame/PlatformVerifier.h"

#ifndef GAME_APP_STORE_URL
#define GAME_APP_STORE_URL "https://play.google.com/store/apps/details?id=com.game.areacontrol"
#endif
#ifndef GAME_OTHER_APP_STORE_URL
#define GAME_OTHER_APP_STORE_URL "https://play.google.com/store/apps/details?id=com.game.ferrowind"
#endif

bool PlatformVerifier::IsStandalonePlatform() {
    // This program is only ever built as a desktop player.
    return true;
}

std::string PlatformVerifier::GetAppStoreURL() {
    return GAME_APP_STORE_URL;
}

std::string PlatformVerifier::GetFerrowindAppStoreURL() {
    return GAME_OTHER_APP_STORE_URL;
}
