#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct WebSettings {
    std::string dbFile;      // reports, analytics events and received forms
    std::string contentDir;  // version.json, promotions.json, posts.json and the pictures folder
    int onlineState = 1;     // the online-play state every version answer carries (0..4)
};

struct WebReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded, fields in their order; none for a malformed body.
std::optional<FormFields> ParseForm(std::string_view body);
std::string EncodeForm(const FormFields& fields);
std::string PercentDecodeOrEmpty(std::string_view text, bool& ok);

// The maker's web services and the analytics intake: version check, the list of other games and their
// pictures, feedback reports, blog posts and analytics batches. Safe from several threads (one
// database connection behind a lock). Nothing a client sends is logged, only what was done and sizes.
class WebServices {
  public:
    static constexpr std::string_view VersionPath = "/assets/Common/VersionSupport/version.php";
    static constexpr std::string_view PromoPath = "/assets/Common/Crosspromo/promo.php";
    static constexpr std::string_view PicturesPrefix = "/assets/Common/Crosspromo/img/";
    static constexpr std::string_view FeedbackPath = "/feedback/ci/index.php/report/send";
    static constexpr std::string_view PostsPath = "/wp-json/wp/v2/posts";
    static constexpr std::string_view AnalyticsPath = "/analytics/batch";
    static constexpr size_t MaxFeedbackLogBytes = 2u << 20;
    // A report's form carries its log percent-encoded: up to three bytes for each.
    static constexpr size_t MaxFeedbackBodyBytes = 3 * MaxFeedbackLogBytes + (64u << 10);
    static constexpr size_t MaxAnalyticsEvents = 100;
    static constexpr int PostsPerPage = 10;

    explicit WebServices(WebSettings settings);
    ~WebServices();

    // Whether the target (path and query) is one of these services.
    static bool Serves(std::string_view target);
    // The largest body a request to the target may carry.
    static size_t BodyLimit(std::string_view target);

    // host: the request's Host header, for the absolute picture addresses of the promotion list.
    WebReply Handle(std::string_view method, std::string_view target, std::string_view host,
                    const std::string& body);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
