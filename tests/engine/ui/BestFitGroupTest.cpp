#include <gtest/gtest.h>

#include <string>

#include "engine/ui/BestFitGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

using engine::ui::BestFitGroup;
using engine::ui::Text;

namespace {

class BestFitGroupTest : public UiTest {
  protected:
    Text* Label(engine::GameObject* parent, const std::string& name, const std::string& content, float x) {
        auto* text = MakeNode(name, parent)->AddComponent<Text>();
        Rt(text)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {150, 30});
        text->text = content;
        text->fontSize = 28;
        text->resizeTextForBestFit = true;
        text->resizeTextMinSize = 8;
        text->resizeTextMaxSize = 28;
        text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
        return text;
    }
};

// Three labels side by side take the size of the one that needs the smallest; when that one's text
// turns short they all grow back to the next smallest fit.
TEST_F(BestFitGroupTest, SiblingsShareTheSmallestFitAndGrowBackWhenItChanges) {
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* panel = MakeNode("panel", canvas);
    Rt(panel)->SetSizeDelta({600, 60});
    Text* shortOne = Label(panel, "short", "Short", -200);
    Text* longOne = Label(panel, "long", "A much longer label", 0);
    Text* middle = Label(panel, "middle", "Medium label", 200);
    // The same texts alone, out of the group: what each fits at by itself.
    Text* longAlone = Label(canvas, "longAlone", "A much longer label", 0);
    Text* middleAlone = Label(canvas, "middleAlone", "Medium label", 0);
    auto* group = panel->AddComponent<BestFitGroup>();
    for (Text* t : {shortOne, longOne, middle}) group->Add(t);

    Step(4);
    ASSERT_LT(longAlone->fontSizeUsed(), middleAlone->fontSizeUsed()) << "the fixture needs different fits";
    ASSERT_LT(middleAlone->fontSizeUsed(), 28);
    for (const Text* t : {shortOne, longOne, middle})
        EXPECT_EQ(t->fontSizeUsed(), longAlone->fontSizeUsed()) << t->text;

    longOne->text = "Tiny";
    Step(4);
    for (const Text* t : {shortOne, longOne, middle})
        EXPECT_EQ(t->fontSizeUsed(), middleAlone->fontSizeUsed()) << t->text;
}

}  // namespace
