#pragma once

namespace engine {
class GameObject;
}

namespace uigallery {

// Builds the controls page (toggles, slider, drop-down, text fields, a scroll view) on a scaled
// canvas (reference 1280 x 720) and returns the canvas object. With shownStates the page poses its
// states for a screenshot: the drop-down open, one field with a selection, one composing, the list
// scrolled part way; without, it is left for a user to try.
engine::GameObject* BuildControls(bool shownStates);

}  // namespace uigallery
