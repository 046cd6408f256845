#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

using Journal = std::vector<std::string>;

// A headless engine on the virtual clock, and a journal that components write their callbacks into
// (declared first, so it outlives the engine's teardown callbacks).
class EngineTest : public ::testing::Test {
  protected:
    EngineTest();
    ~EngineTest() override = default;

    void Step(int frames = 1, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.clock().step(dt);
    }

    Journal journal;
    engine::Engine engine;
};

// Writes every callback as "<object name>.<callback>" into the journal of the running test.
class Recorder : public engine::Component {
  public:
    static inline Journal* sink = nullptr;
    Journal* journal = sink;

    void Note(const std::string& what) {
        if (journal != nullptr) journal->push_back(name() + "." + what);
    }

  protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnMouseUpAsButton() override { Note("OnMouseUpAsButton"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
};

inline EngineTest::EngineTest() : engine(engine::Engine::Options{}) {
    Recorder::sink = &journal;
}
