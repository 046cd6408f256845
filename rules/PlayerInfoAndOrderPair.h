#pragma once

class PlayerInfo;

// A player paired with an order number, for the queries of bid and turn order. Does not own the player.
class PlayerInfoAndOrderPair {
  public:
    PlayerInfoAndOrderPair(::PlayerInfo* playerInfo, int orderNumber);

    ::PlayerInfo* PlayerInfo = nullptr;
    int OrderNumber = 0;
};
