#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "engine/DrawRecord.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/ui/Text.h"

namespace testsupport {

// Of the texts of the last drawn frame that show on the screen (panels hidden past its edges or faded out
// are left alone): every character has a face, none is cut short, each stays whole on the screen. A
// record `partlyOut` accepts may leave the screen (a panel caught sliding in). Returns the drawn texts.
inline std::set<std::string> ExpectDrawnTextsWhole(
    engine::Engine& engine, const std::string& shot,
    const std::function<bool(const engine::DrawRecord&)>& partlyOut = {}) {
    const float width = static_cast<float>(engine.graphics().width());
    const float height = static_cast<float>(engine.graphics().height());
    std::set<std::pair<std::string, std::string>> drawn;
    std::set<std::string> texts;
    for (const engine::DrawRecord& r : engine.graphics().lastFrame()) {
        if (r.kind != "text" || r.detail.empty() || r.color.a == 0) continue;
        if (r.rect.xMax() <= 0 || r.rect.yMax() <= 0 || r.rect.x >= width || r.rect.y >= height) continue;
        drawn.insert({r.name, r.detail});
        texts.insert(r.detail);
        if (partlyOut && partlyOut(r)) continue;
        EXPECT_GE(r.rect.x, -0.5f) << shot << ": " << r.name << " " << r.detail;
        EXPECT_GE(r.rect.y, -0.5f) << shot << ": " << r.name << " " << r.detail;
        EXPECT_LE(r.rect.xMax(), width + 0.5f) << shot << ": " << r.name << " " << r.detail;
        EXPECT_LE(r.rect.yMax(), height + 0.5f) << shot << ": " << r.name << " " << r.detail;
    }
    EXPECT_FALSE(drawn.empty()) << shot;
    for (engine::ui::Text* t : engine.FindObjectsOfType<engine::ui::Text>()) {
        if (!drawn.count({t->gameObject()->name(), t->text})) continue;
        const std::string what = shot + ": " + t->gameObject()->name() + " \"" + t->text + "\"";
        EXPECT_TRUE(t->block().missing.empty()) << what;
        EXPECT_FALSE(t->block().truncated) << what;
    }
    return texts;
}

}  // namespace testsupport
