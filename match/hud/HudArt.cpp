#include "match/hud/HudArt.h"

std::shared_ptr<engine::Sprite> HudArt::Share(const engine::Sprite* sprite) {
    if (sprite == nullptr) return nullptr;
    return std::shared_ptr<engine::Sprite>(std::shared_ptr<engine::Sprite>(),
                                           const_cast<engine::Sprite*>(sprite));
}
