/*
 * A plain value record that PlayerInfo::AddGameResult fills from the player's current holdings and
 * the scores passed in, and that GetSummedGamesResult adds up over the set.
 */
#pragma once

#include "rules/GoodInfo.h"

// A player's result of one finished game of the set.
class PlayerGameResult {
  public:
    int Place = 0;  // 1-based; equal results share a place
    GoodsCollection OwnedGoods;
    GoodsCollection OwnedGoodsFromTokens;
    int TotalVPs = 0;
    int RegionsVPs = 0;
    int ContinentsVPs = 0;
    int GoodsVPs = 0;
    int OwnedRegions = 0;
    int Money = 0;
    int TroopsOnBoard = 0;

    // Zero numbers and empty goods, the neutral start to which PlayerInfo::GetSummedGamesResult
    // adds the recorded games. Place stays 0 there, which is no real rank.
    PlayerGameResult() = default;
    PlayerGameResult(int place, const GoodsCollection& ownedGoods,
                     const GoodsCollection& ownedGoodsFromTokens, int totalVPs, int regionsVPs,
                     int continentsVPs, int goodsVPs, int ownedRegions, int money, int troopsOnBoard)
        : Place(place),
          OwnedGoods(ownedGoods),
          OwnedGoodsFromTokens(ownedGoodsFromTokens),
          TotalVPs(totalVPs),
          RegionsVPs(regionsVPs),
          ContinentsVPs(continentsVPs),
          GoodsVPs(goodsVPs),
          OwnedRegions(ownedRegions),
          Money(money),
          TroopsOnBoard(troopsOnBoard) {}
};
