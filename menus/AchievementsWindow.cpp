/*
 * Shows the achievements in three scrolling tabs, all, unlocked and new, with a counter under the
 * title. BuildAchievementsWindow assembles the tree inactive and stores BuildRow as the row
 * factory; Awake wires the tab buttons, fills the lists from AchievementsManager and opens the
 * current tab. Later showings refill the existing rows by the id each one keeps, and switchTab
 * changes page, button looks and counter together. Each page also carries a culling component that
 * switches off the parts of rows far outside the view.
 */
#include "menus/AchievementsWindow.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollFocus.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "frame/FrameArt.h"
#include "frame/ui/OwnStateTint.h"
#include "match/hud/HudArt.h"
#include "match/hud/HudWidgets.h"
#include "menus/MenuWidgets.h"
#include "menus/ScrollIndicator.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "services/AchievementsManager.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

// ---- AchievementListElement ----

void AchievementListElement::Setup(const ComplexAchievementData& data) {
    if (titleLabel) titleLabel->text = data.Title;
    if (descriptionLabel) descriptionLabel->text = data.Description;
    const float textAlpha = data.Unlocked ? 1.0f : LockedTextAlpha;
    if (titleLabel) {
        // Only the alpha changes: the colour comes from the title itself and the alpha is
        // replaced, not multiplied, so a row can be set up again and again, and one that was
        // locked comes back to full ink once unlocked. The description takes the title's ink.
        const Color ink = titleLabel->color.WithAlpha(textAlpha);
        titleLabel->color = ink;
        if (descriptionLabel) descriptionLabel->color = ink;
    }
    const Color tint = data.Unlocked ? Color::White() : Color(0.8f, 0.8f, 0.8f, 0.6f);
    if (icon) {
        icon->SetSprite(HudArt::Share(data.Unlocked ? data.IconSprite : data.IconLockedSprite));
        icon->color = tint;
    }
    if (backgroundImage) backgroundImage->color = tint;
    if (canvasGroup) canvasGroup->alpha = 1;
    achievementID_ = data.ID;
}

// ---- AchievementsListCulling ----

std::pair<int, int> AchievementsListCulling::KeptRows(float offset, float viewHeight, float rowPitch,
                                                      int count) {
    // A pitch of zero or less cannot be divided by, so every row is kept; a negative count becomes
    // an empty range.
    if (rowPitch <= 0 || count <= 0) return {0, std::max(count, 0)};
    // Two rows of margin on each side: a fling moves the list less than that in a frame, so a row that the
    // scroll brings in this frame, after this pass, is drawn all the same.
    const float from = offset - 2 * rowPitch, to = offset + viewHeight + 2 * rowPitch;
    // The result is half-open. With a pitch of 156, an offset of 780 and a view of 600, from is
    // 468 and to is 1692, which gives (3, 11): rows 3 to 10 stay. At the top from is -312, which
    // gives -2 and is clamped to 0.
    const int first = std::clamp(static_cast<int>(std::floor(from / rowPitch)), 0, count);
    // Taking first as the lower bound keeps the range from turning round: pulled far above the top
    // it is (0, 0), far past the end (count, count).
    const int last = std::clamp(static_cast<int>(std::ceil(to / rowPitch)), first, count);
    return {first, last};
}

void AchievementsListCulling::Apply() {
    if (!scroll || !scroll->content) return;
    GameObject* column = scroll->content->gameObject();
    const int count = static_cast<int>(column->childCount());
    const auto* view = scroll->GetComponent<ui::RectTransform>();
    const float viewHeight = view != nullptr ? view->rect().height : 0;
    const auto [first, last] = KeptRows(scroll->content->anchoredPosition().y, viewHeight, rowPitch, count);
    for (int i = 0; i < count; ++i) {
        GameObject* row = column->GetChild(static_cast<std::size_t>(i));
        const bool kept = i >= first && i < last;
        // Only a row's children are switched, never the row: it keeps its layout height, so the
        // column's length and the scroll position do not move. Their active state belongs to this
        // pass; a part switched off elsewhere comes back on while its row is kept.
        for (std::size_t part = 0; part < row->childCount(); ++part) {
            GameObject* o = row->GetChild(part);
            if (o->activeSelf() != kept) o->SetActive(kept);
        }
    }
}

// ---- AchievementsWindow ----

std::vector<ComplexAchievementData> AchievementsWindow::NewTabEntries(
    std::vector<ComplexAchievementData> unlocked, std::int64_t now) {
    // Equal times may come in any order; a stable sort only keeps the lists the same from one showing to
    // the next.
    std::stable_sort(unlocked.begin(), unlocked.end(),
                     [](const ComplexAchievementData& a, const ComplexAchievementData& b) {
                         // Newest first; the loop below depends on it, since its minimum count is
                         // filled with whatever comes first.
                         return a.UnlockDate > b.UnlockDate;
                     });
    constexpr std::int64_t dayMilliseconds = 24LL * 60 * 60 * 1000;
    std::vector<ComplexAchievementData> listed;
    for (ComplexAchievementData& data : unlocked) {
        // Whole days, cut towards zero as a time span counts them.
        const std::int64_t ageDays = (now - data.UnlockDate) / dayMilliseconds;
        // Entries younger than the span are all listed; older ones only fill up to the minimum. 47
        // hours count as 1 day and 48 as 2, so a span of n days ends exactly n times 24 hours
        // after the unlock. The moves take from the by-value parameter, not from the caller's
        // list.
        if (ageDays < newAchievementsTimeSpan ||
            static_cast<int>(listed.size()) < minAchievementsCountOnNewTab)
            listed.push_back(std::move(data));
    }
    return listed;
}

void AchievementsWindow::Awake() {
    MainMenuWindowTemplate::Awake();
    const std::pair<engine::Ref<ui::Button>*, AchievementType> tabs[] = {
        {&allTabButton, AchievementType::All},
        {&unlockedTabButton, AchievementType::Unlocked},
        {&newTabButton, AchievementType::New},
    };
    for (const auto& [button, tab] : tabs) {
        if (!*button) continue;
        const AchievementType chosen = tab;
        (*button)->onClick.Subscribe([this, chosen](ui::Button*) { switchTab(chosen); }, this);
    }
    // Built before switchTab, which reads the New tab's count that buildLists leaves behind. A
    // list that already holds rows is not built again.
    if (allAchievementsList.empty()) buildLists();
    switchTab(currentTab_);
}

void AchievementsWindow::OnEnable() {
    MainMenuWindowTemplate::OnEnable();
    if (allAchievementsListContainerTransform) {
        const Vector2 at = allAchievementsListContainerTransform->anchoredPosition();
        allAchievementsListContainerTransform->SetAnchoredPosition({at.x, 0});
    }
    for (auto* list : {&allAchievementsList, &unlockedAchievementsList, &newAchievementsList}) {
        for (const engine::Ref<AchievementListElement>& row : *list) {
            if (row)
                row->Setup(AchievementsManager::GetAchievementDataForAchievementID(row->AchievementID()));
        }
    }
    refreshCount(AchievementsManager::GetNumberOfUnlockedAchievements());
}

void AchievementsWindow::addRow(ui::RectTransform* container,
                                std::vector<engine::Ref<AchievementListElement>>& list,
                                const ComplexAchievementData& data) {
    // Without a factory or a container the entry is left out quietly, so a list may hold fewer
    // rows than there are achievements. BuildRow parents the row to the container itself, so call
    // order is display order.
    if (!achievementListElementPrefab || container == nullptr) return;
    AchievementListElement* row = achievementListElementPrefab(container->gameObject());
    if (row == nullptr) return;
    list.emplace_back(row);
    row->Setup(data);
}

void AchievementsWindow::buildLists() {
    std::vector<ComplexAchievementData> unlocked;
    for (const std::string& id : AchievementsManager::GetAllAchievementsIDs()) {
        ComplexAchievementData data = AchievementsManager::GetAchievementDataForAchievementID(id);
        // The manager's id order becomes the row order of the first two tabs. An unlocked entry
        // goes through addRow twice before it is moved into unlocked, as data must not be read
        // after the move.
        addRow(allAchievementsListContainerTransform.get(), allAchievementsList, data);
        if (data.Unlocked) {
            addRow(unlockedAchievementsListContainerTransform.get(), unlockedAchievementsList, data);
            unlocked.push_back(std::move(data));
        }
    }
    const auto entries = NewTabEntries(std::move(unlocked), GlobalConsts::NowTimeInMilliseconds());
    for (const ComplexAchievementData& data : entries)
        addRow(newAchievementsListContainerTransform.get(), newAchievementsList, data);
    achievementsCountOnNewTab = static_cast<int>(entries.size());
}

void AchievementsWindow::switchTab(AchievementType tab) {
    // Any other value leaves the open tab as it is instead of hiding all three pages.
    if (tab != AchievementType::All && tab != AchievementType::Unlocked && tab != AchievementType::New)
        return;
    engine::ColorBlock selected, unselected;
    // All three buttons share the All button's colour block and differ only in normalColor. That
    // one is overwritten in both copies, so it does not matter which tab was chosen when the block
    // was last changed.
    if (allTabButton) selected = unselected = allTabButton->colors;
    selected.normalColor = Color::White();
    unselected.normalColor = Color(UnselectedTabGrey, UnselectedTabGrey, UnselectedTabGrey, 1);
    const std::pair<ui::Button*, AchievementType> buttons[] = {
        {allTabButton.get(), AchievementType::All},
        {unlockedTabButton.get(), AchievementType::Unlocked},
        {newTabButton.get(), AchievementType::New},
    };
    for (const auto& [button, which] : buttons) {
        if (button == nullptr) continue;
        const bool chosen = which == tab;
        button->colors = chosen ? selected : unselected;
        if (auto* image = button->gameObject()->GetComponent<ui::Image>())
            image->SetSprite(chosen ? selectedTabSprite : normalTabSprite);
        // The tint follows a change of the button's state only: show the new colours now.
        if (button->targetGraphic)
            button->targetGraphic->SetTint(
                ui::Button::StateColor(button->colors, OwnStateTint::Shown(*button)));
    }
    const std::pair<engine::GameObject*, AchievementType> pages[] = {
        {AllPanel.get(), AchievementType::All},
        {UnlockedPanel.get(), AchievementType::Unlocked},
        {NewPanel.get(), AchievementType::New},
    };
    // All three pages fill the same pane, so only the chosen one may be active.
    for (const auto& [page, which] : pages)
        if (page != nullptr) page->SetActive(which == tab);
    currentTab_ = tab;
    refreshCount(tab == AchievementType::New ? achievementsCountOnNewTab
                                             : AchievementsManager::GetNumberOfUnlockedAchievements());
}

void AchievementsWindow::refreshCount(int newCount) {
    if (!achievementsCounter) return;
    // A zero falls back to the total. If nothing was unlocked when the lists were built and 3 are
    // unlocked now, the New tab reads 3 of the full count rather than 0.
    if (newCount == 0) newCount = AchievementsManager::GetNumberOfUnlockedAchievements();
    achievementsCounter->text =
        std::to_string(newCount) + "/" + std::to_string(AchievementsManager::AchievementsCount);
}

// ---- the widget tree ----

namespace {

constexpr Color kInk = Color::FromBytes(43, 29, 18);
constexpr Color kParchment = Color::FromBytes(243, 230, 196);
constexpr Color kGold = Color::FromBytes(232, 184, 58);
// Shared by three places that must agree: the row's preferred height, the wheel step of half a row
// and the culling pitch.
constexpr float kRowHeight = 144;

std::string Tr(const std::string& key) {
    return LocalizationTable::Current().Get(key);
}

ui::RectTransform* Box(GameObject* o) {
    return o->GetComponent<ui::RectTransform>();
}

GameObject* Make(const std::string& name, GameObject* parent) {
    return HudWidgets::Fill(name, parent);
}

// An atlas picture, nine-sliced where asked.
ui::Image* Art(const std::string& name, GameObject* parent, const std::string& sprite, bool sliced) {
    auto* image = Make(name, parent)->AddComponent<ui::Image>();
    image->SetSprite(FrameArt::Get("UIAtlas", sprite));
    image->type = sliced ? ui::Image::Type::Sliced : ui::Image::Type::Simple;
    return image;
}

// A text that shrinks to its box down to minSize, so that every language stays inside; placed by the caller.
ui::Text* Caption(const std::string& name, GameObject* parent, const std::string& text, int size, int minSize,
                  Color color, ui::TextAnchor anchor, bool bold) {
    ui::Text* label = HudWidgets::Label(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, size,
                                        anchor, color, bold);
    label->text = text;
    label->resizeTextMinSize = minSize;
    return label;
}

AchievementListElement* BuildRow(GameObject* container) {
    GameObject* o = Make("Achievement Row", container);
    // Inactive until its parts are set, so that the view wakes with them.
    o->SetActive(false);
    auto* element = o->AddComponent<ui::LayoutElement>();
    element->SetPreferredHeight(kRowHeight);
    // Flexible height 0 keeps each row at exactly kRowHeight, which KeptRows assumes when it turns
    // an offset into a row number.
    element->SetFlexibleHeight(0);
    auto* row = o->AddComponent<AchievementListElement>();
    row->canvasGroup = o->AddComponent<ui::CanvasGroup>();
    ui::Image* back = Art("Background", o, "text_field", true);
    Box(back->gameObject())->Stretch();
    // Background and icon let the pointer through, so a drag that begins on them still lands on
    // the viewport's clear image.
    back->raycastTarget = false;
    row->backgroundImage = back;
    auto* icon = Make("Icon", o)->AddComponent<ui::Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // Centred 74 from the left and 96 wide, the icon spans 26 to 122; the texts begin at 140.
    Box(icon->gameObject())->Place({0, 0.5f}, {0.5f, 0.5f}, {74, 0}, {96, 96});
    row->icon = icon;
    // The title on one line at the top; the description below it has room for two.
    ui::Text* title = Caption("Row Title", o, "", 36, 20, kInk, ui::TextAnchor::MiddleLeft, true);
    Box(title->gameObject())->Place({0, 1}, {0, 1}, {140, -10}, {0, 48});
    Box(title->gameObject())->SetAnchors({0, 1}, {1, 1});
    // Place gives a left-hand box, then the anchors are spread over the row's width: a left offset
    // of 140 and a width 168 less than the row end the title 28 short of the right side. It takes
    // 10 to 58 from the top, and the description starts at 58.
    Box(title->gameObject())->SetSizeDelta({-168, 48});
    row->titleLabel = title;
    ui::Text* description = Caption("Row Description", o, "", 28, 16, kInk, ui::TextAnchor::UpperLeft, false);
    Box(description->gameObject())->Stretch(140, 6, 28, 58);
    description->lineSpacing = 0.95f;
    row->descriptionLabel = description;
    o->SetActive(true);
    return row;
}

// One tab's page: a clipped view that scrolls its column of rows by drag, wheel, keys and pad, and the bar
// that tells how far.
GameObject* ListPage(const std::string& name, GameObject* pane, engine::Ref<ui::RectTransform>& container) {
    GameObject* page = Make(name, pane);
    Box(page)->Stretch();
    GameObject* view = Make("Viewport", page);
    Box(view)->Stretch(40, 36, 64, 36);
    view->AddComponent<ui::RectMask>();
    // Clear, but it takes the pointer: the wheel and a drag anywhere on the list reach its scroll.
    view->AddComponent<ui::Image>()->color = Color::Clear();
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->scrollSensitivity = kRowHeight / 2;
    GameObject* rows = Make("Rows", view);
    ui::RectTransform* rt = Box(rows);
    rt->SetAnchors({0, 1}, {1, 1});
    // Pinned to the top, the column grows downwards as rows arrive, and its y is the distance
    // scrolled, 0 at the top. OnEnable and the culling both use y that way.
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 0});
    auto* column = rows->AddComponent<ui::VerticalLayoutGroup>();
    column->padding = {0, 0, 0, 0};
    column->spacing = 12;
    column->childAlignment = ui::TextAnchor::UpperCenter;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    rows->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = rt;
    container = rt;
    auto* culling = view->AddComponent<AchievementsListCulling>();
    culling->scroll = scroll;
    // 144 + 12 = 156, the distance from one row's top to the next. Row i begins at i times this
    // only because the column has no padding; a top padding would shift the rows against the
    // culling.
    culling->rowPitch = kRowHeight + column->spacing;
    auto* focus = view->AddComponent<ui::ScrollFocus>();
    MenuWidgets::AddFocusRing(view, focus, 20);
    BuildScrollIndicator(page, scroll, 26, 48, 48);
    return page;
}

}  // namespace

AchievementsWindow* BuildAchievementsWindow(GameObject* parent) {
    GameObject* w = Make("Achievements Window", parent);
    Box(w)->Stretch();
    // Stays inactive through the whole build and on return: Awake needs the buttons, containers
    // and row factory set below, and whoever shows the window activates it.
    w->SetActive(false);
    w->AddComponent<ui::CanvasGroup>();
    auto* window = w->AddComponent<AchievementsWindow>();

    // The column of the help window: title, then the counter, the tabs and Back at its foot.
    ui::Image* side = Art("Tabs", w, "panel_wood", true);
    Box(side->gameObject())->SetAnchors({0.02f, 0.03f}, {0.28f, 0.97f});
    // With a size delta of 0 the anchors alone set the size: this column takes 2% to 28% of the
    // parent's width and the content pane 30% to 98%, whatever the screen.
    Box(side->gameObject())->SetSizeDelta({0, 0});
    GameObject* column = side->gameObject();
    ui::Text* heading = Caption("Title", column, Tr("AchievementsTitle"), 56, 30, kParchment,
                                ui::TextAnchor::MiddleCenter, true);
    Box(heading->gameObject())->Place({0.5f, 1}, {0.5f, 1}, {0, -18}, {0, 96});
    Box(heading->gameObject())->SetAnchors({0, 1}, {1, 1});
    Box(heading->gameObject())->SetSizeDelta({-40, 96});
    ui::Text* counter = Caption("Counter", column, "", 64, 32, kGold, ui::TextAnchor::MiddleCenter, true);
    Box(counter->gameObject())->Place({0.5f, 1}, {0.5f, 1}, {0, -118}, {0, 84});
    Box(counter->gameObject())->SetAnchors({0, 1}, {1, 1});
    Box(counter->gameObject())->SetSizeDelta({-40, 84});
    window->achievementsCounter = counter;

    GameObject* tabList = Make("Tabs List", column);
    // The top inset clears the heading and the counter: 18 + 96 + 84 + 24 = 222, while the counter
    // ends at 118 + 84 = 202, which leaves 20 units before the first tab.
    Box(tabList)->Stretch(20, 112, 20, 18 + 96 + 84 + 24);
    auto* tabColumn = tabList->AddComponent<ui::VerticalLayoutGroup>();
    tabColumn->spacing = 14;
    tabColumn->childForceExpandHeight = false;
    tabColumn->childAlignment = ui::TextAnchor::UpperCenter;
    window->selectedTabSprite = FrameArt::Get("UIAtlas", "slider_01");
    window->normalTabSprite = FrameArt::Get("UIAtlas", "texbox_02");
    const std::pair<const char*, engine::Ref<ui::Button>*> tabs[] = {
        {"AchievementsTabAll", &window->allTabButton},
        {"AchievementsTabUnlocked", &window->unlockedTabButton},
        {"AchievementsTabNew", &window->newTabButton},
    };
    for (const auto& [key, slot] : tabs) {
        ui::Image* face = Art(std::string("Tab ") + key, tabList, "texbox_02", true);
        auto* size = face->gameObject()->AddComponent<ui::LayoutElement>();
        size->SetPreferredHeight(96);
        size->SetFlexibleWidth(1);
        ui::Text* t =
            Caption("Caption", face->gameObject(), Tr(key), 36, 18, kInk, ui::TextAnchor::MiddleCenter, true);
        // Inside the tab art's face, above its rim and shadow.
        Box(t->gameObject())->Stretch(16, 16, 16, 10);
        auto* button = face->gameObject()->AddComponent<ui::Button>();
        button->targetGraphic = face;
        *slot = button;
        OwnStateTint::Dress(button);
    }

    GameObject* back = Make("Back", column);
    Box(back)->Place({0.5f, 0}, {0.5f, 0}, {0, 22}, {300, 96});
    ui::Button* backButton = MenuWidgets::MakeButton(back, MenuWidgets::ButtonStyle::Secondary, 22);
    ui::Text* backCaption =
        Caption("Caption", back, Tr("Back"), 40, 20, MenuWidgets::InkFor(MenuWidgets::ButtonStyle::Secondary),
                ui::TextAnchor::MiddleCenter, true);
    Box(backCaption->gameObject())->Stretch(24, 12, 24, 12);
    window->backButton = backButton;

    ui::Image* pane = Art("Content Pane", w, "popup_frame", true);
    Box(pane->gameObject())->SetAnchors({0.3f, 0.03f}, {0.98f, 0.97f});
    Box(pane->gameObject())->SetSizeDelta({0, 0});
    window->AllPanel =
        ListPage("All Panel", pane->gameObject(), window->allAchievementsListContainerTransform);
    window->UnlockedPanel =
        ListPage("Unlocked Panel", pane->gameObject(), window->unlockedAchievementsListContainerTransform);
    window->NewPanel =
        ListPage("New Panel", pane->gameObject(), window->newAchievementsListContainerTransform);
    // First called from Awake, through buildLists and addRow, so no row exists until the window is
    // activated.
    window->achievementListElementPrefab = BuildRow;
    window->firstSelected = window->allTabButton.get();
    return window;
}
