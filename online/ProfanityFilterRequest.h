#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"

// One text at the platform's profanity filter. The filter answers on the main thread a frame or more
// later, or never (a failure on its worker, a requester that went): the wait gives up after a bound and
// the text then counts as not filtered.
class ProfanityFilterRequest {
  public:
    static constexpr double MaxWaitSeconds = 30.0;

    struct Outcome {
        bool done = false;
        bool success = false;
        std::string result;
    };

    struct Pending {
        std::shared_ptr<Outcome> outcome;
        // For engine::WaitUntil: the filter has answered or the bound has passed.
        std::function<bool()> finished;
    };

    // Starts the filtering on the requester: co_await engine::WaitUntil(pending.finished), then read
    // pending.outcome.
    static Pending Begin(const std::string& text, engine::Component* requester);
};
