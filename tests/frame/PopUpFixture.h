#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiFixture.h"
#include "frame/SoundEffects.h"

// A sound-effect player that writes down what it was asked to play.
class RecordingFx : public engine::Component {
  public:
    std::vector<SoundType> played;

  protected:
    void Awake() override {
        SoundEffects::Player = [this](SoundType soundType) { played.push_back(soundType); };
    }
    void OnDestroy() override { SoundEffects::Player = nullptr; }
};

// A headless UI on frames of 1/16 s (sums of them are exact) with a recording sound player.
class PopUpTest : public UiTest {
  protected:
    static constexpr float kDt = 1.0f / 16;

    PopUpTest() {
        fx = engine::GameObject::Create("SoundFx")->AddComponent<RecordingFx>();
        canvas = MakeCanvas();
    }
    void Frames(int n) { Step(n, kDt); }
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    RecordingFx* fx;
    engine::GameObject* canvas;
    engine::ui::PointerEventData click;
};
