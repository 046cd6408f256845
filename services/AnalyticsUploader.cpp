/*
 * Keeps one component alive across scenes to drive the HTTP analytics sink. Install creates or
 * reuses it and hands its sink to AnalyticsHelper, so events logged there are queued with the sink
 * that Update advances. Destroying the registered component puts the helper back on its default.
 */
#include "services/AnalyticsUploader.h"

#include <chrono>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "services/AnalyticsHelper.h"
#include "services/MakerWebService.h"

namespace {

engine::Ref<AnalyticsUploader>& Registered() {
    static engine::Ref<AnalyticsUploader> instance;
    return instance;
}

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

AnalyticsUploader* AnalyticsUploader::Instance() {
    return Registered().get();
}

AnalyticsUploader* AnalyticsUploader::Install(const std::string& batchUrl) {
    // A repeated call keeps the component but gives it a new sink, which also makes the helper
    // check readiness again.
    AnalyticsUploader* uploader = Registered().get();
    if (uploader == nullptr) {
        engine::GameObject* o = engine::GameObject::Create("Analytics Uploader");
        if (o == nullptr) return nullptr;
        engine::DontDestroyOnLoad(o);
        uploader = o->AddComponent<AnalyticsUploader>();
        Registered() = engine::Ref<AnalyticsUploader>(uploader);
    }
    platform::HttpAnalyticsSinkOptions options;
    options.url = batchUrl;
    uploader->sink_ =
        std::make_shared<platform::HttpAnalyticsSink>(MakerWebService::Http(), options, SteadyMs, WallMs);
    AnalyticsHelper::SetSink(uploader->sink_);
    return uploader;
}

void AnalyticsUploader::Update() {
    if (sink_) sink_->Update();
}

void AnalyticsUploader::OnApplicationQuit() {
    if (!sink_) return;
    // Requested before Update so that this last step can act on it, as no later frame is certain.
    sink_->FlushSoon();
    sink_->Update();
}

void AnalyticsUploader::OnDestroy() {
    // Another instance must not detach the registered one's sink.
    if (Registered().get() != this) return;
    AnalyticsHelper::SetSink(nullptr);
    Registered().reset();
}
