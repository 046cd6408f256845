#pragma once

// The kinds of notification the web service keeps and of push request the game sends; the numbers
// travel as "NotType" and come back as "nid".
enum class PushNotificationType : int {
    NoType = -1,
    Turn = 0,
    StartGame = 1,
    EndGame = 2,
    GameCanBeStarted = 3,
    TimeForMoveAllmostOver = 4,
    TimeRunning = 5,
    TimeOver = 6,
    InviteToRoom = 7,
};
