#pragma once

namespace engine {

// Whether frames are drawn. Off, frames run without drawing (fast headless runs that save only some
// frames); on by default.
bool& RenderingEnabled();

}  // namespace engine
