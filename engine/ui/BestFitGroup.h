#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// Sibling best-fit labels drawn at one size: the smallest any of them fits at. Each keeps its own
// largest size; a new text or box lets them all fit afresh before they share again.
class BestFitGroup : public Component {
  public:
    void Add(Text* text);

  protected:
    void Update() override;

  private:
    struct Member {
        Ref<Text> text;
        int ownMax = 0;
        std::string seenText;
        float seenWidth = -1, seenHeight = -1;
    };
    std::vector<Member> members_;
};

}  // namespace engine::ui
