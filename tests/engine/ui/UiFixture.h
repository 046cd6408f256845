/*
 * Builds small UI trees on the engine that the base fixture supplies, so a test can write a layout
 * in a few lines. An image is a node with a picture added, and a node gets its RectTransform
 * before any other component, so Rt finds one on whatever these helpers return.
 */
#pragma once

#include <string>

#include "engine/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// A headless engine (1280 x 720) with helpers that build UI trees.
class UiTest : public EngineTest {
  protected:
    // A root canvas at scale factor 1 unless told.
    engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0,
                                   float scale = 1) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->AddComponent<engine::ui::RectTransform>();
        auto* canvas = o->AddComponent<engine::ui::Canvas>();
        canvas->sortingOrder = sortingOrder;
        canvas->SetScaleFactor(scale);
        return o;
    }
    static engine::GameObject* MakeNode(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* o = engine::GameObject::Create(name, parent);
        o->AddComponent<engine::ui::RectTransform>();
        return o;
    }
    // An image anchored at the parent's centre, its pivot at its centre.
    static engine::ui::Image* MakeImage(const std::string& name, engine::GameObject* parent,
                                        engine::Vector2 position, engine::Vector2 size) {
        engine::GameObject* o = MakeNode(name, parent);
        // With anchor and pivot both at the centre, an offset of {-100, 0} on the root canvas at
        // scale 1 lands on screen point (540, 360).
        o->GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return o->AddComponent<engine::ui::Image>();
    }
    static engine::ui::RectTransform* Rt(engine::GameObject* o) {
        return o->GetComponent<engine::ui::RectTransform>();
    }
    static engine::ui::RectTransform* Rt(engine::Component* c) { return Rt(c->gameObject()); }
};
