#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/Routine.h"

// The filtered display names of players and rooms, up to 100, in the order they first appeared: each
// name goes to the filter once, and the oldest name leaves when the 101st comes.
class ProfanityCheckedUserNamesHelper {
  public:
    static constexpr std::size_t maxDisplayNames = 100;

    struct DisplayName {
        std::string Original;
        std::string ProfanityChecked;
        bool Checked = false;
    };

    explicit ProfanityCheckedUserNamesHelper(engine::Component* requester);

    // A pair filtered elsewhere; nothing when either text is empty.
    void AddCheckedDisplayName(const std::string& original, const std::string& profanityChecked);
    // The filtered text, or empty while it is not known.
    std::string GetCheckedName(const std::string& original, bool addToCheckIfNotExists);
    // The entry for the text, sent to the filter when it is new.
    std::shared_ptr<DisplayName> AddToCheck(const std::string& original);
    // Runs on a component: AddToCheck, then waits until that entry is filtered (or the filter gave up).
    engine::Routine AddAndWaitForCheck(std::string original);

    const std::deque<std::shared_ptr<DisplayName>>& displayNames() const { return displayNames_; }

  private:
    std::shared_ptr<DisplayName> find(const std::string& original) const;
    void trim();

    engine::Ref<engine::Component> requester_;
    std::deque<std::shared_ptr<DisplayName>> displayNames_;
};
