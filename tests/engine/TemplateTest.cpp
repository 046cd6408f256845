/*
 * Tests building object trees from registered factories. Instantiate runs a factory and lets the
 * new components wake only after it has returned, so values set by the factory are present in
 * Awake. Piece copies what it can see in Awake, which lets a test check this afterwards.
 * Placement, nesting and requests that yield no object are covered too.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Template.h"

using engine::GameObject;

namespace {

// A component whose field the template sets; Awake records what it saw.
class Piece : public engine::Component {
  public:
    int amount = 0;
    // Starts at -1 so that an Awake that never ran differs from one that saw 0.
    int amountSeenInAwake = -1;
    bool parentSeenInAwake = false;

  protected:
    void Awake() override {
        amountSeenInAwake = amount;
        parentSeenInAwake = gameObject()->parent() != nullptr;
    }
};

class TemplateTest : public EngineTest {
  protected:
    TemplateTest() {
        engine.templates().Register("Troops/Troops", [] {
            GameObject* root = GameObject::Create("Troops");
            // On an object made outside a factory AddComponent would run Awake before this
            // assignment; here Awake is held back until the tree is built.
            root->AddComponent<Piece>()->amount = 3;
            GameObject* label = GameObject::Create("Label", root);
            label->transform().SetLocalPosition({0, 0.5f, 0});
            root->transform().SetLocalPosition({1, 1, 0});
            return root;
        });
        engine.templates().Register("Maps/Map 01", [] {
            GameObject* map = GameObject::Create("Map 01");
            for (int i = 0; i < 3; ++i) {
                // Nested templates are built inside the outer one and wake with it.
                GameObject* region = GameObject::Create("Region " + std::to_string(i), map);
                // The path is looked up each time a map is built, not when the map's factory is
                // registered.
                engine::Instantiate(engine::Templates::Load("Troops/Troops"), region);
            }
            GameObject::Create("stray");  // not under the result: thrown away
            return map;
        });
    }
};

TEST_F(TemplateTest, FieldsSetByTheTemplateArePresentInAwake) {
    GameObject* troops = engine::Instantiate("Troops/Troops");
    ASSERT_NE(troops, nullptr);
    auto* piece = troops->GetComponent<Piece>();
    EXPECT_EQ(piece->amountSeenInAwake, 3);
    EXPECT_EQ(troops->scene(), engine.activeScene());
    EXPECT_NE(troops->FindChild("Label"), nullptr);
}

TEST_F(TemplateTest, PlacementUnderAParentOrAtAPosition) {
    GameObject* region = GameObject::Create("region");
    region->transform().SetLocalPosition({10, 0, 0});
    GameObject* under = engine::Instantiate(engine::Templates::Load("Troops/Troops"), region);
    EXPECT_EQ(under->parent(), region);
    // The parent is in place before Awake runs, not attached afterwards.
    EXPECT_TRUE(under->GetComponent<Piece>()->parentSeenInAwake);
    EXPECT_EQ(under->transform().localPosition(), (engine::Vector3{1, 1, 0}))
        << "keeps the template's local placement";
    GameObject* placed =
        engine::Instantiate(engine::Templates::Load("Troops/Troops"), engine::Vector3{-2, 4, 0}, region);
    // The position given is a world one: with region at x 10, the local x has to be -12.
    EXPECT_EQ(placed->transform().position(), (engine::Vector3{-2, 4, 0}));
}

TEST_F(TemplateTest, NestedTemplatesBuildOneTreeAndStrayRootsGo) {
    GameObject* map = engine::Instantiate("Maps/Map 01");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->childCount(), 3u);
    auto pieces = map->GetComponentsInChildren<Piece>();
    ASSERT_EQ(pieces.size(), 3u);
    // The inner templates woke with their fields set, although they were built while the outer
    // factory was still running.
    for (Piece* p : pieces) EXPECT_EQ(p->amountSeenInAwake, 3);
    EXPECT_EQ(GameObject::Find("stray"), nullptr);
    // The map is the only root: the regions and troops hang below it, and the stray is gone.
    EXPECT_EQ(engine.activeScene()->rootCount(), 1u);
}

TEST_F(TemplateTest, UnknownPathsAndEmptyFactoriesAreRefused) {
    engine::LogCapture capture;
    EXPECT_EQ(engine::Templates::Load("Maps/Map 99"), nullptr);
    EXPECT_EQ(engine::Instantiate("Maps/Map 99"), nullptr);
    // Load and Instantiate by path each report the missing template once.
    EXPECT_EQ(capture.Warnings(), (std::vector<std::string>{"Template not found: Maps/Map 99",
                                                            "Template not found: Maps/Map 99"}));
    // A factory that returns null can be registered; it is reported when something is built from
    // it, as an error and not a warning.
    engine.templates().Register("Broken", [] { return static_cast<GameObject*>(nullptr); });
    EXPECT_EQ(engine::Instantiate("Broken"), nullptr);
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"Template built no object: Broken"}));
}

}  // namespace
