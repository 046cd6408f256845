#pragma once

#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "rules/PromotionInfoList.h"
#include "services/VelloranServerConnectionManager.h"

namespace engine {
struct Sprite;
namespace ui {
class Image;
}
}  // namespace engine

// The client of the list of the maker's other games: asks for it once a run, keeps the last answer in
// the cache file, and hands the menus the cached list or the built-in one-entry list.
class CrosspromotionManager : public VelloranServerConnectionManager {
  public:
    enum class CrossPromotionDataSource { NOT_SET = 0, LOCAL = 1, REMOTE = 2 };
    using OnCrosspromotionInfoDownloadedHandler = engine::Event<std::shared_ptr<PromotionInfoList>>;
    static inline const std::string promotionInfoListJSONFileName = "promotionInfoList.json";
    static inline const std::string PromoPath = "assets/Common/Crosspromo/promo.php";

    static CrosspromotionManager* Instance();
    static bool IsInstanceActive();

    std::shared_ptr<PromotionInfoList> GetCurrentPromotionInfo(
        CrossPromotionDataSource& crossPromotionDataSource, bool forceGetFromDefaultData);
    static std::shared_ptr<PromotionInfoList> GetDefaultPromotionInfo();
    CrossPromotionDataSource DataSource() const { return dataSource_; }

    // The badge key of one kind: "PushSaleTitle" for a sale, "NEW!" for a new game, else empty.
    static std::string GetLocalizationKeyForCrossPromoType(CrossPromoType type);
    // The main menu's badge: the key of the highest kind among the entries; empty when all are regular.
    static std::string GetBadgeLocalizationKey(const PromotionInfoList& list);
    // The service's answer; none when it is not a JSON object with a list. Fields of the wrong type keep
    // their defaults; entries that are not objects are left out.
    static std::shared_ptr<PromotionInfoList> ParsePromotionInfoList(const std::string& text);

    OnCrosspromotionInfoDownloadedHandler OnCrosspromotionInfoDownloaded;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    engine::Routine WWWRequest() override;
    void OnConnectionNotAllowed(OnlineFeaturePermissionState state) override;

  private:
    engine::Routine firstRun();
    CrossPromotionDataSource dataSource_ = CrossPromotionDataSource::NOT_SET;
};

// The picture of a list entry: shows the cached copy at once, downloads the current picture and caches
// it as JPEG under a hashed name.
class DownloadImageFromURL : public engine::Component {
  public:
    using OnImageVisibleStateChangedHandler = engine::Event<DownloadImageFromURL*>;
    static constexpr size_t MaxPictureBytes = 4u << 20;

    engine::Ref<engine::ui::Image> image;

    void SetupURL(const std::string& url);
    void SetSprite(std::shared_ptr<engine::Sprite> sprite);
    bool IsAnyTextureLoaded() const;
    const std::string& ImageURL() const { return imageURL; }
    // How many downloads this picture has started.
    int DownloadsStarted() const { return downloadsStarted_; }

    // A well-formed absolute http or https address.
    static bool IsWellFormedPictureURL(const std::string& url);

    OnImageVisibleStateChangedHandler OnImageVisibleStateChanged;
    OnImageVisibleStateChangedHandler OnDownloadFinished;

  protected:
    void Awake() override;

  private:
    engine::Routine download(std::string url);
    void showSprite(std::shared_ptr<engine::Sprite> sprite);
    void refreshVisibility();

    std::string imageURL;
    int downloadsStarted_ = 0;
};
