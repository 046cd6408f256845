#include "online/ProfanityFilterRequest.h"

#include "engine/Time.h"
#include "services/PlatformHelper.h"

ProfanityFilterRequest::Pending ProfanityFilterRequest::Begin(const std::string& text,
                                                              engine::Component* requester) {
    auto outcome = std::make_shared<Outcome>();
    PlatformHelper::Current().ReplaceProfanity(
        text,
        [outcome](bool ok, const std::string&, const std::string& result, int, const std::any&) {
            if (ok) outcome->result = result;
            outcome->success = ok;
            outcome->done = true;
        },
        requester);
    const double deadline = engine::Time::realtimeSinceStartup() + MaxWaitSeconds;
    auto finished = [outcome, deadline] {
        return outcome->done || engine::Time::realtimeSinceStartup() > deadline;
    };
    return {outcome, finished};
}
