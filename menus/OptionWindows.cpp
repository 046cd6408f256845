/*
 * Builds the settings, help, credits and language windows, plus the feedback form inside help, as
 * trees of objects made in code. Small helpers create a node, a picture, a label or a button; the
 * Build functions place these with fixed offsets and store pointers to the controls in the window
 * components. BuildOptionWindows runs them all under one parent and links the windows that refer
 * to one another. Windows start inactive, and texts are looked up in the current localization
 * table during the build, so that table must be ready before the call.
 */
#include "menus/OptionWindows.h"

#include <string>

#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollFocus.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frame/FrameArt.h"
#include "frame/ui/OwnStateTint.h"
#include "menus/ConfirmPassPanel.h"
#include "menus/CreditsWindow.h"
#include "menus/HelpWindow.h"
#include "menus/LanguageSelectionWindow.h"
#include "menus/LanguageToggle.h"
#include "menus/MenuWidgets.h"
#include "menus/ScrollIndicator.h"
#include "menus/SettingsWindow.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "services/LogsSender.h"

using namespace engine::ui;
using engine::GameObject;
using engine::Vector2;

namespace {

constexpr engine::Color kInk = engine::Color::FromBytes(43, 29, 18);
constexpr engine::Color kParchment = engine::Color::FromBytes(243, 230, 196);
// Image colours multiply the sprite, so white lets the flags show in their own colours.
constexpr engine::Color kWhite = engine::Color::FromBytes(255, 255, 255);
// Counts the help pages proper, without the welcome page and the feedback form. Raising it needs a
// new icon row below, since a missing row would leave null names that Paragraph turns into
// strings, and also the matching HelpContent texts and help_ picture.
constexpr int kHelpPages = 8;

// The icon beside each paragraph of a help page, in page order.
constexpr const char* kParagraphIcons[kHelpPages][3] = {
    {"ic_user_region", "ic_user_goods", "coin_value3"},
    {"ic_user_region", "ic_user_region", "ic_user_continent"},
    {"ic_remis_money", "ic_shield_player1", "listPointer"},
    {"coin_value0", "ic_user_goods", "ic_remis_money"},
    {"ic_action_add", "ic_action_move", "ic_action_build"},
    {"ic_action_sea_move", "ic_action_sea_move", "listPointer"},
    {"ic_user_goods", "listPointer", "ic_user_goods"},
    {"ic_user_region", "ic_action_use_opponents_city", "ic_action_build"},
};

// The result is a plain string fixed at build time. Nothing here looks it up again, so a window
// already built keeps its texts if the language changes.
std::string Tr(const std::string& key) {
    return LocalizationTable::Current().Get(key);
}

// Goes through the component's object, so it accepts a component of any kind, a RectTransform
// included. The result is used unchecked throughout, which holds because Node gives each object
// its RectTransform first.
RectTransform* RT(engine::Component* c) {
    return c->GetComponent<RectTransform>();
}

// The one place where objects are created here. The helpers count on the RectTransform it adds.
GameObject* Node(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o;
}

// With an empty atlas name the image comes back without a sprite and with its type untouched; the
// language flags use this and get their picture elsewhere. Otherwise sliced chooses between
// stretching the middle of the art and drawing it whole.
Image* Sprite(const std::string& name, GameObject* parent, const std::string& atlas,
              const std::string& sprite, bool sliced) {
    GameObject* o = Node(name, parent);
    auto* image = o->AddComponent<Image>();
    if (atlas.empty()) return image;  // filled in later (flags)
    image->SetSprite(FrameArt::Get(atlas, sprite));
    if (!image->sprite()) {
        image->SetSprite(FrameArt::RoundedPanel(20));
        image->color = kParchment;
        sliced = true;
    }
    image->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    return image;
}

Text* Label(const std::string& name, GameObject* parent, const std::string& text, int size,
            engine::Color color, TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false) {
    GameObject* o = Node(name, parent);
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    // Labels lie on top of buttons, tabs and fields; if they took the pointer, a click on the
    // words would not land on the control's own image.
    label->raycastTarget = false;
    if (bold) label->fontStyle = FontStyle::Bold;
    return label;
}

// A label that shrinks to fit its box: every language's text stays inside.
Text* FitLabel(const std::string& name, GameObject* parent, const std::string& text, int size, int minSize,
               engine::Color color, TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false) {
    // The nominal size is also the upper limit, so the text may shrink but not grow. A button
    // caption with 40 and 20 is drawn somewhere between those two sizes.
    Text* t = Label(name, parent, text, size, color, alignment, bold);
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = size;
    t->resizeTextMinSize = minSize;
    return t;
}

// A button in the menus' flat style (the main menu's look), its caption shrinking to fit.
Button* KitButton(const std::string& name, GameObject* parent, const std::string& caption,
                  const std::string& style, Vector2 size) {
    GameObject* o = Node(name, parent);
    RT(o->GetComponent<RectTransform>())->SetSizeDelta(size);
    // Wood is the fallback: a style name that matches none of the three below keeps it. The
    // caption's ink is taken from the same look, so text and fill stay matched.
    MenuWidgets::ButtonStyle look = MenuWidgets::ButtonStyle::Wood;
    if (style == "btn_primary") look = MenuWidgets::ButtonStyle::Primary;
    if (style == "btn_danger") look = MenuWidgets::ButtonStyle::Danger;
    if (style == "btn_light") look = MenuWidgets::ButtonStyle::Secondary;
    Button* button = MenuWidgets::MakeButton(o, look, 22);
    Text* t =
        FitLabel("Caption", o, caption, 40, 20, MenuWidgets::InkFor(look), TextAnchor::MiddleCenter, true);
    RT(t)->Stretch(24, 12, 24, 12);
    return button;
}

// A negative width argument means "leave that setting alone", while the height is passed on as it
// is: the texts give -1 so that their own height counts. An element already on the object is
// reused, so a second call adjusts it instead of adding another.
LayoutElement* Sized(GameObject* o, float preferredHeight, float flexibleWidth = -1,
                     float preferredWidth = -1) {
    auto* e = o->GetComponent<LayoutElement>();
    if (e == nullptr) e = o->AddComponent<LayoutElement>();
    e->SetPreferredHeight(preferredHeight);
    // Rows keep their height and take no share of spare space. A caller that wants a share must
    // set the flexible height again afterwards, as the help tabs do.
    e->SetFlexibleHeight(0);
    if (preferredWidth >= 0) {
        e->SetPreferredWidth(preferredWidth);
        // The minimum equals the preferred width, so a long text beside a fixed item cannot
        // squeeze it. A paragraph's icon stays 76 wide this way.
        e->SetMinWidth(preferredWidth);
    }
    if (flexibleWidth >= 0) e->SetFlexibleWidth(flexibleWidth);
    return e;
}

// A window object: stretched over the window layer, inactive, with its canvas group.
template <typename Window>
Window* WindowObject(const std::string& name, GameObject* parent) {
    // The object is switched off before the canvas group and the window component go on, and the
    // caller fills in the component's fields while it is still inactive. A half-built window is
    // therefore not shown.
    GameObject* o = Node(name, parent);
    RT(o->GetComponent<RectTransform>())->Stretch();
    o->SetActive(false);
    o->AddComponent<CanvasGroup>();
    return o->AddComponent<Window>();
}

// The centred parchment panel of a window with its title.
GameObject* Panel(GameObject* window, Vector2 size, const std::string& title) {
    Image* panel = Sprite("Panel", window, "UIAtlas", "popup_frame", true);
    RT(panel)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    Text* heading =
        FitLabel("Title", panel->gameObject(), title, 60, 30, kInk, TextAnchor::MiddleCenter, true);
    // The title leaves 80 free on both sides, so a panel 1180 wide gives it 1020. It starts 44
    // below the panel's top and is 90 high, ending at 134; window contents have to begin lower
    // than that.
    RT(heading)->Place({0.5f, 1}, {0.5f, 1}, {0, -44}, {size.x - 160, 90});
    return panel->gameObject();
}

// A row of the settings: its label on the left, its control placed by the caller on the right.
Text* RowLabel(GameObject* panel, const std::string& name, const std::string& text, float top, float width) {
    Text* t = FitLabel(name, panel, text, 38, 22, kInk, TextAnchor::MiddleLeft);
    // The pivot is at half height, so top is the distance from the panel's top to the middle of
    // the row. Sliders and switches use the same pivot, and a label and control given the same top
    // line up whatever their heights.
    RT(t)->Place({0, 1}, {0, 0.5f}, {84, -top}, {width, 78});
    return t;
}

Slider* VolumeSlider(const std::string& name, GameObject* panel, float top, Image** handleImage) {
    Image* track = Sprite(name, panel, "UIAtlas", "slider_track", true);
    RT(track)->Place({1, 1}, {1, 0.5f}, {-100, -top}, {500, 40});
    GameObject* fillArea = Node("Fill Area", track->gameObject());
    // Short of the track's right end by the same 20 as the handle's area below, so that the fill
    // and the handle agree near full volume.
    RT(fillArea->GetComponent<RectTransform>())->Stretch(0, 0, 20, 0);
    Image* fill = Sprite("Fill", fillArea, "UIAtlas", "slider_fill", true);
    fill->raycastTarget = false;
    RT(fill)->Stretch();
    GameObject* handleArea = Node("Handle Slide Area", track->gameObject());
    // The handle's area is 20 in from both ends, which leaves 460 of the 500 wide track for it to
    // slide along.
    RT(handleArea->GetComponent<RectTransform>())->Stretch(20, 0, 20, 0);
    Image* handle = Sprite("Handle", handleArea, "UIAtlas", "slider_handle", false);
    // The fill and the handle let the pointer through to the track, whose object carries the
    // Slider.
    handle->raycastTarget = false;
    handle->preserveAspect = true;
    RT(handle)->SetSizeDelta({84, 44});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->fillRect = RT(fill);
    slider->handleRect = RT(handle);
    // The slider works in fractions, 0 for silence and 1 for full volume. The handle's image is
    // also passed back through handleImage, since the settings window keeps a pointer to it.
    slider->SetRange(0, 1);
    *handleImage = handle;
    return slider;
}

Toggle* Switch(const std::string& name, GameObject* panel, float top) {
    Image* back = Sprite(name, panel, "UIAtlas", "toggle_off", false);
    RT(back)->Place({1, 1}, {1, 0.5f}, {-100, -top}, {120, 64});
    // The "on" art covers the "off" art completely and is the toggle's graphic, so switching just
    // shows or hides it. It ignores the pointer, leaving clicks to the object below that holds the
    // Toggle.
    Image* on = Sprite("On", back->gameObject(), "UIAtlas", "toggle_on", false);
    on->raycastTarget = false;
    RT(on)->Stretch();
    auto* toggle = back->gameObject()->AddComponent<Toggle>();
    toggle->graphic = on;
    return toggle;
}

// The pivot is the button's bottom centre, so position gives the gap under the button and its
// shift from the anchor. Callers that stack things above it must allow for its height of 96.
Button* BackButton(GameObject* parent, Vector2 anchor, Vector2 position) {
    Button* back = KitButton("Back", parent, Tr("Back"), "btn_light", {300, 96});
    RT(back)->Place(anchor, {0.5f, 0}, position, {300, 96});
    return back;
}

SettingsWindow* BuildSettings(GameObject* parent) {
    auto* window = WindowObject<SettingsWindow>("Settings Window", parent);
    const Vector2 size{1180, 860};
    GameObject* panel = Panel(window->gameObject(), size, Tr("SettingsTitle"));
    // The first row starts below the title, clear of it even where the music handle stands at the left.
    const float step = 80, first = 176;
    Image* musicHandle = nullptr;
    Image* effectsHandle = nullptr;
    // A label 460 wide ends at 84 + 460 = 544 from the panel's left, and the track begins at 1180
    // - 100 - 500 = 580. A wider label would run under the slider and its handle.
    RowLabel(panel, "Music Label", Tr("SettingsMusic"), first, 460);
    window->musicSlider = VolumeSlider("Music Slider", panel, first, &musicHandle);
    RowLabel(panel, "Sound Effects Label", Tr("SettingsSoundFx"), first + step, 460);
    window->soundFxSlider = VolumeSlider("Sound Effects Slider", panel, first + step, &effectsHandle);
    window->musicHandleImage = musicHandle;
    window->soundFxHandleImage = effectsHandle;
    // The order here must match the four assignments after the loop, which pick the toggles by
    // index. Swapping two keys alone would put one setting's label beside another's switch.
    const char* toggleKeys[4] = {"Settings60Fps", "SettingsInstructor", "SettingsCardDescriptions",
                                 "SettingsColorblind"};
    Toggle* toggles[4];
    for (int i = 0; i < 4; ++i) {
        // The two sliders hold rows 0 and 1, so the toggles take rows 2 to 5, with their centres
        // at 336, 416, 496 and 576.
        const float top = first + step * static_cast<float>(i + 2);
        RowLabel(panel, std::string(toggleKeys[i]) + " Label", Tr(toggleKeys[i]), top, 820);
        toggles[i] = Switch(std::string(toggleKeys[i]) + " Toggle", panel, top);
    }
    window->force60FPSToggle = toggles[0];
    window->gameInstructorMessagesToggle = toggles[1];
    window->actionsCardsDescriptionsToggle = toggles[2];
    window->colorblindModeToggle = toggles[3];
    // Row 6, centred at 176 + 80 * 6 = 656. The flag reaches down to 700 and the back button
    // starts at 860 - 36 - 96 = 728, so another row needs a taller panel or a smaller step.
    const float languageTop = first + step * 6;
    RowLabel(panel, "Language Label", Tr("MenuLanguage"), languageTop, 700);
    Image* flag = Sprite("Language Button", panel, "", "", false);
    flag->color = kWhite;
    flag->preserveAspect = true;
    RT(flag)->Place({1, 1}, {1, 0.5f}, {-100, -languageTop}, {88, 88});
    window->chooseLanguageButton = flag->gameObject()->AddComponent<Button>();
    // Greyed only when switched off itself, not while the window fades in or out refusing input.
    OwnStateTint::Dress(window->chooseLanguageButton.get());
    window->backButton = BackButton(panel, {0.5f, 0}, {0, 36});
    window->firstSelected = window->musicSlider.get();
    // Stays after the control assignments, so that the window has all its controls when it binds
    // them; a new control belongs above this call. The link to the language window is not set yet
    // at this point, as BuildOptionWindows adds it later.
    window->BindControls();
    return window;
}

// One page of the scrolling pane: a column that grows with its texts.
GameObject* PageColumn(const std::string& name, GameObject* viewport) {
    GameObject* page = Node(name, viewport);
    auto* rt = page->GetComponent<RectTransform>();
    // The page is pinned to the top edge across the viewport's full width, with its pivot at the
    // top. When the size fitter changes its height, it grows downwards and its first line stays in
    // place.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 0});
    auto* column = page->AddComponent<VerticalLayoutGroup>();
    column->padding = {20, 20, 10, 40};
    column->spacing = 26;
    column->childForceExpandHeight = false;
    column->childForceExpandWidth = false;
    column->childAlignment = TextAnchor::UpperCenter;
    page->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    page->AddComponent<CanvasGroup>();
    return page;
}

void Paragraph(GameObject* page, const std::string& icon, const std::string& text) {
    GameObject* row = Node("Paragraph", page);
    // The row takes the page's width and leaves its height to its contents. Inside it the icon is
    // a fixed 76 by 76 and the text has the flexible share, so the text wraps in whatever width is
    // left after the icon and the gap of 28.
    Sized(row, -1, 1);
    auto* line = row->AddComponent<HorizontalLayoutGroup>();
    line->spacing = 28;
    line->childForceExpandWidth = false;
    line->childForceExpandHeight = false;
    line->childAlignment = TextAnchor::UpperLeft;
    Image* picture = Sprite("Icon", row, "UIAtlas", icon, false);
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    Sized(picture->gameObject(), 76, 0, 76);
    Text* body = Label("Text", row, text, 34, kInk, TextAnchor::UpperLeft);
    body->lineSpacing = 1.1f;
    Sized(body->gameObject(), -1, 1);
}

void PagePicture(GameObject* page, const std::string& atlas, const std::string& sprite, float height) {
    Image* picture = Sprite("Picture", page, atlas, sprite, false);
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    // The box is twice as wide as it is high, for example 640 by 320 on the help pages. The
    // picture keeps its own proportions inside it.
    Sized(picture->gameObject(), height, 0, height * 2);
}

Text* PageTitle(GameObject* page, const std::string& text) {
    Text* title = Label("Title", page, text, 54, kInk, TextAnchor::MiddleCenter, true);
    Sized(title->gameObject(), -1, 1);
    return title;
}

// The form has the same left, top and bottom anchors as the help's content pane, so it appears in
// that pane's place; right is the anchor of its right edge. It starts inactive with alpha 0,
// hidden until the help window brings it up.
FeedbackWindow* FeedbackPage(GameObject* window, float right) {
    Image* panel = Sprite("Feedback Page", window, "UIAtlas", "popup_frame", true);
    RT(panel)->SetAnchors({0.3f, 0.03f}, {right, 0.97f});
    RT(panel)->SetSizeDelta({0, 0});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    panel->gameObject()->SetActive(false);
    GameObject* page = panel->gameObject();
    Text* title = FitLabel("Title", page, Tr("FeedbackTitle"), 54, 30, kInk, TextAnchor::MiddleCenter, true);
    RT(title)->Place({0.5f, 1}, {0.5f, 1}, {0, -50}, {900, 80});
    // Place has set the pivot and the offset from the top; these two lines replace its fixed width
    // of 900 with the page's width less 160, because the page's width varies with the screen.
    RT(title)->SetAnchors({0, 1}, {1, 1});
    RT(title)->SetSizeDelta({-160, 80});
    Text* intro = Label("Intro", page, Tr("FeedbackIntro"), 34, kInk, TextAnchor::UpperLeft);
    RT(intro)->SetAnchors({0, 1}, {1, 1});
    RT(intro)->SetPivot({0.5f, 1});
    RT(intro)->SetAnchoredPosition({0, -150});
    // The intro starts 150 down and is 100 high, so it ends at 250, just where the description
    // field begins. It shrinks its text to stay within that box.
    RT(intro)->SetSizeDelta({-160, 100});
    intro->resizeTextForBestFit = true;
    intro->resizeTextMinSize = 22;
    intro->resizeTextMaxSize = 34;
    Image* field = Sprite("Description", page, "UIAtlas", "text_field", true);
    RT(field)->Stretch(80, 250, 80, 250);  // grows with the page between the intro and the toggle
    Text* typed = Label("Text", field->gameObject(), "", 32, kInk, TextAnchor::UpperLeft);
    // The typed text and the placeholder have equal insets, size and alignment, so the first
    // letter appears where the hint began. Change both together.
    RT(typed)->Stretch(26, 20, 26, 20);
    Text* hint = Label("Placeholder", field->gameObject(), Tr("FeedbackPlaceholder"), 32,
                       kInk.WithAlpha(0.45f), TextAnchor::UpperLeft);
    RT(hint)->Stretch(26, 20, 26, 20);
    auto* input = field->gameObject()->AddComponent<InputField>();
    input->textComponent = typed;
    input->placeholder = hint;
    // Enter starts a new line in the description and does not submit it, so the form is sent with
    // its button.
    input->SetLineType(InputField::LineType::MultiLineNewline);
    input->SetCharacterLimit(2000);
    Image* box = Sprite("Send Last Saved Game", page, "UIAtlas", "checkbox_off", false);
    // Centred 190 above the page's bottom, the box spans 158 to 222. That keeps it over the send
    // button, which ends at 144, and under the field, which starts at 250.
    RT(box)->Place({0, 0}, {0, 0.5f}, {80, 190}, {64, 64});
    Image* check = Sprite("Check", box->gameObject(), "UIAtlas", "checkbox_on", false);
    check->raycastTarget = false;
    RT(check)->Stretch();
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->graphic = check;
    Text* label = FitLabel("Label", page, Tr("FeedbackAttachSave"), 36, 22, kInk, TextAnchor::MiddleLeft);
    RT(label)->SetAnchors({0, 0}, {1, 0});
    RT(label)->SetPivot({0, 0.5f});
    RT(label)->SetAnchoredPosition({170, 190});
    // The label starts at 170, past the box that ends at 144. Taking 250 off the page's width
    // leaves a right margin of 80, the same as the field's.
    RT(label)->SetSizeDelta({-250, 70});
    Button* send = KitButton("Send", page, Tr("FeedbackSend"), "btn_primary", {340, 100});
    RT(send)->Place({0.5f, 0}, {0.5f, 0}, {0, 44}, {340, 100});
    page->AddComponent<LogsSender>();  // the form sends through the sender on its own object
    auto* form = page->AddComponent<FeedbackWindow>();
    form->descriptionInputField = input;
    form->sendLastSavedGameToggle = toggle;
    form->sendButton = send;
    return form;
}

HelpWindow* BuildHelp(GameObject* parent, FeedbackWindow** feedbackOut) {
    auto* window = WindowObject<HelpWindow>("Help Window", parent);
    GameObject* w = window->gameObject();
    Image* side = Sprite("Tabs", w, "UIAtlas", "panel_wood", true);
    RT(side)->SetAnchors({0.02f, 0.03f}, {0.28f, 0.97f});
    RT(side)->SetSizeDelta({0, 0});
    Text* heading = FitLabel("Title", side->gameObject(), Tr("HelpTitle"), 56, 30, kParchment,
                             TextAnchor::MiddleCenter, true);
    RT(heading)->SetAnchors({0, 1}, {1, 1});
    RT(heading)->SetPivot({0.5f, 1});
    RT(heading)->SetAnchoredPosition({0, -18});
    RT(heading)->SetSizeDelta({-40, 96});
    // The tabs share the height between the title and the back button: on a narrower screen, where a long
    // title wraps, the column is taller and gives its two lines room.
    GameObject* tabList = Node("Tabs List", side->gameObject());
    // The bottom inset adds up the back button's offset of 22, its height of 96 and a gap of 16.
    // If the button moves or changes size, this sum has to follow.
    RT(tabList->GetComponent<RectTransform>())->Stretch(20, 22 + 96 + 16, 20, 112);
    auto* column = tabList->AddComponent<VerticalLayoutGroup>();
    column->spacing = 6;
    // Runs one step past the pages: tabs 0 to 7 open the help pages in the order of helpContent,
    // and tab 8, the bold one, is for feedback. The welcome page has no tab.
    for (int i = 0; i <= kHelpPages; ++i) {
        const std::string caption =
            i < kHelpPages ? Tr("HelpContentTitle_" + std::to_string(i + 1)) : Tr("FeedbackTab");
        Image* face = Sprite("Tab " + std::to_string(i + 1), tabList, "UIAtlas", "texbox_02", true);
        // Sized sets the flexible height to 0, so it is raised to 1 afterwards; equal shares make
        // the tabs divide the column's spare height evenly.
        Sized(face->gameObject(), 64, 1)->SetFlexibleHeight(1);
        Text* t = FitLabel("Caption", face->gameObject(), caption, 28, 16, kInk, TextAnchor::MiddleCenter,
                           i == kHelpPages);
        // Inside the tab art's face, above its rim and shadow (9 and 13 of its 72), so that two lines
        // never reach them.
        RT(t)->Stretch(16, 14, 16, 10);
        t->lineSpacing = 0.85f;
        window->tabs.push_back(face->gameObject()->AddComponent<Button>());
        OwnStateTint::Dress(window->tabs.back().get());
    }
    window->backButton = BackButton(side->gameObject(), {0.5f, 0}, {0, 22});

    Image* pane = Sprite("Content Pane", w, "UIAtlas", "popup_frame", true);
    RT(pane)->SetAnchors({0.3f, 0.03f}, {0.98f, 0.97f});
    RT(pane)->SetSizeDelta({0, 0});
    window->mainContentWindowRectTransform = RT(pane);
    window->mainContentWindowCanvasGroup = pane->gameObject()->AddComponent<CanvasGroup>();
    GameObject* viewport = Node("Viewport", pane->gameObject());
    RT(viewport->GetComponent<RectTransform>())->Stretch(56, 40, 56, 40);
    // Pages may be taller than the viewport; the mask cuts off whatever scrolls past its edges.
    viewport->AddComponent<RectMask>();
    // Clear, but it takes the pointer: the wheel and a drag anywhere on a page reach its scroll.
    viewport->AddComponent<Image>()->color = engine::Color::Clear();
    auto* scroll = viewport->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    window->mainContentWindowScrollView = scroll;
    // The keys and the pad reach the page too: right from the tabs, then the arrows scroll it.
    auto* pageFocus = viewport->AddComponent<engine::ui::ScrollFocus>();
    // The ring is drawn round the whole pane, although the focus itself is held by the viewport
    // inside it.
    MenuWidgets::AddFocusRing(pane->gameObject(), pageFocus, 24);
    BuildScrollIndicator(pane->gameObject(), scroll, 24, 48, 48);

    GameObject* title = PageColumn("Title Page", viewport);
    PageTitle(title, Tr("HelpWelcomeTitle"));
    PagePicture(title, "Menu", "loading_emblem", 300);
    Text* welcome = Label("Text", title, Tr("HelpWelcomeText"), 36, kInk, TextAnchor::UpperCenter);
    welcome->lineSpacing = 1.1f;
    Sized(welcome->gameObject(), -1, 1);
    Button* tutorial = KitButton("Play Tutorial", title, Tr("PlayTutorial"), "btn_primary", {600, 116});
    Sized(tutorial->gameObject(), 116, 0, 600);
    window->playeTutorialButton = tutorial;
    window->titleContentCanvasGroup = title->GetComponent<CanvasGroup>();
    // The scroll moves just the page set as its content, starting with the welcome page. Showing
    // another page also means pointing the scroll at that page.
    scroll->content = RT(title->GetComponent<RectTransform>());

    // Pages and paragraphs count from 1 in the text keys and picture names but from 0 in the icon
    // table. Page 1, paragraph 2 reads HelpContent_P1_2_1 and takes the icon at [0][1], which is
    // ic_user_goods.
    for (int p = 1; p <= kHelpPages; ++p) {
        GameObject* page = PageColumn("Help Page " + std::to_string(p), viewport);
        PageTitle(page, Tr("HelpContentTitle_" + std::to_string(p)));
        PagePicture(page, "Menu", "help_" + std::to_string(p), 320);
        for (int n = 1; n <= 3; ++n) {
            Paragraph(page, kParagraphIcons[p - 1][n - 1],
                      Tr("HelpContent_P" + std::to_string(p) + "_" + std::to_string(n) + "_1"));
        }
        auto* group = page->GetComponent<CanvasGroup>();
        // Help pages start transparent and inactive, as they all lie in the same viewport as the
        // welcome page and would otherwise cover it.
        group->alpha = 0;
        page->SetActive(false);
        window->helpContent.push_back(group);
    }
    // The casts keep the fraction: 1920 by 1080 gives about 1.78, where whole numbers would give
    // 1. A height of zero falls back to 16:9 and avoids the division. The ratio is read once,
    // during the build.
    const float ratio = engine::Screen::Height() > 0 ? static_cast<float>(engine::Screen::Width()) /
                                                           static_cast<float>(engine::Screen::Height())
                                                     : 16.0f / 9.0f;
    FeedbackWindow* form = FeedbackPage(w, HelpWindow::ContentPaneMaxAnchorX(ratio));
    window->feedbackWindowCanvasGroup = form->GetComponent<CanvasGroup>();
    *feedbackOut = form;
    // The tab loop has run by now, so front() has an element to return.
    window->firstSelected = window->tabs.front().get();
    return window;
}

CreditsWindow* BuildCredits(GameObject* parent) {
    auto* window = WindowObject<CreditsWindow>("Credits Window", parent);
    const Vector2 size{1260, 840};
    GameObject* panel = Panel(window->gameObject(), size, Tr("CreditsTitle"));
    Image* emblem = Sprite("Emblem", panel, "Menu", "loading_emblem", false);
    emblem->preserveAspect = true;
    RT(emblem)->Place({0, 1}, {0, 1}, {80, -160}, {280, 280});
    GameObject* column = Node("Credits Text", panel);
    RT(column->GetComponent<RectTransform>())->Place({0, 1}, {0, 1}, {400, -140}, {790, 560});
    auto* layout = column->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 26;
    layout->childForceExpandHeight = false;
    Text* game = FitLabel("Game Title", column, Tr("GameTitle"), 66, 36, kInk, TextAnchor::MiddleLeft, true);
    Sized(game->gameObject(), 90, 1);
    for (const char* key : {"CreditsTeam", "Credits_Fonts", "CreditsLibraries", "Credits_Thanks"}) {
        // The key doubles as the object's name. It is turned into a std::string before the
        // comparison because comparing two char pointers would test addresses, not letters; the
        // thanks paragraph alone is bold.
        Text* t = Label(key, column, Tr(key), 32, kInk, TextAnchor::UpperLeft,
                        std::string(key) == "Credits_Thanks");
        t->lineSpacing = 1.1f;
        Sized(t->gameObject(), -1, 1);
    }
    GameObject* links = Node("Links", panel);
    // Three buttons of 76 with two gaps of 14 need 256 of the 260 height, so a fourth link would
    // not fit without moving things.
    RT(links->GetComponent<RectTransform>())->Place({0, 1}, {0, 1}, {70, -460}, {300, 260});
    auto* row = links->AddComponent<VerticalLayoutGroup>();
    row->spacing = 14;
    row->childAlignment = TextAnchor::UpperCenter;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    auto link = [&](const std::string& name, const std::string& caption) {
        Button* b = KitButton(name, links, caption, "btn_secondary", {300, 76});
        Sized(b->gameObject(), 76, 0, 300);
        return b;
    };
    window->websiteButton = link("Website", Tr("CreditsWebsite"));
    window->facebookButton = link("Facebook", "Facebook");
    window->twitterButton = link("Twitter", "Twitter");
    Button* help = KitButton("Help", panel, Tr("HelpTitle"), "btn_primary", {300, 96});
    // Help and back stand 170 to either side of the centre; at 300 wide each, that leaves 40
    // between them.
    RT(help)->Place({0.5f, 0}, {0.5f, 0}, {-170, 36}, {300, 96});
    window->helpButton = help;
    window->backButton = BackButton(panel, {0.5f, 0}, {170, 36});
    window->firstSelected = help;
    return window;
}

LanguageSelectionWindow* BuildLanguage(GameObject* parent) {
    auto* window = WindowObject<LanguageSelectionWindow>("Language Window", parent);
    const Vector2 size{1260, 840};
    GameObject* panel = Panel(window->gameObject(), size, Tr("ChooseLanguage"));
    GameObject* grid = Node("Languages", panel);
    RT(grid->GetComponent<RectTransform>())->Place({0.5f, 1}, {0.5f, 1}, {0, -140}, {1180, 500});
    auto* group = grid->AddComponent<ToggleGroup>();
    window->languageOptionsContainer = group;
    // Tile i stands for the language whose enum value is i + 1, so the Language values must run
    // from 1 to 12 without gaps. The entries are stored in that same order.
    for (int i = 0; i < 12; ++i) {
        const int column = i % 3, line = i / 3;
        Image* tile = Sprite("Language " + GlobalConsts::GetEnglishLanguageName(static_cast<Language>(i + 1)),
                             grid, "UIAtlas", "texbox_02", true);
        RT(tile)->Place({0, 1}, {0, 1}, {column * 400.0f, -line * 128.0f}, {380, 112});
        // Made before the flag and the name so that the highlight is drawn behind them.
        Image* on = Sprite("Chosen", tile->gameObject(), "UIAtlas", "slider_01", true);
        on->raycastTarget = false;
        RT(on)->Stretch();
        Image* mark = Sprite("Mark", on->gameObject(), "UIAtlas", "checkbox_on", false);
        mark->raycastTarget = false;
        RT(mark)->Place({1, 0.5f}, {1, 0.5f}, {-14, 0}, {46, 46});
        Image* flag = Sprite("Flag", tile->gameObject(), "", "", false);
        flag->color = kWhite;
        flag->preserveAspect = true;
        flag->raycastTarget = false;
        RT(flag)->Place({0, 0.5f}, {0, 0.5f}, {20, 0}, {80, 80});
        Text* name = FitLabel("Name", tile->gameObject(), "", 36, 20, kInk, TextAnchor::MiddleLeft, true);
        // The left inset clears the flag, which ends at 20 + 80 = 100, and the right inset of 62
        // clears the check mark, which takes 14 + 46 = 60. The name itself is left empty here,
        // like the flag's sprite.
        RT(name)->Stretch(112, 10, 62, 10);
        auto* toggle = tile->gameObject()->AddComponent<Toggle>();
        toggle->graphic = on;
        // Sharing one group makes the tiles exclusive: choosing a language switches the previous
        // one off.
        toggle->SetGroup(group);
        auto* entry = tile->gameObject()->AddComponent<LanguageToggle>();
        entry->toggle = toggle;
        entry->languageIcon = flag;
        entry->languageNameLabel = name;
        window->languagesToggles.push_back(entry);
    }
    window->backButton = BackButton(panel, {0.5f, 0}, {0, 44});
    Button* confirm = KitButton("Confirm", panel, Tr("Confirm"), "btn_primary", {300, 96});
    RT(confirm)->Place({0.5f, 0}, {0.5f, 0}, {0, 44}, {300, 96});
    window->confirmButton = confirm;
    window->firstSelected = window->languagesToggles.front()->toggle.get();
    return window;
}

}  // namespace

OptionWindows BuildOptionWindows(GameObject* parent) {
    OptionWindows made;
    made.language = BuildLanguage(parent);
    made.settings = BuildSettings(parent);
    // Linked here because each window is built on its own. The settings and credits windows can
    // open another window only through these pointers, so both ends must exist before the link is
    // made.
    made.settings->languageSelectionWindow = made.language;
    // The feedback form is part of the help window's tree, so it comes back through the second
    // argument and not as a window of its own.
    made.help = BuildHelp(parent, &made.feedback);
    made.credits = BuildCredits(parent);
    made.credits->helpWindow = made.help;
    GameObject* pass = Node("Confirm Pass Panel", parent);
    // Switched off before its component is added, in the same order as the windows above. It gets
    // no canvas group or children here.
    pass->SetActive(false);
    made.passPanel = pass->AddComponent<ConfirmPassPanel>();
    return made;
}
