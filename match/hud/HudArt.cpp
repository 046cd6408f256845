/*
 * Wraps atlas sprites in handles that images can hold and passes the shape requests on to FlatArt.
 */
#include "match/hud/HudArt.h"

#include "frame/ui/FlatArt.h"

std::shared_ptr<engine::Sprite> HudArt::Share(const engine::Sprite* sprite) {
    if (sprite == nullptr) return nullptr;
    // Aliasing constructor with an empty owner: the handle points at the sprite but never deletes
    // it.
    return std::shared_ptr<engine::Sprite>(std::shared_ptr<engine::Sprite>(),
                                           const_cast<engine::Sprite*>(sprite));
}

std::shared_ptr<engine::Sprite> HudArt::Disc(int diameter) {
    return FlatArt::Disc(diameter);
}
std::shared_ptr<engine::Sprite> HudArt::Rounded(int radius) {
    return FlatArt::RoundedPanel(radius);
}
std::shared_ptr<engine::Sprite> HudArt::Ring(int diameter, int thickness) {
    return FlatArt::Ring(diameter, thickness);
}
