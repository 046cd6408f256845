#pragma once

// What the HUD asks of online play: who sits at this device and who is connected. The default
// answers for a game with no connection at all.
class MultiplayerFacade {
  public:
    virtual ~MultiplayerFacade() = default;
    virtual bool IsPlayerWithGivenGameIdOnLine(int playerId) const { return false; }
    // -1 when this device has no seat.
    virtual int GetLocalPlayerInGameId() const { return -1; }

    static const MultiplayerFacade& NeverConnected();
};
