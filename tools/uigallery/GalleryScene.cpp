/*
 * Builds the gallery page as a tree of game objects: a canvas with a ground, a title line and
 * three cards side by side. Each card function makes its panel, gives it a vertical layout and
 * appends children from top to bottom, so the order of calls is the order on screen. Sized gives
 * objects in a row or column their size, while Stretch fits a child to a plain panel. Panel picks
 * the image type from the sprite, so an image that needs another type sets it after that call.
 */
#include "tools/uigallery/GalleryScene.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FlatShapes.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "rules/GlobalConsts.h"
#include "rules/Language.h"
#include "tools/uigallery/GalleryParts.h"

namespace uigallery {

using namespace engine;
using namespace engine::ui;
using namespace uigallery::parts;

namespace {

constexpr Color kGreen = Color::FromBytes(129, 199, 132);

// The sprites the cards share, created by the member initializers. The ring's 140 matches the
// 140-unit gauge track in WidgetsCard, so change both together.
struct Art {
    std::shared_ptr<Sprite> panel = RoundedPanel(14);
    std::shared_ptr<Sprite> small = RoundedPanel(8);
    std::shared_ptr<Sprite> ring = Ring(140, 14);
    std::shared_ptr<Sprite> disc = Disc(32);
};

// Narrows the top edge: the keystone look of a card leaning back.
class KeystoneTilt : public MeshModifier {
  public:
    // Width of the top edge as a share of the bottom one: 1 leaves the mesh as it is, 0 pulls the
    // top to a point.
    float topScale = 0.8f;
    void ModifyMesh(std::vector<UIVertex>& triangles) override {
        if (triangles.empty()) return;
        float minY = triangles[0].position.y, maxY = minY, minX = triangles[0].position.x, maxX = minX;
        for (const UIVertex& v : triangles) {
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
        }
        // The bounds span the whole mesh, not one quad, so the pieces of a sliced image lean
        // together and their shared corners still meet.
        const float cx = (minX + maxX) / 2, h = maxY - minY;
        for (UIVertex& v : triangles) {
            // t runs from 0 at the lowest vertex to 1 at the highest. With topScale 0.8 and a mesh
            // 100 wide around cx = 50, a top vertex at x = 100 moves to 50 + 50 * 0.8 = 90, one at
            // half height to 95, and a bottom one stays. A flat mesh takes t = 0, which avoids
            // dividing by zero and leaves it unchanged.
            const float t = h > 0 ? (v.position.y - minY) / h : 0;
            v.position.x = cx + (v.position.x - cx) * (1 + (topScale - 1) * t);
        }
    }
};

// Turns a card into a vertical stack. Forced expansion is off so that spare height does not
// stretch the children past what Sized gives them.
VerticalLayoutGroup* Column(Image* card, float spacing) {
    auto* v = card->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->padding = {18, 18, 16, 18};
    v->spacing = spacing;
    v->childForceExpandHeight = false;
    return v;
}

// A strip of fixed height for use inside a vertical layout. Widths are not forced, so the children
// bring their own: a preferred width stays fixed, and flexible ones share the rest.
GameObject* Row(const std::string& name, GameObject* parent, float height, float spacing) {
    GameObject* row = Node(name, parent);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = spacing;
    h->childForceExpandWidth = false;
    h->childForceExpandHeight = false;
    h->childAlignment = TextAnchor::MiddleLeft;
    Sized(row, height);
    return row;
}

void Header(GameObject* column, const std::string& title) {
    Text* t = Label(title, column, title, 22, kInk);
    t->fontStyle = FontStyle::Bold;
    Sized(t->gameObject(), 34);
}

void LanguagesCard(GameObject* parent, const Art& art) {
    Image* card = Panel("Languages", parent, art.panel, kCard);
    // Preferred width 0 keeps the length of the texts out of the sum, so the cards share the row
    // by flexible weight: 1.2 here, 0.5 for the text card, 1.1 for the widgets. Sized hands the
    // height on even when it is -1, while a negative width is skipped.
    Sized(card->gameObject(), -1, 1.2f, 0)->SetMinWidth(300);
    Column(card, 4);
    Header(card->gameObject(), "Languages");
    // Relies on the Language values 1 to 12 being the ones to list. Twelve rows of 38 with gaps of
    // 4 take 12 * 38 + 11 * 4 = 500 units.
    for (int i = 1; i <= 12; ++i) {
        const auto language = static_cast<Language>(i);
        GameObject* row = Row("Language " + std::to_string(i), card->gameObject(), 38, 12);
        Image* dot = Panel("Dot", row, art.disc, i % 2 == 0 ? kAccent : kWarm);
        // Panel chose Sliced because there is a sprite; Simple scales the disc as a whole down to
        // 12 x 12.
        dot->type = Image::Type::Simple;
        Sized(dot->gameObject(), 12, -1, 12);
        Text* native = Label("Native", row, GlobalConsts::GetLanguageName(language), 21, kInk);
        native->horizontalOverflow = HorizontalWrapMode::Overflow;
        Sized(native->gameObject(), 38, 1);
        Text* english = Label("English", row, GlobalConsts::GetEnglishLanguageName(language), 14, kMuted,
                              TextAnchor::MiddleRight);
        Sized(english->gameObject(), 38, -1, 130)->SetMinWidth(130);
        english->horizontalOverflow = HorizontalWrapMode::Overflow;
    }
}

void TextCard(GameObject* parent, const Art& art) {
    Image* card = Panel("Text", parent, art.panel, kCard);
    Sized(card->gameObject(), -1, 0.5f, 0);
    Column(card, 10);
    Header(card->gameObject(), "Text");
    GameObject* c = card->gameObject();
    Label("Wrapped", c,
          "Labels wrap at spaces and keep their alignment; each one is drawn at the size it shows "
          "on screen, so it stays sharp at every scale.",
          16, kInk, TextAnchor::UpperLeft);
    Label("CJK", c,
          "日本語の文章は文字と文字の間で改行されます。한국어 문장은 띄어쓰기에서 줄이 바뀝니다. "
          "中文句子在字之间换行。",
          16, kInk, TextAnchor::UpperLeft);
    Label("Rich", c, "Rich text: <b>bold words</b> and <b>太字</b> beside regular ones.", 16, kInk);

    // Two equal boxes show two answers to too much text: the first lowers its font size from 30
    // towards 8 until the text fits, the second keeps size 14 and drops lines.
    GameObject* fitRow = Row("Best fit row", c, 56, 10);
    Image* fitBox = Panel("Best fit box", fitRow, art.small, kInset);
    Sized(fitBox->gameObject(), 56, 1);
    Text* fit = Label("Best fit", fitBox->gameObject(), "Best fit shrinks a long label into its box", 30,
                      kWarm, TextAnchor::MiddleCenter);
    fit->resizeTextForBestFit = true;
    fit->resizeTextMinSize = 8;
    fit->resizeTextMaxSize = 30;
    fit->GetComponent<RectTransform>()->Stretch(8, 4, 8, 4);
    Image* cutBox = Panel("Truncated box", fitRow, art.small, kInset);
    Sized(cutBox->gameObject(), 56, 1);
    Text* cut = Label("Truncated", cutBox->gameObject(),
                      "Lines that do not fit in the box are left out: one, two, three, four, five, six", 14,
                      kMuted, TextAnchor::UpperLeft);
    cut->GetComponent<RectTransform>()->Stretch(8, 4, 8, 4);

    Text* gridTitle = Label("Alignments", c, "Nine alignments", 14, kMuted);
    Sized(gridTitle->gameObject(), 20);
    GameObject* grid = Node("Alignment grid", c);
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {104, 46};
    g->spacing = {8, 8};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    g->childAlignment = TextAnchor::UpperCenter;
    // Follows from the cells: three rows of 46 and two gaps of 8 make 3 * 46 + 2 * 8 = 154. A
    // change to the cell height, the spacing or the number of rows has to change this too.
    Sized(grid, 154);
    // Must stay in the numeric order of TextAnchor, row by row from the upper left, because the
    // index is cast to the enum below. Index 4 is the centre, picked out in the accent colour.
    const char* names[9] = {"↖ Aa", "↑ Aa", "Aa ↗", "← Aa", "Aa", "Aa →", "↙ Aa", "↓ Aa", "Aa ↘"};
    for (int i = 0; i < 9; ++i) {
        Image* cell = Panel("Cell " + std::to_string(i), grid, art.small, kInset);
        Text* t = Label("Aligned", cell->gameObject(), names[i], 14, i == 4 ? kAccent : kInk,
                        static_cast<TextAnchor>(i));
        t->GetComponent<RectTransform>()->Stretch(8, 4, 8, 4);
    }
}

// The face image carries the Button, and the caption lies over it as a child. No targetGraphic is
// set here, though WidgetsCard tints through it, so the Button has to find its graphic by itself.
Button* MakeButton(GameObject* parent, const Art& art, const std::string& caption, Color color) {
    Image* face = Panel("Button " + caption, parent, art.small, color);
    auto* button = face->gameObject()->AddComponent<Button>();
    Text* t = Label("Caption", face->gameObject(), caption, 13, kGround, TextAnchor::MiddleCenter);
    t->fontStyle = FontStyle::Bold;
    t->GetComponent<RectTransform>()->Stretch();
    Sized(face->gameObject(), 44, 1);
    return button;
}

void WidgetsCard(GameObject* parent, const Art& art) {
    Image* card = Panel("Widgets", parent, art.panel, kCard);
    Sized(card->gameObject(), -1, 1.1f, 0)->SetMinWidth(300);
    Column(card, 12);
    Header(card->gameObject(), "Widgets");
    GameObject* c = card->gameObject();

    Text* statesTitle = Label("States", c, "Button states", 14, kMuted);
    Sized(statesTitle->gameObject(), 18);
    GameObject* buttons = Row("Buttons", c, 44, 8);
    const char* captions[4] = {"Normal", "Hover", "Pressed", "Off"};
    // Read in step with captions, so both arrays must keep the same order.
    const Button::State states[4] = {Button::State::Normal, Button::State::Highlighted,
                                     Button::State::Pressed, Button::State::Disabled};
    for (int i = 0; i < 4; ++i) {
        Button* b = MakeButton(buttons, art, captions[i], kAccent);
        b->colors.highlightedColor = Color::FromBytes(200, 236, 255);
        b->colors.pressedColor = Color::FromBytes(150, 170, 190);
        b->colors.disabledColor = Color::FromBytes(120, 130, 140).WithAlpha(0.5f);
        if (states[i] == Button::State::Disabled) b->SetInteractable(false);
        // The gallery shows each state at rest; the tint is what the state would give.
        b->transition = Button::Transition::None;
        // Comes last because StateColor reads the colours set above. Normal has no colour set here
        // and keeps the Button's default.
        b->targetGraphic->SetTint(Button::StateColor(b->colors, states[i]));
    }

    GameObject* gauges = Row("Gauges", c, 150, 18);
    Image* track = Panel("Gauge track", gauges, art.ring, kInset);
    track->type = Image::Type::Simple;
    Sized(track->gameObject(), 140, -1, 140);
    Image* gauge = Panel("Radial gauge", track->gameObject(), art.ring, kGreen);
    gauge->type = Image::Type::Filled;
    gauge->fillMethod = Image::FillMethod::Radial360;
    gauge->fillOrigin = Image::Top;
    // 0.3 of a full turn is 108 degrees, clockwise or not, measured from the top. The label in the
    // middle is written out by hand, so the two have to change together.
    gauge->SetFillAmount(0.3f);
    gauge->GetComponent<RectTransform>()->Stretch();
    Text* percent = Label("Gauge value", track->gameObject(), "30 %", 26, kInk, TextAnchor::MiddleCenter);
    percent->fontStyle = FontStyle::Bold;
    percent->GetComponent<RectTransform>()->Stretch();

    GameObject* bars = Node("Bars", gauges);
    auto* barsColumn = bars->AddComponent<VerticalLayoutGroup>();
    barsColumn->spacing = 8;
    barsColumn->childForceExpandHeight = false;
    barsColumn->childAlignment = TextAnchor::MiddleLeft;
    // Two labels of 18, two bars of 20 and three gaps of 8 make 100 units, which the alignment
    // centres in these 140.
    Sized(bars, 140, 1);
    for (auto [label, amount, color] :
         {std::tuple{"Horizontal 65 %", 0.65f, kAccent}, std::tuple{"Horizontal 40 %", 0.4f, kWarm}}) {
        Text* t = Label("Bar label", bars, label, 14, kMuted);
        t->horizontalOverflow = HorizontalWrapMode::Overflow;
        Sized(t->gameObject(), 18);
        Image* back = Panel("Bar back", bars, art.small, kInset);
        Sized(back->gameObject(), 20);
        Image* fill = Panel("Bar fill", back->gameObject(), nullptr, color);
        // Without a sprite Panel made this Simple, so the type is set afterwards. The amount is a
        // share of the rectangle left inside the insets, not of the whole back.
        fill->type = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Horizontal;
        fill->fillOrigin = Image::Left;
        fill->SetFillAmount(amount);
        fill->GetComponent<RectTransform>()->Stretch(4, 6, 4, 6);
    }

    Text* slicedTitle = Label("Sliced title", c, "Nine-slice panels", 14, kMuted);
    Sized(slicedTitle->gameObject(), 18);
    GameObject* sliced = Row("Sliced", c, 90, 10);
    for (auto [w, color] : {std::pair{60.0f, kAccent}, std::pair{150.0f, kWarm}, std::pair{90.0f, kGreen}}) {
        Image* p = Panel("Sliced panel", sliced, art.panel, color);
        Sized(p->gameObject(), 90, -1, w);
    }

    GameObject* extras = Row("Extras", c, 86, 12);
    Image* tilted = Panel("Keystone card", extras, art.small, kAccent);
    // Bends the mesh of the card's image; the label is a child object with a mesh of its own and
    // stays straight.
    tilted->gameObject()->AddComponent<KeystoneTilt>();
    Sized(tilted->gameObject(), 86, 1);
    Text* tiltText =
        Label("Keystone text", tilted->gameObject(), "Mesh modifier", 15, kGround, TextAnchor::MiddleCenter);
    tiltText->fontStyle = FontStyle::Bold;
    tiltText->GetComponent<RectTransform>()->Stretch();
    Image* faded = Panel("Faded card", extras, art.small, kWarm);
    Sized(faded->gameObject(), 86, 1);
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Text* fadedText =
        Label("Faded text", faded->gameObject(), "Group alpha 50 %", 15, kGround, TextAnchor::MiddleCenter);
    fadedText->fontStyle = FontStyle::Bold;
    fadedText->GetComponent<RectTransform>()->Stretch();
}

}  // namespace

GameObject* BuildGallery() {
    // Created on the first call and kept until the program ends. main builds this page under more
    // than one Engine in turn, so nothing in Art may depend on a particular one.
    static const Art art;
    // A root object of its own, not a child of the canvas, so the returned pointer does not lead
    // to it.
    GameObject* eventSystem = GameObject::Create("EventSystem");
    eventSystem->AddComponent<EventSystem>();

    GameObject* canvasObject = GameObject::Create("Gallery Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    // Weighs both directions equally: at 1024 x 768 the width asks for a scale of 0.8 and the
    // height for about 1.07, and the result lies between them.
    scaler->matchWidthOrHeight = 0.5f;

    // Created before its siblings so that it is drawn behind them, and closed to raycasts so that
    // the backdrop takes no pointer hits.
    Image* ground = Panel("Ground", canvasObject, nullptr, kGround);
    ground->type = Image::Type::Simple;
    ground->raycastTarget = false;
    ground->GetComponent<RectTransform>()->Stretch();

    Text* title = Label("Title", canvasObject, "Interface gallery", 28, kInk);
    title->fontStyle = FontStyle::Bold;
    title->GetComponent<RectTransform>()->Place({0, 1}, {0, 1}, {24, -14}, {600, 44});
    Text* subtitle =
        Label("Subtitle", canvasObject, "Canvas 1280 × 720 reference, width and height matched half and half",
              15, kMuted, TextAnchor::MiddleRight);
    subtitle->GetComponent<RectTransform>()->Place({1, 1}, {1, 1}, {-24, -14}, {640, 44});

    GameObject* columns = Node("Columns", canvasObject);
    // The 70 clears the title line, which ends 14 + 44 = 58 units below the top edge.
    columns->GetComponent<RectTransform>()->Stretch(20, 20, 20, 70);
    auto* h = columns->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 16;
    h->childForceExpandWidth = false;
    LanguagesCard(columns, art);
    TextCard(columns, art);
    WidgetsCard(columns, art);
    return canvasObject;
}

}  // namespace uigallery
