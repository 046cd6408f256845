#pragma once

#include <memory>
#include <vector>

#include "rules/PromotionInfo.h"

// The cached list of the maker's other games ("promotionInfoList.json").
class PromotionInfoList {
  public:
    std::vector<std::shared_ptr<PromotionInfo>> PromotionsList;
};
