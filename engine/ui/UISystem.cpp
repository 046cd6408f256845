/*
 * Lays out, draws and hit-tests UI canvases. Changes collect as dirty layout roots, which
 * UpdateLayout rebuilds before Render or Raycast reads a rectangle. One recursive walk, Descend,
 * carries transform, group effect and clip from parent to child; drawing, hit testing, content
 * hashing and warming go through it, so they agree on order and place. Render saves work by
 * copying an unchanged part of the screen or by drawing a subtree from a stored bitmap, and
 * content hashes decide whether those pixels still hold.
 */
#include "engine/ui/UISystem.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <typeinfo>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/RenderContext.h"
#include "engine/Texture.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayerCache.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCache.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {

// With groupsOnly, only a controller that drives its children counts, which is what makes a parent
// care about a child's change. Without it, a controller that sizes just its own element is enough.
// Inactive or disabled ones count in neither case.
bool HasActiveController(const RectTransform* rect, bool groupsOnly) {
    for (const auto& [component, controller] : rect->layoutControllers()) {
        if (!component->isActiveAndEnabled()) continue;
        if (!groupsOnly || controller->drivesChildren()) return true;
    }
    return false;
}

// Dead entries leave the lists only here and in the unregister calls, so loops over them must test
// each Ref first.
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

// Registering twice keeps one entry but marks the canvas again. MarkGeometryChanged is used
// because it queues the rectangle even when the canvas has no controller of its own and only
// elements below it need layout.
void UISystem::Register(Canvas* canvas) {
    Prune(canvases_);
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
        canvases_.emplace_back(canvas);
    if (auto* rt = canvas->GetComponent<RectTransform>()) MarkGeometryChanged(rt);
}

void UISystem::Unregister(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& r) { return !r || r.get() == canvas; });
    // The map is keyed by address. A stale entry could match a new canvas at the same address and
    // size, and CheckCanvasSizes would then skip its first layout.
    canvasSizes_.erase(canvas);
}

void UISystem::RegisterText(Text* text) {
    Prune(texts_);
    texts_.emplace_back(text);
    // The present key is stored along with the rebuild request below, so CheckTexts does not take
    // a new label for a changed one.
    textKeys_[text] = text->layoutKey();
    if (auto* rt = text->GetComponent<RectTransform>()) MarkLayoutForRebuild(rt);
}

void UISystem::UnregisterText(Text* text) {
    std::erase_if(texts_, [text](const Ref<Text>& r) { return !r || r.get() == text; });
    textKeys_.erase(text);
}

// Returns the canvases that start a walk of their own, back to front. A nested canvas without
// overrideSorting is left out because Descend reaches it through its parent; one with it is listed
// here and skipped there, so neither kind is drawn twice. Equal sorting orders fall back to
// creation order.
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

// Each root is kept once, so many changes under one group cost a single rebuild.
void UISystem::AddRoot(RectTransform* root) {
    if (root == nullptr) return;
    for (const auto& d : dirty_) {
        if (d.get() == root) return;
    }
    dirty_.emplace_back(root);
}

// Climbs while the direct parent has an active group, since a child's new size can move its
// siblings and resize the group in turn. A label in a row in a column, both with groups, marks the
// column; if the column has no group, the climb stops at the row. With no group above and no
// controller on the rectangle itself, nothing is queued. Calls made during layout are ignored, or
// the sizes that controllers set would queue new rebuilds.
void UISystem::MarkLayoutForRebuild(RectTransform* rect) {
    if (inLayout_ || rect == nullptr) return;
    RectTransform* root = rect;
    for (RectTransform* p = root->parentRect(); p != nullptr && HasActiveController(p, true);
         p = p->parentRect())
        root = p;
    if (root == rect && !HasActiveController(rect, false)) return;
    AddRoot(root);
}

// Makes the same climb as MarkLayoutForRebuild but queues the result even without a controller on
// it, because a new size can matter to controllers further down. Rebuild drops the root if it
// finds none there.
void UISystem::MarkGeometryChanged(RectTransform* rect) {
    if (inLayout_ || rect == nullptr) return;
    RectTransform* root = rect;
    for (RectTransform* p = root->parentRect(); p != nullptr && HasActiveController(p, true);
         p = p->parentRect())
        root = p;
    AddRoot(root);
}

// Labels are polled: each is compared with the key last stored for it, so a changed label needs no
// notification. The key is renewed before the fixed test, so a label of fixed size is not examined
// again until it next differs.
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

// A root canvas without a stored size counts as changed, which gives it a first layout. It goes
// straight to AddRoot, with no climb through parent groups.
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
// Lists parents before children, so reading the list backwards meets children first; Rebuild
// relies on both directions. An inactive child, or one without a RectTransform, ends its branch,
// and what lies below it is not laid out from here.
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
            // Pass 0 takes the controllers that do not drive children, pass 1 those that do.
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
    // Inputs are computed from the leaves up, because a group's wishes rest on those of its
    // children; sizes are set from the root down, because a child is placed within its parent's
    // final size. The horizontal axis is finished before the vertical one starts, so a height that
    // depends on width, as with wrapped text, is measured at the final width. Swapping any of the
    // four passes would feed one of them values from the previous layout.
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
    // Both checks run before the empty test, so the changes they find are laid out in this same
    // call.
    CheckCanvasSizes();
    CheckTexts();
    if (dirty_.empty()) return;
    inLayout_ = true;
    // The list is taken out first, so the loop works on its own copy. The clear is needed because
    // a moved-from vector has no guaranteed content.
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
            // Only strict ancestors count, so the outermost of several nested roots is never
            // dropped.
            for (GameObject* o = r->gameObject()->parent(); o != nullptr && !inside; o = o->parent())
                inside = o == other->gameObject();
        }
        if (!inside) Rebuild(r);
    }
    inLayout_ = false;
}

namespace {
// Gives the upright box around the four transformed corners. For a rotated rectangle it is larger
// than the rectangle: a square of side 10 turned by 45 degrees yields a box about 14.1 wide. Masks
// clip to this box.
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
// Rectangles that do not meet give a size of 0, not a negative one: spans 0 to 10 and 20 to 30
// have x0 = 20 and x1 = 10, so the width is max(0, -10) = 0. Callers test for width or height <=
// 0.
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
    // Edges round outwards so that partly covered pixels stay visible, and y is flipped to SDL's
    // top-left origin. With a height of 600, a span from y 100 to 150.5 gives top = floor(449.5) =
    // 449 and bottom = 500, thus 51 rows.
    const int x0 = static_cast<int>(std::floor(screen->x));
    const int x1 = static_cast<int>(std::ceil(screen->xMax()));
    const int top = static_cast<int>(std::floor(static_cast<float>(context.height()) - screen->yMax()));
    const int bottom = static_cast<int>(std::ceil(static_cast<float>(context.height()) - screen->y));
    SDL_Rect r{x0, top, x1 - x0, bottom - top};
    SDL_RenderSetClipRect(context.target(), &r);
}
}  // namespace

namespace {
// Two passes, because one object may hold several groups. The reset by ignoreParentGroups must
// come before any multiplication, or a later group would wipe out what an earlier one on the same
// object contributed. Without a reset, a parent alpha of 0.5 and groups of 0.8 and 0.5 give 0.2.
CanvasGroup::Effect Combine(CanvasGroup::Effect parent, const RectTransform* rt) {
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
}

// Visits an element and, while the visitor says so, what lies below it, in drawing order.
// The clip of what lies below an element: the masks above it and its own, when it masks.
void ClipBelow(const UISystem::Visit& f, bool& clipped, Rect& clip) {
    clipped = f.clipped;
    clip = f.clip;
    if (RectMask::On(f.object)) {
        const Rect own = ScreenBounds(f.toScreen, f.local);
        clip = clipped ? Intersect(clip, own) : own;
        clipped = true;
    }
}

// A visitor that returns false prunes only that element's subtree; its siblings are still visited.
// A child's transform, rectangle, effect and clip are derived from the parent's visit, not from
// its place on the screen. That lets ReadLayer and RedrawLayer run the same walk in another space
// by changing only the first visit.
template <typename F>
void Descend(const UISystem::Visit& f, F& visit) {
    if (!visit(f)) return;
    bool clipped = false;
    Rect clip;
    ClipBelow(f, clipped, clip);
    for (std::size_t i = 0; i < f.object->childCount(); ++i) {
        GameObject* child = f.object->GetChild(i);
        if (!child->activeSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (rt == nullptr) continue;
        if (Canvas* nested = rt->ownCanvas();
            nested != nullptr && nested->isActiveAndEnabled() && nested->overrideSorting)
            continue;  // draws on its own, at its order
        Descend({child, rt, f.toScreen * rt->LocalMatrixIn(f.local), rt->RectIn(f.local),
                 Combine(f.groups, rt), clipped, clip},
                visit);
    }
}

// The walk starts unclipped, so a nested canvas that sorts on its own is not cut by masks above
// it. Its group effect comes from CanvasGroup::On, since no parent visit hands one down.
UISystem::Visit RootVisit(Canvas* canvas, RectTransform* rootRect) {
    return {canvas->gameObject(),
            rootRect,
            rootRect->LocalToScreen(),
            rootRect->rect(),
            CanvasGroup::On(canvas->gameObject()),
            false,
            {}};
}
}  // namespace

// Queues an object whose graphics are to be warmed while it is hidden. A root already waiting is
// not queued twice.
void UISystem::Warm(GameObject* root) {
    if (root == nullptr) return;
    for (const auto& r : warmRoots_)
        if (r.get() == root) return;
    warmRoots_.emplace_back(root);
}

// Works through the queue across calls. The front of warmRoots_ is the root in progress,
// warmCollected_ tells whether its graphics have been listed, and warmItems_ holds those still to
// do. The time is checked between steps, so one slow graphic can overrun warmBudgetMs, and a
// budget of 0 does nothing.
void UISystem::WarmSome(RenderContext& context) {
    const auto start = std::chrono::steady_clock::now();
    const auto spent = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    while (!warmRoots_.empty() && spent() < warmBudgetMs) {
        GameObject* root = warmRoots_.front().get();
        // A root that is gone or already shown is dropped. Its remaining items must go too, or the
        // next root's graphics would be added to them.
        if (root == nullptr || root->activeInHierarchy()) {
            warmRoots_.erase(warmRoots_.begin());
            warmItems_.clear();
            warmCollected_ = false;
            continue;
        }
        if (!warmCollected_) {
            warmCollected_ = true;
            auto* rect = root->GetComponent<RectTransform>();
            Canvas* canvas = rect != nullptr ? rect->rootCanvas() : nullptr;
            auto* canvasRect = canvas != nullptr ? canvas->GetComponent<RectTransform>() : nullptr;
            // With warmCollected_ set and no items, the next turn of the loop removes this root
            // from the queue.
            if (canvasRect == nullptr) continue;
            // The root's place from its canvas down, as the drawing walk reaches it.
            std::vector<RectTransform*> path;
            for (RectTransform* r = rect; r != nullptr && r != canvasRect; r = r->parentRect())
                path.insert(path.begin(), r);
            // Repeats by hand the steps Descend takes from parent to child. Descend itself would
            // stop at the inactive objects on this path.
            Visit at = RootVisit(canvas, canvasRect);
            for (RectTransform* r : path) {
                bool clipped = false;
                Rect clip;
                ClipBelow(at, clipped, clip);
                at = {r->gameObject(),
                      r,
                      at.toScreen * r->LocalMatrixIn(at.local),
                      r->RectIn(at.local),
                      Combine(at.groups, r),
                      clipped,
                      clip};
            }
            auto collect = [this](const Visit& v) {
                // Graphics join their rectangle when they wake, which a hidden window's have not yet.
                for (auto* g : v.object->GetComponents<Graphic>()) {
                    if (!g->enabled()) continue;
                    warmItems_.push_back({Ref<Graphic>(g), v.toScreen, v.local});
                }
                return true;
            };
            // The hidden root is still visited, because Descend tests activeSelf only on children.
            // Children that are switched off themselves are left out.
            Descend(at, collect);
            std::reverse(warmItems_.begin(), warmItems_.end());  // taken from the back, in drawing order
        }
        if (warmItems_.empty()) {
            warmRoots_.erase(warmRoots_.begin());
            warmCollected_ = false;
            continue;
        }
        const WarmItem item = warmItems_.back();
        warmItems_.pop_back();
        // Items can wait over several calls, so the graphic may have been destroyed since it was
        // collected.
        if (!item.graphic) continue;
        const UIDrawState state{context, item.toScreen, item.local, 1, 0};
        item.graphic->Warm(state);
    }
}

void UISystem::Walk(Canvas* canvas, const std::function<void(const Visit&)>& visit) {
    auto* rootRect = canvas->GetComponent<RectTransform>();
    if (rootRect == nullptr) return;
    auto all = [&visit](const Visit& v) {
        visit(v);
        return true;
    };
    Descend(RootVisit(canvas, rootRect), all);
}

// Returns the hits front to back: canvases are taken in reverse drawing order, and so are the hits
// within each. Layout is brought up to date first, so the test uses the rectangles that drawing
// would use.
std::vector<RaycastHit> UISystem::Raycast(Vector2 screen) {
    UpdateLayout();
    std::vector<RaycastHit> hits;
    auto canvases = CanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        std::vector<RaycastHit> inCanvas;
        Walk(canvas, [&](const Visit& v) {
            // Leaves only this element out. The walk goes on, because a group further down may
            // ignore its parents and take part again.
            if (!v.groups.blocksRaycasts) return;
            if (v.clipped && !v.clip.Contains(screen)) return;
            for (auto* g : v.rect->graphics()) {
                if (!g->isActiveAndEnabled() || !g->raycastTarget) continue;
                Affine inverse;
                // A transform that cannot be inverted, such as a scale of 0, has no area on the
                // screen to hit.
                if (!v.toScreen.Invert(inverse)) continue;
                if (g->HitsLocalPoint(inverse.Apply(screen), v.local)) inCanvas.push_back({g, canvas});
            }
        });
        // Later in drawing order is in front.
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return hits;
}

// Layouts that a raycast rebuilds between this call and Render count towards the same frame, since
// last_ is taken at the end of Render.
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

namespace {

// FNV-1a over the values that decide how a layer looks.
struct ContentHash {
    std::uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    // Takes the raw bytes, which suits only types without padding or owned memory; others need an
    // overload, as std::string has. A pointer is hashed as an address, so what it points to does
    // not count.
    template <typename T>
    void Put(const T& v) {
        Bytes(&v, sizeof v);
    }
    template <typename... T>
    void All(const T&... values) {
        (Put(values), ...);
    }
    // The length goes in first to keep neighbouring strings apart: without it, "ab" then "c" would
    // feed the same bytes as "a" then "bc".
    void Put(const std::string& v) {
        Put(v.size());
        Bytes(v.data(), v.size());
    }
    void Put(const Color& c) { All(c.r, c.g, c.b, c.a); }
    void Put(const Rect& r) { All(r.x, r.y, r.width, r.height); }
    void Put(const Affine& m) {
        const float v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
        Bytes(v, sizeof v);
    }
};

// A graphic's look, or false for a kind the cache cannot read (its look may hang on more).
bool HashGraphic(const Graphic* g, ContentHash& h) {
    h.Put(g);
    h.Put(g->color);
    h.Put(g->tint());
    // The exact type is compared, since a class derived from Image or Text may draw from state not
    // read here. A new field that affects how either one looks must be added to its list, or the
    // caches will go on showing old pixels.
    if (typeid(*g) == typeid(Image)) {
        const auto* i = static_cast<const Image*>(g);
        h.All(i->sprite().get(), i->type, i->preserveAspect, i->fillCenter, i->fillMethod, i->fillOrigin,
              i->fillClockwise, i->fillAmount());
        return true;
    }
    if (typeid(*g) == typeid(Text)) {
        const auto* t = static_cast<const Text*>(g);
        h.All(t->text, t->font, t->fontSize, t->fontStyle, t->alignment, t->horizontalOverflow,
              t->verticalOverflow, t->lineSpacing, t->supportRichText, t->resizeTextForBestFit,
              t->effectiveMinSize(), t->resizeTextMaxSize);
        return true;
    }
    return false;
}

// Compares without tolerance, so the smallest difference counts as movement.
bool Same(const Affine& x, const Affine& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

// What an element draws, at its place: false for a graphic the caches cannot read. drawn tells whether it
// has a graphic to draw at all.
bool HashElement(const UISystem::Visit& v, ContentHash& h, bool& drawn) {
    drawn = false;
    // The object and its alpha are hashed even when it draws nothing, so adding, removing or
    // reordering empty elements changes the result too.
    h.Put(v.object);
    h.Put(v.groups.alpha);
    if (v.groups.alpha <= 0 || v.rect->graphics().empty()) return true;
    for (const Graphic* g : v.rect->graphics()) {
        if (!g->isActiveAndEnabled()) continue;
        drawn = true;
        // An invisible graphic draws nothing, whatever it holds (a glow faded out).
        if (g->color.a * g->tint().a <= 0) {
            h.Put(g);
            continue;
        }
        if (!HashGraphic(g, h)) return false;
    }
    if (!drawn) return true;
    // A modifier can alter the mesh in ways the hash does not see, so a drawn element that has one
    // makes the content unreadable.
    if (v.object->GetComponent<MeshModifier>() != nullptr) return false;
    // Place and clip are hashed only for elements that draw. A container without graphics counts
    // through the transforms of its drawn children.
    h.Put(v.toScreen);
    h.Put(v.local);
    h.Put(v.clipped);
    if (v.clipped) h.Put(v.clip);
    return true;
}

// A screen cache the frame may copy, and the look of everything drawn up to its end.
struct ScreenPrefix {
    ScreenCache* cache = nullptr;
    std::size_t canvas = 0;  // its canvas, in drawing order
    std::uint64_t content = 0;
};

// The screen caches in drawing order, up to the first thing the caches cannot read.
std::vector<ScreenPrefix> FindScreenPrefixes(const std::vector<Canvas*>& canvases, RenderContext& context) {
    std::vector<ScreenPrefix> found;
    // What the world draws is not known here: only a frame where it drew nothing.
    if (!ScreenCache::AnyEnabled() || !context.records().empty()) return found;
    ContentHash h;
    // The size and background colour come first, because they decide the pixels beneath the first
    // canvas.
    h.All(context.width(), context.height());
    h.Put(context.camera() != nullptr ? context.camera()->backgroundColor : Color::Black());
    bool readable = true;
    auto plain = [&](const UISystem::Visit& v) {
        bool drawn = false;
        readable = readable && HashElement(v, h, drawn);
        return readable;
    };
    for (std::size_t i = 0; i < canvases.size() && readable; ++i) {
        Canvas* canvas = canvases[i];
        auto* rootRect = canvas->GetComponent<RectTransform>();
        if (rootRect == nullptr) continue;
        h.Put(canvas);
        auto read = [&](const UISystem::Visit& v) {
            if (!readable) return false;
            if (v.object != canvas->gameObject()) {
                ScreenCache* screen = ScreenCache::On(v.object);
                // A layer cache draws its whole subtree at once: no screen ends inside it.
                if (screen != nullptr || LayerCache::On(v.object) != nullptr) {
                    // The hash is never reset between elements or canvases, so the value taken
                    // here covers everything drawn from the first canvas to the end of this
                    // subtree. A change further back therefore alters the content of each later
                    // prefix as well.
                    Descend(v, plain);
                    if (readable && screen != nullptr && v.groups.alpha > 0)
                        found.push_back({screen, i, h.value});
                    return false;
                }
            }
            return plain(v);
        };
        Descend(RootVisit(canvas, rootRect), read);
    }
    return found;
}

// What lies below a cache's object: its look in the object's own space (so that a move, a scale or a
// fade of the whole is no change), and where it reaches on the screen.
struct LayerContent {
    std::uint64_t hash = 0;
    bool readable = true;
    bool any = false;
    Rect own;  // in the root's own space
};

LayerContent ReadLayer(const UISystem::Visit& root) {
    LayerContent out;
    Affine toRoot;
    if (!root.toScreen.Invert(toRoot)) {
        out.readable = false;
        return out;
    }
    // Walked in the root's own space: the products of the local maps below it stay the same to the bit
    // while the root moves.
    UISystem::Visit start = root;
    start.toScreen = Affine{};
    // The root's own alpha is left out, so a fade of the whole keeps the same hash; DrawCached
    // applies that alpha when it draws the bitmap.
    start.groups.alpha = 1;
    // The clip is brought into the root's space as well. A root that slides under a fixed mask
    // thus gets a new hash, as a different part of it shows. The min and fabs calls handle a
    // mirrored root, where the two corners swap.
    if (root.clipped) {
        const Vector2 lo = toRoot.Apply(root.clip.min()), hi = toRoot.Apply(root.clip.max());
        start.clip = {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x),
                      std::fabs(hi.y - lo.y)};
    }
    ContentHash h;
    Rect bounds;
    auto read = [&](const UISystem::Visit& v) {
        if (!out.readable) return false;
        bool drawn = false;
        if (!HashElement(v, h, drawn)) {
            out.readable = false;
            return false;
        }
        if (!drawn) return true;
        Rect b = ScreenBounds(v.toScreen, v.local);
        if (v.clipped) b = Intersect(b, v.clip);
        if (b.width <= 0 || b.height <= 0) return true;
        // The first box is taken as it is. Growing from an empty rectangle would pull the origin
        // into the bounds.
        if (!out.any) {
            bounds = b;
            out.any = true;
        } else {
            const float x0 = std::min(bounds.x, b.x), y0 = std::min(bounds.y, b.y);
            const float x1 = std::max(bounds.xMax(), b.xMax()), y1 = std::max(bounds.yMax(), b.yMax());
            bounds = {x0, y0, x1 - x0, y1 - y0};
        }
        return true;
    };
    Descend(start, read);
    out.hash = h.value;
    out.own = bounds;
    return out;
}

// The element's own graphics, as the canvas draws them.
void DrawElement(const UISystem::Visit& v, RenderContext& context, int order) {
    if (v.groups.alpha <= 0 || v.rect->graphics().empty()) return;
    if (v.clipped && (v.clip.width <= 0 || v.clip.height <= 0)) return;
    if (v.clipped) SetClip(context, &v.clip);
    for (auto* g : v.rect->graphics()) {
        if (!g->isActiveAndEnabled()) continue;
        UIDrawState state{context, v.toScreen, v.local, v.groups.alpha, order};
        g->Draw(state);
    }
    if (v.clipped) SetClip(context, nullptr);
}

// Draws the layer below root into the cache's bitmap at the root's present place, its own alpha left
// out. The target starts clear, so what it holds is premultiplied: the colours are divided back out.
bool RedrawLayer(LayerCache& cache, const UISystem::Visit& root, const Affine& at,
                 const LayerContent& content, RenderContext& context, int order, int& x, int& y, int& width,
                 int& height, std::shared_ptr<Texture>& bitmap, std::vector<DrawRecord>& records) {
    // Expects content.own to come from ReadLayer on the same root. The output arguments may be
    // partly written when this returns false, so the caller passes locals and copies them into the
    // cache only on success.
    SDL_Renderer* renderer = context.target();
    if (renderer == nullptr) return false;
    const Rect bounds = ScreenBounds(at, content.own);
    // The bounds grow outwards to whole pixels: 10.3 to 20.6 gives x = 10 and a width of 21 - 10 =
    // 11. Empty areas and sides above 4096 are refused.
    x = static_cast<int>(std::floor(bounds.x));
    y = static_cast<int>(std::floor(bounds.y));
    width = static_cast<int>(std::ceil(bounds.xMax())) - x;
    height = static_cast<int>(std::ceil(bounds.yMax())) - y;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (target == nullptr) return false;
    // The previous target is remembered because the renderer is in the middle of a frame; the
    // paths below leave it as the current target again.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, target) != 0) {
        SDL_DestroyTexture(target);
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    RenderContext layer(context.graphics(), renderer, nullptr, width, height);
    // Moves the lower left corner of the bounds to 0, 0, so with x = 100 a point at 130 lands at
    // 30. The clip is shifted by the same amount below.
    const Affine shift = Affine::Translation({static_cast<float>(-x), static_cast<float>(-y)});
    UISystem::Visit start = root;
    start.toScreen = shift * at;
    start.groups.alpha = 1;
    if (start.clipped) start.clip = {root.clip.x - x, root.clip.y - y, root.clip.width, root.clip.height};
    auto draw = [&](const UISystem::Visit& v) {
        DrawElement(v, layer, order);
        return true;
    };
    Descend(start, draw);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // Must run before the target is switched back, since SDL reads the pixels of the current
    // target.
    const bool read = pixels != nullptr && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                                pixels->pixels, pixels->pitch) == 0;
    SDL_SetRenderTarget(renderer, previous);
    SDL_DestroyTexture(target);
    if (!read) {
        if (pixels != nullptr) SDL_FreeSurface(pixels);
        return false;
    }
    for (int row = 0; row < height; ++row) {
        auto* p = static_cast<std::uint8_t*>(pixels->pixels) + row * pixels->pitch;
        for (int col = 0; col < width; ++col, p += 4) {
            const unsigned a = p[3];
            // Alpha 0 would divide by zero, and at 255 the colour is already right.
            if (a == 0 || a == 255) continue;
            // The division rounds up to make good the loss from blending: a colour of 200 at alpha
            // 128 is stored as 100, and (100 * 255 + 127) / 128 gives 200 again. The min keeps a
            // channel that came out larger than its alpha within a byte.
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<std::uint8_t>(std::min(255u, (p[k] * 255u + a - 1) / a));
        }
    }
    bitmap = Texture::FromSurface(pixels, cache.gameObject()->name());
    // These records are in bitmap coordinates; DrawCached maps them to the window each time it
    // draws the layer.
    records = std::move(layer.records());
    return bitmap != nullptr;
}

}  // namespace

// Draws a subtree from its stored bitmap, redrawing the bitmap first when needed. False tells the
// caller to draw the subtree piece by piece; true means it is dealt with, which includes a subtree
// that is invisible or has nothing to draw.
bool UISystem::DrawCached(LayerCache& cache, const Visit& root, RenderContext& context, int order) {
    if (root.groups.alpha <= 0) return true;
    const LayerContent content = ReadLayer(root);
    const bool moving =
        !cache.seen_ || !Same(cache.lastRoot_, root.toScreen) || cache.lastAlpha_ != root.groups.alpha;
    const bool changing = !cache.seen_ || cache.lastContent_ != content.hash;
    // Noted before the returns below, so that movement and change are measured against the last
    // visible draw even when that one went piece by piece.
    cache.seen_ = true;
    cache.lastRoot_ = root.toScreen;
    cache.lastAlpha_ = root.groups.alpha;
    cache.lastContent_ = content.hash;
    if (!content.readable || (cache.onlyInMotion && !moving)) return false;
    if (!content.any) return true;
    // A new screen size discards the bitmap even if the content is the same.
    const bool valid = cache.bitmap_ && cache.content_ == content.hash &&
                       cache.screenWidth_ == context.width() && cache.screenHeight_ == context.height();
    // The bitmap's place to the root's present one.
    Affine back, move;
    bool upright = false, exact = false;
    if (valid && cache.root_.Invert(back)) {
        // Undoes the place at which the bitmap was made and applies the present one, so move takes
        // a screen point of that time to where it belongs now.
        move = root.toScreen * back;
        // Rotation and mirroring are excluded, since the bitmap is only copied to an upright
        // rectangle. An exact move also has scale 1 and a shift of whole pixels: 12.0004 passes
        // within the tolerance, 12.5 does not.
        upright = move.AxisAligned() && move.a > 0 && move.d > 0;
        exact = upright && std::fabs(move.a - 1) < 1e-5f && std::fabs(move.d - 1) < 1e-5f &&
                std::fabs(move.tx - std::round(move.tx)) < 1e-3f &&
                std::fabs(move.ty - std::round(move.ty)) < 1e-3f;
    }
    const bool opaque = root.groups.alpha >= 1;
    // A scale or a fade of the whole follows the bitmap, and so does a slide of the opaque whole, at the
    // whole pixel it rounds to (each piece would round on its own: at most a pixel apart while it moves).
    // Once it rests where the bitmap's pieces would round otherwise, it is drawn sharp there again.
    const Vector3 scale = root.object->transform().localScale();
    // Looks at the root's own scale and also at the move, which reveals a scale applied by an
    // ancestor since the bitmap was made.
    const bool scaled = scale.x != 1 || scale.y != 1 ||
                        (valid && upright && !exact && !Same(move, Affine::Translation({move.tx, move.ty})));
    const bool animated = moving && (scaled || !opaque);
    const bool sliding = moving && opaque && !scaled;
    if (!(valid && (exact || ((animated || sliding) && upright)))) {
        // Redrawn only once the content holds still; a steady translucency of the whole is drawn piece by
        // piece, as it blends each piece on its own.
        if (changing || (moving && !animated && !sliding) || (!moving && !opaque)) return false;
        // In motion it is drawn at the scale it comes to rest at, where its labels stay laid out.
        Affine at = root.toScreen;
        // Divides the root's own scale out: at a scale of 0.5 it is multiplied by 2, and the
        // bitmap is made at full size for later steps of the motion to shrink. A clipped root
        // keeps its present place, because its clip is given in screen coordinates. A scale of 0
        // or below cannot be divided out this way.
        if (moving && !root.clipped && scale.x > 0 && scale.y > 0 && (scale.x != 1 || scale.y != 1))
            at = root.toScreen * Affine::Scaling(1 / scale.x, 1 / scale.y);
        std::shared_ptr<Texture> bitmap;
        std::vector<DrawRecord> records;
        int x = 0, y = 0, w = 0, h = 0;
        if (!RedrawLayer(cache, root, at, content, context, order, x, y, w, h, bitmap, records)) return false;
        // The cache is changed only after a successful redraw; a failure above leaves the old
        // bitmap and its description together.
        cache.bitmap_ = std::move(bitmap);
        cache.records_ = std::move(records);
        cache.content_ = content.hash;
        cache.root_ = at;
        cache.x_ = x;
        cache.y_ = y;
        cache.width_ = w;
        cache.height_ = h;
        cache.screenWidth_ = context.width();
        cache.screenHeight_ = context.height();
        ++cache.redraws_;
        ++current_.layersRedrawn;
        exact = Same(at, root.toScreen);
        if (!exact && at.Invert(back)) move = root.toScreen * back;
    } else {
        ++cache.reuses_;
        // A slide of 12.4 pixels is shown at 12, which allows a plain copy without resampling.
        if (sliding && !exact) {
            move.tx = std::round(move.tx);
            move.ty = std::round(move.ty);
            exact = true;
        }
    }
    SDL_Renderer* renderer = context.target();
    SDL_Texture* texture = cache.bitmap_->Upload(renderer);
    if (texture == nullptr) return false;
    const float screenHeight = static_cast<float>(context.height());
    // Bitmap pixels (origin top left) to window pixels through the move.
    auto toWindow = [&](Vector2 p) {
        // Bitmap rows count down from the top, while screen y counts up from the bottom. With y_ =
        // 100, a height of 50 and no move, row 0 is at screen y 150, which is 450 in a window 600
        // high.
        const Vector2 screen = move.Apply({cache.x_ + p.x, cache.y_ + cache.height_ - p.y});
        return Vector2{screen.x, screenHeight - screen.y};
    };
    const auto alpha = static_cast<Uint8>(std::lround(std::clamp(root.groups.alpha, 0.0f, 1.0f) * 255));
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, alpha);
    const Vector2 topLeft = toWindow({0, 0});
    const Vector2 bottomRight =
        toWindow({static_cast<float>(cache.width_), static_cast<float>(cache.height_)});
    // An exact place is copied pixel for pixel at the bitmap's own size; otherwise the bitmap is
    // stretched to the moved corners.
    if (exact) {
        const SDL_Rect dst{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
                           cache.width_, cache.height_};
        // A fade in place is blended here: the software renderer's modulated copy is its slowest path.
        if (alpha == 255 || !context.BlendFaded(cache.bitmap_->surface(), dst.x, dst.y, alpha))
            SDL_RenderCopy(renderer, texture, nullptr, &dst);
    } else {
        context.CopyTrimmed(texture,
                            {0, 0, static_cast<float>(cache.width_), static_cast<float>(cache.height_)},
                            {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y});
    }
    // The bitmap's texture is kept for later draws, so its modulation goes back to full.
    SDL_SetTextureAlphaMod(texture, 255);
    // The stored records are replayed at the layer's present place, so the frame lists its pieces
    // even though one bitmap was drawn. Their alpha is multiplied here because the layer was
    // recorded with a root alpha of 1.
    for (const DrawRecord& r : cache.records_) {
        DrawRecord out = r;
        const Vector2 a = toWindow({r.rect.x, r.rect.y}), b = toWindow({r.rect.xMax(), r.rect.yMax()});
        out.rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        out.color.a *= root.groups.alpha;
        context.Record(std::move(out));
    }
    return true;
}

void UISystem::Render(RenderContext& context) {
    UpdateLayout();
    std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    // Searching from the back finds the frontmost opaque cover, and the canvases behind it are
    // dropped. The base of a reverse iterator lies one past its element, hence the prev: with A,
    // B, C and B covering, A goes and B stays. This must come before the prefixes are found, as
    // they hold indices into this list.
    const auto cover = std::find_if(canvases.rbegin(), canvases.rend(), [](const Canvas* c) {
        return c->opaqueCover && c->isRootCanvas() && CanvasGroup::On(c->gameObject()).alpha >= 1;
    });
    if (cover != canvases.rend()) canvases.erase(canvases.begin(), std::prev(cover.base()));
    // The screen up to a still screen cache's end is copied whole; it is read back once it holds still.
    // The last that holds still serves: copied when it holds its content, read back otherwise.
    ScreenPrefix prefix;
    for (const ScreenPrefix& p : FindScreenPrefixes(canvases, context)) {
        // The content is noted for each cache found, not just the one chosen, so any of them can
        // prove steady next time.
        const bool steady = p.cache->seen_ && p.cache->lastContent_ == p.content;
        p.cache->seen_ = true;
        p.cache->lastContent_ = p.content;
        if (steady) prefix = p;
    }
    ScreenCache* screen = prefix.cache;
    // When the copy fails, drawing starts from the first canvas and the cache is filled on the
    // way.
    const bool copied = screen != nullptr && screen->CopyTo(context, prefix.content);
    for (std::size_t i = copied ? prefix.canvas : 0; i < canvases.size(); ++i) {
        Canvas* canvas = canvases[i];
        auto* rootRect = canvas->GetComponent<RectTransform>();
        if (rootRect == nullptr) continue;
        const int order = canvas->effectiveSortingOrder();
        auto element = [&](const Visit& v) {
            // The canvas's own object is never drawn from a layer cache. When DrawCached declines,
            // the walk goes on below the element, so caches nested deeper still get their turn.
            if (v.object != canvas->gameObject()) {
                if (LayerCache* cache = LayerCache::On(v.object);
                    cache != nullptr && DrawCached(*cache, v, context, order))
                    return false;
            }
            DrawElement(v, context, order);
            return true;
        };
        // In the cache's canvas, what comes before its end is in the copy.
        bool inCopy = copied && i == prefix.canvas;
        auto draw = [&](const Visit& v) {
            if (screen != nullptr && i == prefix.canvas && v.object == screen->gameObject()) {
                if (!copied) {
                    // The subtree is finished here and read back at once, before anything in front
                    // of it is drawn over those pixels.
                    Descend(v, element);
                    screen->ReadBack(context, prefix.content);
                }
                inCopy = false;
                return false;
            }
            // Elements already in the copy are not drawn, but the walk still passes through them
            // to find the cache's object, after which drawing resumes.
            return inCopy || element(v);
        };
        Descend(RootVisit(canvas, rootRect), draw);
    }
    // Warming comes after the drawing, so it does not hold up the canvases of this frame.
    WarmSome(context);
    last_ = current_;
}

}  // namespace engine::ui
