/*
 * Checks how layout groups, ContentSizeFitter and a Text's best fit turn requested sizes into
 * actual ones. The layout tests build a small tree under a canvas, run a layout pass and measure
 * the results from world corners. Size requests travel upwards, from elements through nested
 * groups to a fitter, and the space is then shared out downwards, so positions mean nothing until
 * Layout() or a Step has run. The best-fit tests go round the pass and call Prepare on a Text with
 * a box and a scale. Another test reads the UI system's counters for the last frame to show that
 * work is done only after a change.
 */
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiFixture.h"

using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;

namespace {

class LayoutGroupTest : public UiTest {
  protected:
    // Initialised once the base fixture is constructed, which MakeCanvas needs.
    GameObject* canvas = MakeCanvas();

    // Stands directly under the canvas, outside any group, so it keeps this size unless a fitter
    // on it changes it.
    GameObject* Box(const std::string& name, Vector2 size) {
        GameObject* o = MakeNode(name, canvas);
        Rt(o)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        return o;
    }
    // Sets one axis only, leaving the other to the group or to a later call. Callers pass -1 for a
    // size they make no demand on.
    static LayoutElement* Element(GameObject* parent, const std::string& name, float min, float preferred,
                                  float flexible, bool horizontal = true) {
        GameObject* o = MakeNode(name, parent);
        auto* e = o->AddComponent<LayoutElement>();
        if (horizontal) {
            e->SetMinWidth(min);
            e->SetPreferredWidth(preferred);
            e->SetFlexibleWidth(flexible);
        } else {
            e->SetMinHeight(min);
            e->SetPreferredHeight(preferred);
            e->SetFlexibleHeight(flexible);
        }
        return e;
    }
    // x from the parent's left edge and width of a child of a layout.
    static std::pair<float, float> Span(GameObject* child) {
        // Corner 0 is the lower left, 1 the upper left and 2 the upper right. Measuring between
        // corners gives the same answer whatever anchors and pivots the layout uses.
        Vector2 c[4];
        Rt(child)->GetWorldCorners(c);
        Vector2 p[4];
        Rt(child->parent())->GetWorldCorners(p);
        return {c[0].x - p[0].x, c[2].x - c[0].x};
    }
    // Runs the layout pass by itself, without the rest of a frame.
    void Layout() { engine.ui().UpdateLayout(); }
};

TEST_F(LayoutGroupTest, RowSharesWidthByMinPreferredAndFlexibleSizes) {
    struct Case {
        const char* name;
        float width;
        std::vector<std::pair<float, float>> expected;  // x and width of a, b, c
    };
    // a: min 20 pref 100 flex 0; b: min 40 pref 100 flex 1; c: min 0 pref 50 flex 3; spacing 10, padding 5.
    const Case cases[] = {
        {"below the minimum sizes", 50, {{5, 20}, {35, 40}, {85, 0}}},
        {"between min and preferred: 90/190 of the way",
         180,
         {{5, 57.895f}, {72.895f, 68.421f}, {151.316f, 23.684f}}},
        {"surplus goes by flexible weight", 390, {{5, 100}, {115, 127.5f}, {252.5f, 132.5f}}},
    };
    // The children share the width less 10 of padding and 20 of spacing. At 50 that is 20, below
    // the minimums' total of 60, so each gets its minimum and the row overflows. At 180 it is 150,
    // and (150 - 60) / (250 - 60) = 0.474 of the way from minimum to preferred gives a 20 + 80 *
    // 0.474 = 57.9. At 390 it is 360, a surplus of 110 that b and c split 1 to 3, as 27.5 and
    // 82.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* row = Box(c.name, {c.width, 40});
        auto* group = row->AddComponent<HorizontalLayoutGroup>();
        group->spacing = 10;
        group->padding = {5, 5, 0, 0};
        // Off, so that the surplus follows the elements' own weights and a, with a weight of 0,
        // stays at 100.
        group->childForceExpandWidth = false;
        GameObject* a = Element(row, "a", 20, 100, 0)->gameObject();
        GameObject* b = Element(row, "b", 40, 100, 1)->gameObject();
        // Called d because c is the current case; it is the child named "c" in the table.
        GameObject* d = Element(row, "c", 0, 50, 3)->gameObject();
        Layout();
        GameObject* children[3] = {a, b, d};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(Span(children[i]).first, c.expected[i].first, 0.02) << "x of " << i;
            EXPECT_NEAR(Span(children[i]).second, c.expected[i].second, 0.02) << "width of " << i;
        }
        EXPECT_NEAR(Rt(a)->size().y, 40, 1e-3) << "force-expanded height";
    }
}

TEST_F(LayoutGroupTest, NestedGroupsReportTheirSizesToTheirParent) {
    // A column of two rows; each row holds fixed-size children; the column fits its content.
    GameObject* column = Box("column", {10, 10});
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->padding = {4, 4, 6, 6};
    v->spacing = 8;
    v->childForceExpandHeight = false;
    v->childForceExpandWidth = false;
    // The column starts at 10 by 10, which none of its expected sizes match, so only the fitter
    // can have produced them.
    auto* fitter = column->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int r = 0; r < 2; ++r) {
        GameObject* row = MakeNode("row" + std::to_string(r), column);
        auto* h = row->AddComponent<HorizontalLayoutGroup>();
        h->spacing = 2;
        h->childForceExpandWidth = false;
        // The rows differ in both directions, three cells 20 high and then four cells 30 high, so
        // taking the wrong row's width or height shows in the column's size.
        for (int i = 0; i < 3 + r; ++i) {
            auto* e = Element(row, "cell", -1, 30, -1);
            e->SetPreferredHeight(20 + 10 * r);
        }
    }
    // A single pass has to be enough: the cells' sizes must have reached the rows, and the rows'
    // the column, before the fitter sizes it.
    Layout();
    // Widest row: 4 cells of 30 and 3 gaps of 2 = 126; heights 20 and 30 with a gap of 8.
    EXPECT_NEAR(Rt(column)->size().x, 4 + 126 + 4, 1e-3);
    EXPECT_NEAR(Rt(column)->size().y, 6 + 20 + 8 + 30 + 6, 1e-3);
    GameObject* second = column->GetChild(1);
    Vector2 c[4], p[4];
    Rt(second)->GetWorldCorners(c);
    Rt(column)->GetWorldCorners(p);
    EXPECT_NEAR(p[1].y - c[1].y, 6 + 20 + 8, 1e-3) << "the second row starts below the first";
}

TEST_F(LayoutGroupTest, IgnoredAndInactiveChildrenTakeNoPlace) {
    GameObject* row = Box("row", {300, 20});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->childForceExpandWidth = false;
    GameObject* a = Element(row, "a", -1, 50, -1)->gameObject();
    GameObject* hidden = Element(row, "hidden", -1, 50, -1)->gameObject();
    auto* ignored = Element(row, "ignored", -1, 50, -1);
    ignored->SetIgnoreLayout(true);
    GameObject* b = Element(row, "b", -1, 50, -1)->gameObject();
    // Being inactive and being ignored are separate ways out of a layout: the object named
    // "ignored" stays active.
    hidden->SetActive(false);
    Layout();
    EXPECT_NEAR(Span(a).first, 0, 1e-3);
    // Directly after a. Had either of the two between them kept its place, b would start at 100 or
    // beyond.
    EXPECT_NEAR(Span(b).first, 50, 1e-3);
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheUpperLeft) {
    GameObject* grid = Box("grid", {230, 200});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {50, 40};
    g->spacing = {10, 5};
    g->padding = {5, 5, 5, 5};
    std::vector<GameObject*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(MakeNode("cell", grid));
    Layout();
    // (230 - 10 + 10) / 60 = 3 full columns.
    struct Case {
        int index;
        float x, top;
    };
    // The column is index % 3 and the row index / 3, with a step of 60 across and 45 down. Cell 6
    // is in column 0 of row 2, so x is 5 and its top is 5 + 2 * 45 = 95.
    for (Case c : {Case{0, 5, 5}, Case{2, 125, 5}, Case{3, 5, 50}, Case{6, 5, 95}}) {
        Vector2 corners[4], parent[4];
        Rt(cells[c.index])->GetWorldCorners(corners);
        Rt(grid)->GetWorldCorners(parent);
        EXPECT_NEAR(corners[0].x - parent[0].x, c.x, 1e-3) << "cell " << c.index;
        EXPECT_NEAR(parent[1].y - corners[1].y, c.top, 1e-3) << "cell " << c.index;
        EXPECT_NEAR(Rt(cells[c.index])->size().x, 50, 1e-3);
    }
    // Seven cells in threes make three rows. The -5 takes off the gap after the last one, which
    // leaves 140.
    EXPECT_NEAR(g->preferredHeight(), 5 + 3 * 45 - 5 + 5, 1e-3);
}

TEST_F(LayoutGroupTest, FitterSizesALabelToItsText) {
    GameObject* label = Box("label", {10, 10});
    auto* text = label->AddComponent<Text>();
    text->text = "Hello";
    text->fontSize = 20;
    auto* fitter = label->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Layout();
    const float width = Rt(label)->size().x;
    // The limits are wide because the exact width depends on the font; the exact check is the one
    // against preferredWidth below.
    EXPECT_GT(width, 40);
    EXPECT_LT(width, 80);
    EXPECT_NEAR(width, text->preferredWidth(), 1e-3);
    text->text = "Hello, wider world";
    // A Step and not Layout(), since the point is that a frame notices the new text by itself.
    Step();
    EXPECT_GT(Rt(label)->size().x, width * 2) << "a new text refits the next frame";
}

TEST_F(LayoutGroupTest, BestFitPicksTheLargestSizeThatFits) {
    struct Case {
        const char* text;
        Vector2 box;
        // An upper bound, as the exact size depends on the font's metrics. What pins the choice
        // down is the second Prepare, which tries one size more.
        int expectedMax;  // the chosen size is at most this and fits
        float scale = 1;
        int minSize = 6;
        float lineSpacing = 1;
    };
    const Case cases[] = {
        {"Short", {400, 100}, 40},
        {"A label that has to shrink to stay in one small box", {200, 40}, 20},
        // A canvas scaled down: the box is 14.8 pixels high, a size's glyphs may be a fraction taller.
        {"Online", {120, 16}, 13, 0.925f, 10},
        // Two lines set close: both inside the box.
        {"Mountains, Settlers and Builders", {180, 46}, 20, 1, 6, 0.85f},
        // One long word: a size at which it is broken in two would fit the height, but a smaller one keeps it
        // whole on its line.
        {"Zusammenarbeit", {100, 70}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameObject* o = Box("fit", c.box);
        auto* t = o->AddComponent<Text>();
        t->text = c.text;
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = c.minSize;
        t->resizeTextMaxSize = 40;
        t->lineSpacing = c.lineSpacing;
        // The search runs on the box times the scale, so the resulting block is measured in scaled
        // pixels. No layout pass is needed, because the box is passed in.
        t->Prepare(Rt(o)->rect(), c.scale);
        const int size = t->fontSizeUsed();
        EXPECT_LE(size, c.expectedMax);
        EXPECT_FALSE(t->block().truncated) << "the chosen size fits";
        EXPECT_FALSE(t->block().brokeWord) << "with its words whole";
        EXPECT_FALSE(t->block().lines.empty()) << "and is drawn";
        // Compared with the scaled height: for "Online" that is 16 * 0.925 = 14.8. The 0.01 allows
        // for float rounding.
        EXPECT_LE(t->block().height, c.box.y * c.scale + 0.01f);
        // One size up would not fit (unless at the maximum).
        if (size < 40) {
            // An equal minimum and maximum leave no choice, so Prepare has to use size + 1. That
            // must fail in at least one way, by cut text, too much height or a broken word, or the
            // first search stopped too early.
            t->resizeTextMinSize = t->resizeTextMaxSize = size + 1;
            t->Prepare(Rt(o)->rect(), c.scale);
            EXPECT_TRUE(t->block().truncated || t->block().height > c.box.y * c.scale || t->block().brokeWord)
                << "size " << size + 1;
        }
    }
}

TEST_F(LayoutGroupTest, LayoutsRebuildOnlyWhenSomethingChanged) {
    GameObject* column = Box("column", {200, 300});
    column->AddComponent<VerticalLayoutGroup>();
    auto* label = MakeNode("label", column)->AddComponent<Text>();
    label->text = "one";
    auto* fixed = MakeNode("fixed", column)->AddComponent<Text>();
    fixed->text = "fixed";
    auto* element = fixed->gameObject()->AddComponent<LayoutElement>();
    // With a preferred width and height set here, the text on the same object no longer decides
    // how much room it asks for.
    element->SetPreferredWidth(100);
    element->SetPreferredHeight(30);
    Step();
    // The first Step does the initial layout and text drawing, so only the second can be quiet.
    Step();
    EXPECT_EQ(engine.ui().lastFrame().layoutsRebuilt, 0) << "a quiet frame";
    EXPECT_EQ(engine.ui().lastFrame().textsRasterised, 0);
    label->text = "two";
    // The counters describe one frame only, so exactly one Step may come between a change and its
    // check.
    Step();
    EXPECT_EQ(engine.ui().lastFrame().layoutsRebuilt, 1) << "a text change rebuilds its layout";
    EXPECT_EQ(engine.ui().lastFrame().textsRasterised, 1);
    fixed->text = "still fixed";
    Step();
    EXPECT_EQ(engine.ui().lastFrame().layoutsRebuilt, 0)
        << "a label with fixed layout sizes changes no layout";
    // The new text still has to be drawn, even though its layout stands.
    EXPECT_EQ(engine.ui().lastFrame().textsRasterised, 1);
    Rt(column)->SetSizeDelta({250, 300});
    Step();
    EXPECT_EQ(engine.ui().lastFrame().layoutsRebuilt, 1);
    GameObject* loose = Box("loose", {20, 20});
    // Takes in the creation of the box, so that the counter checked below reflects only the move.
    Step();
    Rt(loose)->SetAnchoredPosition({30, 0});
    Step();
    EXPECT_EQ(engine.ui().lastFrame().layoutsRebuilt, 0) << "moving an element outside any layout";
}

// A text too long for its box shrinks to its floor, which each language's minimum of fonts.json scales:
// the map descriptions' 16 becomes 18 in Japanese and Chinese, a small label's 10 becomes 11.
TEST_F(LayoutGroupTest, BestFitStopsAtTheLanguagesMinimum) {
    FontLibrary& fonts = UISystem::Current()->fonts();
    // Reads the game's own font settings, so a changed minimum in fonts.json has to be matched in
    // the table below.
    ASSERT_TRUE(fonts.LoadConfig(std::string(GAME_ASSETS_DIR) + "/fonts/fonts.json"));
    struct Case {
        const char* language;
        int floor, expected;
    };
    const Case cases[] = {{"English", 16, 16},
                          {"Japanese", 16, 18},
                          {"Chinese-Simplified", 16, 18},
                          {"Chinese-Traditional", 16, 18},
                          {"Korean", 16, 16},
                          {"German", 10, 10},
                          {"Japanese", 10, 11}};
    GameObject* o = Box("fit", {120, 20});
    auto* t = o->AddComponent<Text>();
    // Far too much for a box of 120 by 20 at any size from the floor to 40, so the search always
    // ends at the floor.
    t->text = std::string(400, 'W');
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.floor));
        ASSERT_TRUE(fonts.UseLanguage(c.language));
        t->resizeTextMinSize = c.floor;
        // Asked before Prepare, so the scaled floor follows from the language and the minimum size
        // and does not wait for a layout.
        EXPECT_EQ(t->effectiveMinSize(), c.expected);
        t->Prepare(Rt(o)->rect(), 1);
        EXPECT_EQ(t->fontSizeUsed(), c.expected);
    }
    // A change of language alone lays the label out again.
    ASSERT_TRUE(fonts.UseLanguage("English"));
    // Text, box and minimum are as the last case left them, so only the language differs. Prepare
    // has to notice that and return true, and the floor of 10, raised to 11 for Japanese, is 10
    // again.
    EXPECT_TRUE(t->Prepare(Rt(o)->rect(), 1));
    EXPECT_EQ(t->fontSizeUsed(), 10);
}

}  // namespace
