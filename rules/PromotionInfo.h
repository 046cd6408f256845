#pragma once

#include <optional>
#include <string>

// Kind of an entry of the list of the maker's other games; the numbers are part of the cache file.
enum class CrossPromoType : int { Regular = 0, Sale = 1, New = 2 };

// One of the maker's other games as the promotion list shows it. Texts may be absent (null in the file).
class PromotionInfo {
  public:
    std::optional<std::string> GameTitle;
    std::optional<std::string> Price;
    std::optional<std::string> Rating;
    bool OnSale = false;
    std::optional<std::string> MainImageURL;
    std::optional<std::string> IconURL;
    std::optional<std::string> PromoURL;
    bool IsStoreURL = false;
    std::optional<std::string> GameDescription;
    ::CrossPromoType CrossPromoType = ::CrossPromoType::Regular;

    bool operator==(const PromotionInfo&) const = default;
};
