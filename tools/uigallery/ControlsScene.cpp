/*
 * Builds a page of working UI controls in three cards: a scroll view, text fields, and choices
 * with toggles, a slider and a drop-down. BuildControls makes the event system and the canvas,
 * then calls one function per card; these share small helpers that create the objects and attach
 * the control once its parts exist. A flag passed down to each card puts some controls in mid-use,
 * such as scrolled, selected, composing or open. Because that happens during building, before any
 * frame has run, layout is forced first where a control is activated or opened.
 */
#include "tools/uigallery/ControlsScene.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FlatShapes.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tools/uigallery/GalleryParts.h"

namespace uigallery {

using namespace engine;
using namespace engine::ui;
using parts::kAccent;
using parts::kCard;
using parts::kGround;
using parts::kInk;
using parts::kInset;
using parts::kMuted;
using parts::kWarm;
using parts::Node;
using parts::Panel;
using parts::Sized;

namespace {

// Fields are light on a dark page, so their text and caret need an ink of their own.
constexpr Color kPaper = Color::FromBytes(245, 247, 250);
constexpr Color kDarkInk = Color::FromBytes(30, 36, 44);

// Sprites shared by the whole page: the large panel for cards, the small one for boxes, tracks,
// fields and rows, and the disc for round toggles and the slider handle.
struct Art {
    std::shared_ptr<Sprite> panel = RoundedPanel(14);
    std::shared_ptr<Sprite> small = RoundedPanel(6);
    std::shared_ptr<Sprite> disc = Disc(32);
};

// The controls page's labels let clicks through to the control beneath.
Text* Label(const std::string& name, GameObject* parent, const std::string& text, int size, Color color,
            TextAnchor alignment = TextAnchor::MiddleLeft) {
    // The parts:: prefix is needed: without it the call could resolve to this function and
    // recurse.
    Text* label = parts::Label(name, parent, text, size, color, alignment);
    label->raycastTarget = false;
    return label;
}

// Returns the card's object, whose vertical group stacks whatever the caller adds, in call order.
// The flexible value weighs the card against its neighbours: 1 for fields and choices, 0.8 for the
// scroll view.
GameObject* Card(const std::string& title, GameObject* parent, const Art& art, float flexible) {
    Image* card = Panel(title, parent, art.panel, kCard);
    // Three cards at the minimum of 300 with two gaps of 16 need 932 units, which fits the 1240
    // left between the page's side margins at the reference size.
    Sized(card->gameObject(), -1, flexible, 0)->SetMinWidth(300);
    auto* v = card->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->padding = {18, 18, 16, 18};
    v->spacing = 10;
    v->childForceExpandHeight = false;
    Text* t = Label("Title", card->gameObject(), title, 22, kInk);
    t->fontStyle = FontStyle::Bold;
    Sized(t->gameObject(), 34);
    return card->gameObject();
}

void Caption(GameObject* parent, const std::string& text) {
    Text* t = Label("Caption", parent, text, 14, kMuted);
    Sized(t->gameObject(), 18);
}

// A horizontal strip whose children keep their own sizes and sit left, centred on its height.
GameObject* Row(const std::string& name, GameObject* parent, float height) {
    GameObject* row = Node(name, parent);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childForceExpandWidth = false;
    h->childForceExpandHeight = false;
    h->childAlignment = TextAnchor::MiddleLeft;
    Sized(row, height);
    return row;
}

// The toggle sits on the box, not on the row, and the caption lets clicks through, so the box is
// what gets clicked. Round boxes mark options of a group, square ones independent switches; a null
// group leaves the toggle on its own.
Toggle* MakeToggle(GameObject* parent, const Art& art, const std::string& caption, bool round, bool on,
                   ToggleGroup* group) {
    GameObject* row = Row("Toggle " + caption, parent, 30);
    Image* box = Panel("Box", row, round ? art.disc : art.small, kInset);
    // The disc is drawn as one whole picture rather than sliced like the panels.
    if (round) box->type = Image::Type::Simple;
    Sized(box->gameObject(), 26, -1, 26);
    Image* check = Panel("Check", box->gameObject(), round ? art.disc : art.small, kAccent);
    if (round) check->type = Image::Type::Simple;
    check->raycastTarget = false;
    // An inset of 6 on each side leaves a 14 unit mark inside the 26 unit box.
    check->GetComponent<RectTransform>()->Stretch(6, 6, 6, 6);
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    // The mark and the group are set before the state, so the first state already has a graphic to
    // show and a group to belong to.
    toggle->graphic = check;
    toggle->SetGroup(group);
    toggle->SetIsOn(on, false);
    Text* t = Label("Label", row, caption, 16, kInk);
    Sized(t->gameObject(), 30, 1);
    return toggle;
}

// The field component goes on the background, and both labels let clicks through, so a click
// anywhere on the paper reaches it.
InputField* MakeField(GameObject* parent, const Art& art, const std::string& name, const std::string& hint,
                      float height, InputField::LineType line) {
    Image* back = Panel(name, parent, art.small, kPaper);
    Sized(back->gameObject(), height);
    Text* text =
        Label("Text", back->gameObject(), "", 17, kDarkInk,
              line == InputField::LineType::SingleLine ? TextAnchor::MiddleLeft : TextAnchor::UpperLeft);
    text->GetComponent<RectTransform>()->Stretch(10, 6, 10, 6);
    // Uses the same insets, size and alignment as the text, so typed words start where the hint
    // stood.
    Text* place = Label("Placeholder", back->gameObject(), hint, 17, kMuted, text->alignment);
    place->fontStyle = FontStyle::Normal;
    place->GetComponent<RectTransform>()->Stretch(10, 6, 10, 6);
    auto* field = back->gameObject()->AddComponent<InputField>();
    field->textComponent = text;
    field->placeholder = place;
    field->SetLineType(line);
    field->caretColor = kDarkInk;
    return field;
}

void ChoicesCard(GameObject* parent, const Art& art, bool shown) {
    GameObject* c = Card("Choices", parent, art, 1);
    Caption(c, "Toggles");
    MakeToggle(c, art, "Sound effects", false, true, nullptr);
    MakeToggle(c, art, "Vibration", false, false, nullptr);
    Caption(c, "Toggle group (one of three)");
    // The group lives on the card itself, and only "Normal" starts on, so the group opens with
    // exactly one choice made.
    auto* group = c->AddComponent<ToggleGroup>();
    MakeToggle(c, art, "Easy", true, false, group);
    MakeToggle(c, art, "Normal", true, true, group);
    MakeToggle(c, art, "Hard", true, false, group);

    Caption(c, "Slider at 30 %");
    Image* track = Panel("Slider", c, art.small, kInset);
    Sized(track->gameObject(), 24);
    // Insets of 8 above and below turn the 24 unit track into a bar 8 units high. The handle area
    // has the same side insets of 4, so fill and handle travel the same length.
    GameObject* fillArea = Node("Fill area", track->gameObject());
    fillArea->GetComponent<RectTransform>()->Stretch(4, 8, 4, 8);
    Image* fill = Panel("Fill", fillArea, art.small, kAccent);
    fill->raycastTarget = false;
    fill->GetComponent<RectTransform>()->Stretch();
    GameObject* handleArea = Node("Handle area", track->gameObject());
    handleArea->GetComponent<RectTransform>()->Stretch(4, 0, 4, 0);
    Image* handle = Panel("Handle", handleArea, art.disc, kInk);
    handle->type = Image::Type::Simple;
    handle->raycastTarget = false;
    handle->GetComponent<RectTransform>()->SetSizeDelta({24, 0});
    // Placed on the track, with fill and handle letting clicks through, so a press on any of them
    // reaches the slider. Both parts are assigned before the value is set, so they are there to
    // follow it.
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->SetRange(0, 100);
    slider->SetValue(30);
    // The starting text is written by hand, because the subscription is made after SetValue; keep
    // it equal to the value above.
    Text* value = Label("Slider value", c, "30", 14, kMuted, TextAnchor::MiddleRight);
    Sized(value->gameObject(), 18);
    // The cast drops the fraction, so 42.9 shows as 42. The lambda holds a plain pointer, so the
    // label must live as long as the slider can report changes.
    slider->onValueChanged.Subscribe([value](float v) { value->text = std::to_string(static_cast<int>(v)); });

    Caption(c, "Drop-down");
    Image* box = Panel("Dropdown", c, art.small, kInset);
    Sized(box->gameObject(), 36);
    Text* caption = Label("Caption", box->gameObject(), "", 16, kInk);
    // The right inset of 30 keeps a long caption clear of the arrow.
    caption->GetComponent<RectTransform>()->Stretch(12, 0, 30, 0);
    Text* arrow = Label("Arrow", box->gameObject(), "▾", 16, kMuted, TextAnchor::MiddleRight);
    arrow->GetComponent<RectTransform>()->Stretch(0, 0, 10, 0);
    auto* dropdown = box->gameObject()->AddComponent<Dropdown>();
    dropdown->captionText = caption;
    dropdown->options = {{"Three players", nullptr}, {"Four players", nullptr}, {"Five players", nullptr}};
    dropdown->fontSize = 16;
    dropdown->itemHeight = 30;
    dropdown->listColor = kCard;
    dropdown->itemColor = kInset;
    dropdown->chosenColor = Color::FromBytes(50, 90, 120);
    // Comes after the options are filled, so that the index has an entry to name in the caption.
    dropdown->SetValue(1, false);
    if (shown) {
        // The card was only just built; without this the list would open from a box that has not
        // been laid out.
        Canvas::ForceUpdateCanvases();
        dropdown->Show();
    }
}

void FieldsCard(GameObject* parent, const Art& art, bool shown) {
    GameObject* c = Card("Text fields", parent, art, 1);
    Caption(c, "Name (a selection)");
    InputField* name = MakeField(c, art, "Name field", "Your name", 40, InputField::LineType::SingleLine);
    name->SetText("Zażółć gęślą jaźń");
    name->SetCharacterLimit(24);
    Caption(c, "Password");
    InputField* password =
        MakeField(c, art, "Password field", "Password", 40, InputField::LineType::SingleLine);
    password->contentType = InputField::ContentType::Password;
    password->SetText("hasło123");
    Caption(c, "Composing (IME)");
    InputField* ime = MakeField(c, art, "Composing field", "Chat", 40, InputField::LineType::SingleLine);
    ime->SetText("チャット: ");
    Caption(c, "Empty, with a placeholder");
    MakeField(c, art, "Empty field", "Type here…", 40, InputField::LineType::SingleLine);
    Caption(c, "Several lines");
    InputField* notes = MakeField(c, art, "Notes field", "Notes", 76, InputField::LineType::MultiLineNewline);
    notes->SetText("First line\nsecond line");
    // Without shown states no field is activated, and the page opens with no caret or selection.
    if (!shown) return;
    Canvas::ForceUpdateCanvases();
    // A rate of zero stops the blinking in the two fields activated below, so the picture does not
    // depend on when it is taken.
    for (InputField* f : {name, ime}) f->caretBlinkRate = 0;
    name->ActivateInputField();
    // Positions are byte offsets into UTF-8, hence the sizes of string prefixes. The first move
    // puts the caret at byte 11, after the space; the second goes to byte 19 and extends the
    // selection over the middle word.
    name->editor().MoveCaret(std::string("Zażółć ").size(), false);
    name->editor().MoveCaret(std::string("Zażółć gęślą").size(), true);
    ime->ActivateInputField();
    // The composition event is passed in directly, so the state appears without an input method
    // running.
    ime->ProcessEvent({TextInputEvent::Kind::Editing, KeyCode::None, false, false, "にほんご", 4});
}

void ScrollCard(GameObject* parent, const Art& art, bool shown) {
    GameObject* c = Card("Scroll view", parent, art, 0.8f);
    Caption(c, "Twenty rows, clipped to the view");
    Image* view = Panel("Viewport", c, art.small, kInset);
    // The content is 20 * 44 + 8 = 888 units high, so this view leaves 468 to scroll. The shown
    // offset of 3.3 rows is 145.2, well inside that.
    Sized(view->gameObject(), 420);
    view->gameObject()->AddComponent<RectMask>();
    GameObject* content = Node("Content", view->gameObject());
    auto* rt = content->GetComponent<RectTransform>();
    const float rowHeight = 44;
    rt->Place({0, 1}, {0, 1}, {0, 0}, {0, 20 * rowHeight + 8});
    // Once the anchors span the view's width, the size counts from that width, so it is set again:
    // 0 keeps the content as wide as the view, and 888 is its height.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetSizeDelta({0, 20 * rowHeight + 8});
    for (int i = 0; i < 20; ++i) {
        Image* row = Panel("Row " + std::to_string(i + 1), content, art.small, i % 2 == 0 ? kCard : kGround);
        auto* rrt = row->GetComponent<RectTransform>();
        rrt->SetAnchors({0, 1}, {1, 1});
        rrt->SetPivot({0.5f, 1});
        // Rows hang from the top edge: row 0 starts at -4 and row 19 at -840. That last row ends
        // at -880, leaving 8 units below it.
        rrt->SetAnchoredPosition({0, -4 - rowHeight * static_cast<float>(i)});
        // Six units are left free on each side because the pivot is centred, and rows of 40 at
        // steps of 44 leave gaps of 4.
        rrt->SetSizeDelta({-12, rowHeight - 4});
        Text* t =
            Label("Label", row->gameObject(), "Row " + std::to_string(i + 1), 16, i % 5 == 0 ? kWarm : kInk);
        t->GetComponent<RectTransform>()->Stretch(14, 0, 10, 0);
        row->gameObject()->AddComponent<Button>();
    }
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = rt;
    scroll->horizontal = false;
    // Part way down, so rows are cut at both edges.
    if (shown) rt->SetAnchoredPosition({0, 3.3f * rowHeight});
}

}  // namespace

// Returns the canvas only; the event system is created beside it without a parent, so it is not
// part of the returned tree.
GameObject* BuildControls(bool shownStates) {
    // Made on the first call and kept, so pages built later reuse the same sprites.
    static const Art art;
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvasObject = GameObject::Create("Controls Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;

    Image* ground = Panel("Ground", canvasObject, nullptr, kGround);
    // The ground covers the whole canvas and must not count as something hit by the pointer.
    ground->raycastTarget = false;
    ground->GetComponent<RectTransform>()->Stretch();
    Text* title = Label("Title", canvasObject, "Controls", 28, kInk);
    title->fontStyle = FontStyle::Bold;
    title->GetComponent<RectTransform>()->Place({0, 1}, {0, 1}, {24, -14}, {600, 44});
    Text* subtitle =
        Label("Subtitle", canvasObject, "Click, type, drag and scroll; the arrows move the focus", 15, kMuted,
              TextAnchor::MiddleRight);
    subtitle->GetComponent<RectTransform>()->Place({1, 1}, {1, 1}, {-24, -14}, {640, 44});

    GameObject* columns = Node("Columns", canvasObject);
    // The header ends 14 + 44 = 58 units below the top, so the inset of 70 leaves a gap of 12
    // above the cards.
    columns->GetComponent<RectTransform>()->Stretch(20, 20, 20, 70);
    auto* h = columns->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 16;
    h->childForceExpandWidth = false;
    // Call order is column order from left to right. The drop-down opens last, when all three
    // cards exist and share the final widths.
    ScrollCard(columns, art, shownStates);
    FieldsCard(columns, art, shownStates);
    ChoicesCard(columns, art, shownStates);
    return canvasObject;
}

}  // namespace uigallery
