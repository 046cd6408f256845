#include "engine/ui/UISystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/RenderContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {

bool HasActiveController(const RectTransform* rect, bool groupsOnly) {
    for (const auto& [component, controller] : rect->layoutControllers()) {
        if (!component->isActiveAndEnabled()) continue;
        if (!groupsOnly || controller->drivesChildren()) return true;
    }
    return false;
}

template <typename T>
void Prune(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

}  // namespace

UISystem::UISystem(Engine& engine) : engine_(engine), fonts_(std::make_unique<FontLibrary>()) {
    engine.graphics().AddOverlayPass([this](RenderContext& context) { Render(context); });
}

UISystem::~UISystem() = default;

UISystem* UISystem::Current() {
    Engine* e = Engine::Current();
    return e != nullptr ? &e->ui() : nullptr;
}

void UISystem::Register(Canvas* canvas) {
    Prune(canvases_);
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
        canvases_.emplace_back(canvas);
    if (auto* rt = canvas->GetComponent<RectTransform>()) MarkGeometryChanged(rt);
}

void UISystem::Unregister(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& r) { return !r || r.get() == canvas; });
    canvasSizes_.erase(canvas);
}

void UISystem::RegisterText(Text* text) {
    Prune(texts_);
    texts_.emplace_back(text);
    textKeys_[text] = text->layoutKey();
    if (auto* rt = text->GetComponent<RectTransform>()) MarkLayoutForRebuild(rt);
}

void UISystem::UnregisterText(Text* text) {
    std::erase_if(texts_, [text](const Ref<Text>& r) { return !r || r.get() == text; });
    textKeys_.erase(text);
}

std::vector<Canvas*> UISystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (const auto& c : canvases_) {
        if (c && c->isActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting)) out.push_back(c.get());
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->effectiveSortingOrder() != b->effectiveSortingOrder())
            return a->effectiveSortingOrder() < b->effectiveSortingOrder();
        return a->creationIndex() < b->creationIndex();
    });
    return out;
}

void UISystem::AddRoot(RectTransform* root) {
    if (root == nullptr) return;
    for (const auto& d : dirty_) {
        if (d.get() == root) return;
    }
    dirty_.emplace_back(root);
}

void UISystem::MarkLayoutForRebuild(RectTransform* rect) {
    if (inLayout_ || rect == nullptr) return;
    RectTransform* root = rect;
    for (RectTransform* p = root->parentRect(); p != nullptr && HasActiveController(p, true);
         p = p->parentRect())
        root = p;
    if (root == rect && !HasActiveController(rect, false)) return;
    AddRoot(root);
}

void UISystem::MarkGeometryChanged(RectTransform* rect) {
    if (inLayout_ || rect == nullptr) return;
    RectTransform* root = rect;
    for (RectTransform* p = root->parentRect(); p != nullptr && HasActiveController(p, true);
         p = p->parentRect())
        root = p;
    AddRoot(root);
}

void UISystem::CheckTexts() {
    for (const auto& t : texts_) {
        if (!t) continue;
        Text::LayoutKey& seen = textKeys_[t.get()];
        if (t->HasLayoutKey(seen)) continue;
        seen = t->layoutKey();
        // A label whose layout sizes are all fixed by a layout element changes no layout.
        auto* element = t->GetComponent<LayoutElement>();
        const bool fixed = element != nullptr && element->isActiveAndEnabled() &&
                           element->preferredWidth() >= 0 && element->preferredHeight() >= 0 &&
                           !HasActiveController(t->GetComponent<RectTransform>(), false);
        if (!fixed) MarkLayoutForRebuild(t->GetComponent<RectTransform>());
    }
}

void UISystem::CheckCanvasSizes() {
    for (const auto& c : canvases_) {
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        const Vector2 size = c->size();
        auto it = canvasSizes_.find(c.get());
        if (it != canvasSizes_.end() && it->second == size) continue;
        canvasSizes_[c.get()] = size;
        AddRoot(c->GetComponent<RectTransform>());
    }
}

namespace {
void CollectPreOrder(RectTransform* node, std::vector<RectTransform*>& out) {
    out.push_back(node);
    GameObject* o = node->gameObject();
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        GameObject* child = o->GetChild(i);
        if (!child->activeSelf()) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) CollectPreOrder(rt, out);
    }
}

template <typename F>
void ForEachController(RectTransform* node, F&& f) {
    // Self controllers (fitters) size the element before its group places the children.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [component, controller] : node->layoutControllers()) {
            if (!component->isActiveAndEnabled()) continue;
            if (controller->drivesChildren() == (pass == 1)) f(controller);
        }
    }
}

template <typename F>
void ForEachElement(RectTransform* node, F&& f) {
    for (const auto& [component, element] : node->layoutElements()) {
        if (component->isActiveAndEnabled()) f(element);
    }
}
}  // namespace

void UISystem::Rebuild(RectTransform* root) {
    if (!root->gameObject()->activeInHierarchy()) return;
    std::vector<RectTransform*> nodes;
    CollectPreOrder(root, nodes);
    // A moved element with nothing to lay out below it is no layout.
    bool any = false;
    for (RectTransform* n : nodes) any = any || HasActiveController(n, false);
    if (!any) return;
    ++current_.layoutsRebuilt;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        ForEachElement(*it, [](ILayoutElement* e) { e->CalculateLayoutInputHorizontal(); });
    for (RectTransform* n : nodes)
        ForEachController(n, [](ILayoutController* c) { c->SetLayoutHorizontal(); });
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        ForEachElement(*it, [](ILayoutElement* e) { e->CalculateLayoutInputVertical(); });
    for (RectTransform* n : nodes) ForEachController(n, [](ILayoutController* c) { c->SetLayoutVertical(); });
}

void UISystem::UpdateLayout() {
    if (inLayout_) return;
    CheckCanvasSizes();
    CheckTexts();
    if (dirty_.empty()) return;
    inLayout_ = true;
    auto roots = std::move(dirty_);
    dirty_.clear();
    // A root inside another marked root is rebuilt with it.
    std::vector<RectTransform*> live;
    for (auto& r : roots) {
        if (r) live.push_back(r.get());
    }
    for (RectTransform* r : live) {
        bool inside = false;
        for (RectTransform* other : live) {
            if (other == r) continue;
            for (GameObject* o = r->gameObject()->parent(); o != nullptr && !inside; o = o->parent())
                inside = o == other->gameObject();
        }
        if (!inside) Rebuild(r);
    }
    inLayout_ = false;
}

namespace {
Rect ScreenBounds(const Affine& toScreen, const Rect& local) {
    const Vector2 corners[4] = {toScreen.Apply(local.min()), toScreen.Apply({local.xMax(), local.y}),
                                toScreen.Apply(local.max()), toScreen.Apply({local.x, local.yMax()})};
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
// The renderer's clip rectangle from a screen rectangle (origin bottom left); null clears it.
void SetClip(RenderContext& context, const Rect* screen) {
    if (context.target() == nullptr) return;
    if (screen == nullptr) {
        SDL_RenderSetClipRect(context.target(), nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::floor(screen->x));
    const int x1 = static_cast<int>(std::ceil(screen->xMax()));
    const int top = static_cast<int>(std::floor(static_cast<float>(context.height()) - screen->yMax()));
    const int bottom = static_cast<int>(std::ceil(static_cast<float>(context.height()) - screen->y));
    SDL_Rect r{x0, top, x1 - x0, bottom - top};
    SDL_RenderSetClipRect(context.target(), &r);
}
}  // namespace

void UISystem::Walk(Canvas* canvas, const std::function<void(const Visit&)>& visit) {
    auto* rootRect = canvas->GetComponent<RectTransform>();
    if (rootRect == nullptr) return;
    struct Frame {
        GameObject* object;
        RectTransform* rect;
        Affine toScreen;
        Rect local;
        CanvasGroup::Effect groups;
        bool clipped;
        Rect clip;
    };
    auto combine = [](CanvasGroup::Effect parent, const RectTransform* rt) {
        CanvasGroup::Effect e = parent;
        if (rt->groups().empty()) return e;
        for (auto* g : rt->groups()) {
            if (!g->isActiveAndEnabled()) continue;
            if (g->ignoreParentGroups) e = CanvasGroup::Effect{};
        }
        for (auto* g : rt->groups()) {
            if (!g->isActiveAndEnabled()) continue;
            e.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
        }
        return e;
    };
    std::function<void(const Frame&)> descend = [&](const Frame& f) {
        visit({f.object, f.rect, f.toScreen, f.local, f.groups, f.clipped, f.clip});
        bool clipped = f.clipped;
        Rect clip = f.clip;
        if (RectMask::On(f.object)) {
            const Rect own = ScreenBounds(f.toScreen, f.local);
            clip = clipped ? Intersect(clip, own) : own;
            clipped = true;
        }
        for (std::size_t i = 0; i < f.object->childCount(); ++i) {
            GameObject* child = f.object->GetChild(i);
            if (!child->activeSelf()) continue;
            auto* rt = child->GetComponent<RectTransform>();
            if (rt == nullptr) continue;
            if (Canvas* nested = rt->ownCanvas();
                nested != nullptr && nested->isActiveAndEnabled() && nested->overrideSorting)
                continue;  // draws on its own, at its order
            descend({child, rt, f.toScreen * rt->LocalMatrixIn(f.local), rt->RectIn(f.local),
                     combine(f.groups, rt), clipped, clip});
        }
    };
    descend({canvas->gameObject(),
             rootRect,
             rootRect->LocalToScreen(),
             rootRect->rect(),
             CanvasGroup::On(canvas->gameObject()),
             false,
             {}});
}

std::vector<RaycastHit> UISystem::Raycast(Vector2 screen) {
    UpdateLayout();
    std::vector<RaycastHit> hits;
    auto canvases = CanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        std::vector<RaycastHit> inCanvas;
        Walk(canvas, [&](const Visit& v) {
            if (!v.groups.blocksRaycasts) return;
            if (v.clipped && !v.clip.Contains(screen)) return;
            for (auto* g : v.rect->graphics()) {
                if (!g->isActiveAndEnabled() || !g->raycastTarget) continue;
                Affine inverse;
                if (!v.toScreen.Invert(inverse)) continue;
                if (g->HitsLocalPoint(inverse.Apply(screen), v.local)) inCanvas.push_back({g, canvas});
            }
        });
        // Later in drawing order is in front.
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return hits;
}

void UISystem::BeginFrame() {
    current_ = {};
}

void UISystem::ProcessInput() {
    if (EventSystem* events = EventSystem::current()) events->Process(engine_.input());
}

bool UISystem::pressBeganOverUI() const {
    EventSystem* events = EventSystem::current();
    return events != nullptr && events->pressBeganOverUI();
}

void UISystem::Render(RenderContext& context) {
    UpdateLayout();
    for (Canvas* canvas : CanvasesInDrawOrder()) {
        const int order = canvas->effectiveSortingOrder();
        Walk(canvas, [&](const Visit& v) {
            if (v.groups.alpha <= 0 || v.rect->graphics().empty()) return;
            if (v.clipped && (v.clip.width <= 0 || v.clip.height <= 0)) return;
            if (v.clipped) SetClip(context, &v.clip);
            for (auto* g : v.rect->graphics()) {
                if (!g->isActiveAndEnabled()) continue;
                UIDrawState state{context, v.toScreen, v.local, v.groups.alpha, order};
                g->Draw(state);
            }
            if (v.clipped) SetClip(context, nullptr);
        });
    }
    last_ = current_;
}

}  // namespace engine::ui
