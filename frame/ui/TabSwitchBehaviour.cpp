/*
 * Moves the UI selection when Tab is pressed, starting from the selected object's Selectable. The
 * EventSystem is looked up once in Start, and without it Update does nothing. With no selection,
 * or one without a Selectable, Tab has no effect.
 */
#include "frame/ui/TabSwitchBehaviour.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

void TabSwitchBehaviour::Start() {
    system = engine::ui::EventSystem::current();
}

void TabSwitchBehaviour::Update() {
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr || !system) return;
    const engine::Input& in = engine->input();
    // Reacts to the press itself, so holding Tab moves one step.
    if (!in.GetKeyDown(engine::KeyCode::Tab)) return;
    engine::GameObject* selected = system->currentSelectedGameObject();
    auto* current = selected != nullptr ? selected->GetComponent<engine::ui::Selectable>() : nullptr;
    if (current == nullptr) return;
    engine::GameObject* next = nullptr;
    if (in.GetKey(engine::KeyCode::LeftShift) || in.GetKey(engine::KeyCode::RightShift)) {
        engine::ui::Selectable* up = current->FindSelectable(engine::ui::MoveDirection::Up);
        next = up != nullptr ? up->gameObject() : system->previousSelectedGameObject();
    } else {
        engine::ui::Selectable* down = current->FindSelectable(engine::ui::MoveDirection::Down);
        next = down != nullptr ? down->gameObject() : system->firstSelectedGameObject.get();
    }
    // The fallback selection can be missing too; the focus then stays where it is.
    if (next == nullptr) return;
    // The click comes before the selection, so the selection call has the last word on focus.
    if (next->GetComponent<engine::ui::InputField>() != nullptr) system->SimulateClick(next);
    system->SetSelectedGameObject(next);
}
