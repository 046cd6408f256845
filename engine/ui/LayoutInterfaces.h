#pragma once

namespace engine::ui {

// What an element tells the layout: minimum, preferred and flexible sizes (below 0: not given). The
// element of the highest priority that gives a value wins; equal priorities take the largest.
class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

// Sets rectangles: a group its children's, a self controller (content size fitter) its own. The
// horizontal pass runs over the whole tree before the vertical one (text heights follow widths).
class ILayoutController {
  public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Groups drive their children; self controllers only themselves.
    virtual bool drivesChildren() const = 0;
};

}  // namespace engine::ui
