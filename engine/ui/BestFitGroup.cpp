/*
 * Holds a set of labels at one font size by lowering each one's best-fit maximum. Update works in
 * two rounds: a changed text or box first restores the labels' own maximums, and a later round
 * caps them at the smallest size in use. Members whose label is gone are skipped.
 */
#include "engine/ui/BestFitGroup.h"

#include <algorithm>
#include <climits>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void BestFitGroup::Add(Text* text) {
    if (text == nullptr) return;
    // The maximum is remembered as of now, and Update overwrites later edits to the label's field.
    // The -1 sizes make a new member count as changed.
    members_.push_back({Ref<Text>(text), text->resizeTextMaxSize, {}, -1, -1});
}

void BestFitGroup::Update() {
    // A changed member fits alone first: its size is known only after it has been drawn once.
    bool changed = false;
    for (Member& m : members_) {
        Text* text = m.text.get();
        if (text == nullptr) continue;
        const auto* rect = text->GetComponent<RectTransform>();
        const float w = rect != nullptr ? rect->rect().width : 0,
                    h = rect != nullptr ? rect->rect().height : 0;
        if (text->text != m.seenText || w != m.seenWidth || h != m.seenHeight) {
            m.seenText = text->text;
            m.seenWidth = w;
            m.seenHeight = h;
            changed = true;
        }
    }
    if (changed) {
        for (Member& m : members_)
            if (m.text) m.text->resizeTextMaxSize = m.ownMax;
        return;
    }
    int shared = INT_MAX;
    for (const Member& m : members_) {
        const Text* text = m.text.get();
        if (text == nullptr || !text->gameObject()->activeInHierarchy() || text->fontSizeUsed() <= 0)
            continue;
        shared = std::min(shared, text->fontSizeUsed());
    }
    if (shared == INT_MAX) return;
    // Used sizes of 30, 24 and 28 cap all three at 24; an inactive label is capped too, but one
    // whose own maximum is 20 keeps 20.
    for (Member& m : members_)
        if (m.text) m.text->resizeTextMaxSize = std::min(m.ownMax, shared);
}

}  // namespace engine::ui
