#pragma once

#include "match/hud/HudView.h"

class PlayerInfo;

// A player as the HUD's shared widgets take him, from his record alone (no board, no connection).
HudPlayerView HudPlayerOf(const PlayerInfo& player);
