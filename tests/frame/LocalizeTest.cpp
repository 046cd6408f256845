/*
 * Checks that labels take their text from the current localization table, and that a picture with
 * a label gets its size and text from a definition. The fixture installs a small shared table,
 * tests swap it to stand for a change of language, and the destructor clears it. Localize looks up
 * its text at its first frame, when enabled again after that, and when a key is set, so the order
 * of swapping, stepping and enabling matters.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UiFixture.h"
#include "frame/ImageWithLabel.h"
#include "frame/Localize.h"
#include "rules/LocalizationTable.h"

namespace {

class LocalizeTest : public UiTest {
  protected:
    LocalizeTest() {
        SetTexts({{"Loading", "Wczytywanie"}, {"A", "Pierwszy"}, {"B", "Drugi"}, {"Blank", ""}});
    }
    // The current table is global, so it is cleared to keep one test's texts out of the next.
    ~LocalizeTest() override { LocalizationTable::SetCurrent(nullptr); }

    // Replaces the whole table rather than merging, so keys left out of the new map are gone.
    static void SetTexts(std::map<std::string, std::string> texts) {
        LocalizationTable::SetCurrent(std::make_shared<DictionaryLocalizationTable>(std::move(texts)));
    }
    engine::ui::Text* MakeLabel(const std::string& text) {
        auto* label = MakeNode("Label", MakeCanvas())->AddComponent<engine::ui::Text>();
        label->text = text;
        return label;
    }
    static std::shared_ptr<engine::Sprite> Picture(float w, float h, float pixelsPerUnit) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = "picture";
        sprite->rect = engine::Rect(0, 0, w, h);
        sprite->pixelsPerUnit = pixelsPerUnit;
        return sprite;
    }
};

TEST_F(LocalizeTest, ALabelWithoutKeyLocalisesItsOwnTextAtItsFirstFrameAndKeepsItAsKey) {
    engine::ui::Text* label = MakeLabel("Loading");
    auto* localize = label->gameObject()->AddComponent<Localize>();
    EXPECT_EQ(label->text, "Loading");  // the first enabling comes before the first frame and does nothing
    Step();
    EXPECT_TRUE(localize->mStarted);
    EXPECT_EQ(label->text, "Wczytywanie");
    // The key keeps the original text, not the translation, so a lookup in the next table still
    // finds Loading.
    EXPECT_EQ(localize->key, "Loading");

    SetTexts({{"Loading", "Chargement"}});
    // After the start, switching the object off and on is enough for a new lookup; no frame is
    // stepped here.
    label->gameObject()->SetActive(false);
    label->gameObject()->SetActive(true);
    EXPECT_EQ(label->text, "Chargement");
}

TEST_F(LocalizeTest, SetKeyLooksUpAgainAndAnEmptyTextLeavesTheLabel) {
    engine::ui::Text* label = MakeLabel("");
    auto* localize = label->gameObject()->AddComponent<Localize>();
    localize->SetKey("A");
    EXPECT_EQ(label->text, "Pierwszy");
    SetTexts({{"A", "Premier"}, {"Blank", ""}});
    // Setting the same key again still triggers a lookup, which brings in the text of the swapped
    // table.
    localize->SetKey("A");
    EXPECT_EQ(label->text, "Premier");
    // Blank is in the table but has an empty text, so the label keeps Premier.
    localize->SetKey("Blank");
    EXPECT_EQ(label->text, "Premier");
}

TEST_F(LocalizeTest, WithoutLabelNothingHappens) {
    engine::GameObject* o = MakeNode("Bare", MakeCanvas());
    auto* localize = o->AddComponent<Localize>();
    // The key is stored even though there is no label to write to.
    localize->SetKey("A");
    Step();
    EXPECT_EQ(localize->key, "A");
}

TEST_F(LocalizeTest, ImageWithLabelSizesThePictureForTheCanvasScaler) {
    struct Case {
        float pixelsPerUnit;
        bool custom;
        engine::Vector2 expected;
    };
    // The size is the sprite's pixels times the scaler's 100 over the sprite's pixels per unit:
    // 128 x 64 at 200 gives 64 x 32. With custom dimensions the preset 10 x 20 stays.
    for (const Case& c :
         {Case{100, false, {128, 64}}, Case{200, false, {64, 32}}, Case{100, true, {10, 20}}}) {
        engine::GameObject* canvas = MakeCanvas();
        canvas->AddComponent<engine::ui::CanvasScaler>()->referencePixelsPerUnit = 100;
        engine::GameObject* row = MakeNode("Row", canvas);
        auto* view = row->AddComponent<ImageWithLabel>();
        view->image = MakeImage("Image", row, {0, 0}, {10, 10});
        view->imageLayoutElement = view->image->gameObject()->AddComponent<engine::ui::LayoutElement>();
        view->label = MakeNode("Text", row)->AddComponent<engine::ui::Text>();
        view->customImageDimensions = c.custom;
        view->imageSize = {10, 20};

        view->Setup(SpriteLocalizationDefinitionsPair(Picture(128, 64, c.pixelsPerUnit),
                                                      std::optional<std::vector<std::string>>({"A", "B"})));
        // Each text is followed by a space, so the joined label ends with one.
        EXPECT_EQ(view->label->text, "Pierwszy Drugi ");
        EXPECT_EQ(view->image->sprite(), view->ImageSprite());
        EXPECT_FLOAT_EQ(view->imageSize.x, c.expected.x) << c.pixelsPerUnit << " " << c.custom;
        EXPECT_FLOAT_EQ(view->imageSize.y, c.expected.y);
        EXPECT_FLOAT_EQ(view->imageLayoutElement->minWidth(), c.expected.x);
        EXPECT_FLOAT_EQ(view->imageLayoutElement->preferredWidth(), c.expected.x);
        EXPECT_FLOAT_EQ(view->imageLayoutElement->minHeight(), c.expected.y);
        EXPECT_FLOAT_EQ(view->imageLayoutElement->preferredHeight(), c.expected.y);
    }
}

TEST_F(LocalizeTest, ImageWithLabelWithoutPictureOrElementSkipsWhatIsMissing) {
    engine::GameObject* row = MakeNode("Row", MakeCanvas());
    auto* view = row->AddComponent<ImageWithLabel>();
    view->image = MakeImage("Image", row, {0, 0}, {10, 10});
    view->imageLayoutElement = view->image->gameObject()->AddComponent<engine::ui::LayoutElement>();
    view->imageSize = {5, 5};
    // Without a sprite the size becomes zero, replacing the preset 5 x 5, and the layout element
    // follows it.
    view->Setup(SpriteLocalizationDefinitionsPair(nullptr, "A"));
    EXPECT_FLOAT_EQ(view->imageSize.x, 0);
    EXPECT_FLOAT_EQ(view->imageLayoutElement->preferredHeight(), 0);

    view->imageLayoutElement = nullptr;
    view->label = nullptr;
    view->SetImageSprite(Picture(8, 8, 100));  // no label, no element: only the picture changes
    EXPECT_EQ(view->image->sprite()->name, "picture");
    EXPECT_FLOAT_EQ(view->imageSize.x, 0);
}

}  // namespace
