/*
 * Keeps a bounded list of user names with their filtered text, so that a name is sent to the
 * platform's filter once while it stays in the list. Entries are shared pointers: the filter's
 * answer is written into the entry, and whoever holds it sees the result. Callers either poll with
 * GetCheckedName or wait in the coroutine.
 */
#include "online/ProfanityCheckedUserNamesHelper.h"

#include <chrono>

#include "engine/Component.h"
#include "online/ProfanityFilterRequest.h"
#include "services/PlatformHelper.h"

ProfanityCheckedUserNamesHelper::ProfanityCheckedUserNamesHelper(engine::Component* requester)
    : requester_(requester) {}

std::shared_ptr<ProfanityCheckedUserNamesHelper::DisplayName> ProfanityCheckedUserNamesHelper::find(
    const std::string& original) const {
    for (const auto& entry : displayNames_)
        if (entry->Original == original) return entry;
    return nullptr;
}

void ProfanityCheckedUserNamesHelper::trim() {
    // Dropping one entry is enough, because it runs after each single insertion. The oldest
    // inserted goes first, however recently it was read.
    if (displayNames_.size() > maxDisplayNames) displayNames_.pop_front();
}

void ProfanityCheckedUserNamesHelper::AddCheckedDisplayName(const std::string& original,
                                                            const std::string& profanityChecked) {
    // Empty text is refused, since GetCheckedName uses it to say that no result is there.
    if (original.empty() || profanityChecked.empty()) return;
    if (auto entry = find(original)) {
        entry->ProfanityChecked = profanityChecked;
        entry->Checked = true;
        return;
    }
    displayNames_.push_back(std::make_shared<DisplayName>(DisplayName{original, profanityChecked, true}));
    trim();
}

std::shared_ptr<ProfanityCheckedUserNamesHelper::DisplayName> ProfanityCheckedUserNamesHelper::AddToCheck(
    const std::string& original) {
    // A known name returns its entry, checked or still waiting, without a second request.
    if (auto entry = find(original)) return entry;
    auto entry = std::make_shared<DisplayName>(DisplayName{original, {}, false});
    // Stored before the request goes out, so a lookup of the same name made meanwhile finds this
    // entry.
    displayNames_.push_back(entry);
    // The entry itself takes the answer, so one that has left the cache meanwhile still gets it.
    PlatformHelper::Current().ReplaceProfanity(
        original,
        [entry](bool ok, const std::string&, const std::string& result, int, const std::any&) {
            if (!ok) return;
            entry->ProfanityChecked = result;
            entry->Checked = true;
        },
        requester_.get());
    trim();
    return entry;
}

std::string ProfanityCheckedUserNamesHelper::GetCheckedName(const std::string& original,
                                                            bool addToCheckIfNotExists) {
    // Empty means not known yet. Even when this call starts the check, the result comes with a
    // later call.
    if (auto entry = find(original)) return entry->Checked ? entry->ProfanityChecked : std::string();
    if (addToCheckIfNotExists) AddToCheck(original);
    return {};
}

engine::Routine ProfanityCheckedUserNamesHelper::AddAndWaitForCheck(std::string original) {
    // The entry is held here, so the wait goes on even if the list drops it.
    auto entry = AddToCheck(original);
    // Real time, not the engine's: a virtual clock may run far ahead of the filter's worker.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(ProfanityFilterRequest::MaxWaitSeconds);
    auto checked = [entry, deadline] {
        return entry->Checked || std::chrono::steady_clock::now() > deadline;
    };
    // Ends on an answer or at the deadline. A failed request leaves Checked false and so waits out
    // the full time.
    co_await engine::WaitUntil(checked);
}
