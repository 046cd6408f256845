/*
 * Hands one text to the platform filter and returns a shared outcome with a test that ends the
 * wait. The answer callback holds the outcome too, so an answer after the bound still has
 * somewhere to write.
 */
#include "online/ProfanityFilterRequest.h"

#include <chrono>

#include "services/PlatformHelper.h"

ProfanityFilterRequest::Pending ProfanityFilterRequest::Begin(const std::string& text,
                                                              engine::Component* requester) {
    auto outcome = std::make_shared<Outcome>();
    PlatformHelper::Current().ReplaceProfanity(
        text,
        [outcome](bool ok, const std::string&, const std::string& result, int, const std::any&) {
            // An answer without ok leaves the result empty.
            if (ok) outcome->result = result;
            outcome->success = ok;
            outcome->done = true;
        },
        requester);
    // Real time, not the engine's: a virtual clock may run far ahead of the filter's worker.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(MaxWaitSeconds);
    auto finished = [outcome, deadline] {
        return outcome->done || std::chrono::steady_clock::now() > deadline;
    };
    return {outcome, finished};
}
