#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "platform/analytics/HttpAnalyticsSink.h"

// Carries the game's analytics to our server: installs the batching sink for the analytics helper and
// moves it on once a frame. One per run, on an object that survives scene changes.
class AnalyticsUploader : public engine::Component {
  public:
    // An empty address switches analytics off (the helper then only warns).
    static AnalyticsUploader* Install(const std::string& batchUrl);
    static AnalyticsUploader* Instance();
    platform::HttpAnalyticsSink* Sink() const { return sink_.get(); }

  protected:
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<platform::HttpAnalyticsSink> sink_;
};
