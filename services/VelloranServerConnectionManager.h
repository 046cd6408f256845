#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "services/PlatformHelper.h"

// The common base of the maker's web-service clients (version check, other games, feedback): one request
// in flight per client, and none unless the platform gate allows the basic online feature.
class VelloranServerConnectionManager : public engine::Component {
  public:
    static inline const std::string GamePOSTParameterName = "game";
    static inline const std::string PlatformPOSTParameterName = "platform";
    static inline const std::string LanguagePOSTParameterName = "language";
    static inline const std::string ClientVersionParameterName = "clientVersion";
    static inline const std::string GamePostParameterValue = "dunmarrow";

    bool InConnection() const { return inConnection; }

    // Waits out a request already in flight and then sends nothing; otherwise passes the gate and runs
    // the request.
    engine::Routine SendRequestToServer(bool backgroundCall);

    // The English name of the stored language ("English" when none was chosen).
    static std::string GetLanguageParameterValue();
    // The store platform's number, sent as its decimal text.
    static int GetPlatformParameterValue() { return 2; }

  protected:
    virtual engine::Routine WWWRequest() = 0;
    virtual void OnConnectionNotAllowed(OnlineFeaturePermissionState state) = 0;
    // Disabling stops the request's routine: the next request must not wait for it.
    void OnDisable() override { inConnection = false; }

    bool inConnection = false;
};
