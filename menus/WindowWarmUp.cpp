/*
 * Prepares hidden menu windows step by step, one Update at a time. Update first sets the UI
 * system's warming budget, then waits for the card atlas, builds the map cards and last hands over
 * windows from NextWindow, each only once the UI system is no longer warming. The members
 * prefetched_, decoded_, queued_ and done_ remember how far this has come between frames, so a
 * busy frame merely pauses it.
 */
#include "menus/WindowWarmUp.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UISystem.h"
#include "frame/FrameArt.h"
#include "frame/SceneLoader.h"
#include "menus/MainMenu.h"
#include "menus/MainMenuNavigator.h"
#include "menus/MapsWindow.h"
#include "menus/SettingsWindow.h"

namespace {

// The budget of a frame's warming: an idle menu frame takes some 5 ms of the 16.7.
constexpr double kBudgetMs = 4;
constexpr const char* kCardsAtlas = "MapsLowAtlas";

}  // namespace

// Builds the list anew on each call and resumes at queued_, an index into it, so null windows keep
// their places to stop later entries from shifting. Null when nothing is left.
MainMenuWindowTemplate* WindowWarmUp::NextWindow() {
    MainMenu* menu = navigator ? dynamic_cast<MainMenu*>(navigator->mainMenu.get()) : nullptr;
    if (menu == nullptr) return nullptr;
    auto* maps = dynamic_cast<MapsWindow*>(menu->newGameWindow.get());
    auto* settings = dynamic_cast<SettingsWindow*>(menu->settingsWindow.get());
    // New game first, then the options, then whatever else the scene holds, in its order.
    std::vector<MainMenuWindowTemplate*> order = {
        maps,
        maps != nullptr ? maps->playersWindow.get() : nullptr,
        settings,
        menu->helpWindow.get(),
        menu->creditsWindow.get(),
        settings != nullptr ? settings->languageSelectionWindow.get() : nullptr};
    if (engine::GameObject* parent = menu->gameObject()->parent()) {
        for (std::size_t i = 0; i < parent->childCount(); ++i)
            if (auto* w = parent->GetChild(i)->GetComponent<MainMenuWindowTemplate>()) order.push_back(w);
    }
    for (; queued_ < static_cast<int>(order.size()); ++queued_) {
        MainMenuWindowTemplate* w = order[static_cast<std::size_t>(queued_)];
        const auto before = order.begin() + queued_;
        // A window named above and met again among the siblings is skipped because it is found at
        // an earlier position.
        if (w != nullptr && w != menu && std::find(order.begin(), before, w) == before &&
            !w->gameObject()->activeSelf()) {
            ++queued_;
            return w;
        }
    }
    return nullptr;
}

void WindowWarmUp::Update() {
    engine::Engine* engine = engine::Engine::Current();
    if (done_ || engine == nullptr) return;
    engine::ui::UISystem& ui = engine->ui();
    const SceneLoader* loader = SceneLoader::Registered();
    // A missing navigator counts as busy, which also keeps the later uses of it from meeting null.
    const bool busy = (loader != nullptr && loader->IsLoadingScreenShown()) || !navigator ||
                      navigator->IsInTransition() || MainMenuWindowTemplate::IsAnyPopUpVisible();
    // Set before the early return, so that a busy frame also gives no time to a window already
    // being warmed.
    ui.warmBudgetMs = busy ? 0 : kBudgetMs;
    if (busy || ui.warming()) return;
    // The map cards' pictures are decoded on a thread of their own meanwhile: a frame could not hold it.
    if (!prefetched_) {
        prefetched_ = true;
        FrameArt::Prefetch(kCardsAtlas);
    }
    if (!decoded_) {
        decoded_ = FrameArt::Prefetched(kCardsAtlas);
        if (!decoded_) return;
    }
    MainMenu* menu = dynamic_cast<MainMenu*>(navigator->mainMenu.get());
    if (auto* maps = menu != nullptr ? dynamic_cast<MapsWindow*>(menu->newGameWindow.get()) : nullptr;
        maps != nullptr && !maps->gameObject()->activeSelf() && maps->BuildNextCard())
        return;
    if (MainMenuWindowTemplate* next = NextWindow())
        ui.Warm(next->gameObject());
    else
        done_ = true;
}
