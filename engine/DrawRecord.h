#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Rect.h"

namespace engine {

// One thing drawn in a frame, for scene dumps in tests: the object's name, what kind of renderer drew
// it, its bounding rectangle in window pixels (from the top left), its colour and its sorting.
struct DrawRecord {
    std::string name;
    std::string kind;
    Rect rect;
    Color color;
    std::string sortingLayer;
    int sortingOrder = 0;
    std::string detail;  // sprite name, text, particle count
};

}  // namespace engine
