#pragma once

#include "engine/Component.h"

// The base of the panels that slide in from a screen edge; the match scene derives its panels from
// it. The frame only reads whether a panel is shown or on its way in.
class EdgePinedPanel : public engine::Component {
  public:
    virtual bool IsVisbile() const { return visible_; }
    virtual void SetIsVisbile(bool visible) { visible_ = visible; }

  private:
    bool visible_ = true;
};
