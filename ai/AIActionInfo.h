#pragma once

#include "rules/ActionInfo.h"

// One piece of a computer player's planned action. A long move is searched in pieces; IsLast is false on
// every piece but the last, so a piece that ends short leaves only a provisional skip behind.
class AIActionInfo : public ActionInfo {
  public:
    bool IsLast = true;

    AIActionInfo() = default;
    AIActionInfo(::ActionType type, int amount, bool isLast = true)
        : ActionInfo(type, amount), IsLast(isLast) {}
};
