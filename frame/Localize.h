#pragma once

#include <string>

#include "engine/Component.h"

// Puts the text of a localisation key into the text label on its object. It re-localises on its first
// frame and on every later enabling; a language change reaches it through the reload of the scenes.
class Localize : public engine::Component {
  public:
    std::string key;
    bool mStarted = false;

    // Stores the key and looks it up again at once, even when it is the key already set.
    void SetKey(const std::string& newKey);
    // A label laid out with its key as its text localises itself: an empty key takes the label's text.
    void OnLocalize();
    // An empty text leaves the label as it is.
    void SetValue(const std::string& text);

  protected:
    void OnEnable() override;
    void Start() override;
};
