#pragma once

namespace engine {
class GameObject;
}

namespace uigallery {

// Builds the widget gallery (every UI widget on one scaled canvas, reference 1280 x 720) in the
// current scene and returns the canvas object. The radial gauge stands at 30 %.
engine::GameObject* BuildGallery();

}  // namespace uigallery
