#pragma once

#include <memory>
#include <vector>

#include "rules/PromotionInfo.h"
#include "rules/SavedGameCodec.h"

// The cached list of the maker's other games ("promotionInfoList.json").
class PromotionInfoList {
  public:
    std::vector<std::shared_ptr<PromotionInfo>> PromotionsList;
    // How the cache file this list was read from laid out its list and shared its texts, so that writing
    // it back unchanged gives the same bytes. Empty for a list made here.
    SavedGameCodec::ListShapes listShapes;
};
