#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Vector.h"
#include "engine/ui/Affine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace engine {
class Engine;
class GameObject;
class RenderContext;
}  // namespace engine

namespace engine::ui {

class Canvas;
class FontLibrary;
class LayerCache;
class Graphic;
class RectTransform;
class Text;

// A graphic under a screen point.
struct RaycastHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

// The engine's UI state: the canvases and their drawing after the world, the layouts to rebuild
// (once, before input and drawing, only where something changed), the fonts, and the counters a
// benchmark reads. One per engine.
class UISystem {
  public:
    explicit UISystem(Engine& engine);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // The current engine's UI system (null without an engine).
    static UISystem* Current();

    FontLibrary& fonts() { return *fonts_; }

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    void RegisterText(Text* text);
    void UnregisterText(Text* text);
    // Canvases that draw on their own (roots and overriding ones), back to front.
    std::vector<Canvas*> CanvasesInDrawOrder() const;

    // A content change (text, sprite, layout setting): rebuilds the layout it takes part in.
    void MarkLayoutForRebuild(RectTransform* rect);
    // A rectangle changed: rebuilds its layout and whatever lays out below it.
    void MarkGeometryChanged(RectTransform* rect);
    // Rebuilds the marked layouts now.
    void UpdateLayout();

    // Graphics hit by a screen point (origin bottom left), front first; only raycast targets under
    // groups that block raycasts.
    std::vector<RaycastHit> Raycast(Vector2 screen);

    // The engine's frame steps: counters reset, input (through the current event system), drawing.
    void BeginFrame();
    void ProcessInput();
    void Render(RenderContext& context);
    // Whether the left-button press that began this frame began over UI (collider clicks skip it).
    bool pressBeganOverUI() const;

    struct Stats {
        int textsRasterised = 0;
        int layoutsRebuilt = 0;
        int textsLaidOut = 0;  // layouts made afresh, not found among a label's kept ones
        int imagesBaked = 0;
        int layersRedrawn = 0;  // layer caches drawn into their bitmaps
    };
    // The counters of the last drawn frame, and of the frame so far.
    const Stats& lastFrame() const { return last_; }
    const Stats& thisFrame() const { return current_; }
    void CountRasterised() { ++current_.textsRasterised; }
    void CountLaidOut() { ++current_.textsLaidOut; }
    void CountBaked() { ++current_.imagesBaked; }

    // Walks a canvas's tree in drawing order with each element's geometry.
    struct Visit {
        GameObject* object;
        RectTransform* rect;
        Affine toScreen;
        Rect local;
        CanvasGroup::Effect groups;
        // The masks above, intersected, in screen pixels (origin bottom left).
        bool clipped = false;
        Rect clip;
    };
    void Walk(Canvas* canvas, const std::function<void(const Visit&)>& visit);

    // Queues a root not shown yet (a window built inactive): its labels are laid out and rasterised and
    // its images baked where they stand now, so that the frame that first shows it finds them made.
    // The queue is worked through after each frame's drawing, for at most warmBudgetMs of that frame;
    // a root shown or gone by then is left to its drawing.
    void Warm(GameObject* root);
    bool warming() const { return !warmRoots_.empty(); }
    double warmBudgetMs = 4;

  private:
    void CheckTexts();
    void CheckCanvasSizes();
    void Rebuild(RectTransform* root);
    void AddRoot(RectTransform* root);
    // Draws a cache's layer from its bitmap; false when it is to be drawn piece by piece.
    bool DrawCached(LayerCache& cache, const Visit& root, RenderContext& context, int order);
    void WarmSome(RenderContext& context);

    Engine& engine_;
    std::unique_ptr<FontLibrary> fonts_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Text>> texts_;
    std::unordered_map<const Text*, Text::LayoutKey> textKeys_;
    std::unordered_map<const Canvas*, Vector2> canvasSizes_;
    std::vector<Ref<RectTransform>> dirty_;
    bool inLayout_ = false;
    Stats current_, last_;
    struct WarmItem {
        Ref<Graphic> graphic;
        Affine toScreen;
        Rect local;
    };
    std::vector<Ref<GameObject>> warmRoots_;
    std::vector<WarmItem> warmItems_;  // of the first root, not yet warmed
    bool warmCollected_ = false;
};

}  // namespace engine::ui
