#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace engine {
class ParticleSystem;
}

// On each map: with clouds and waves switched on in the preferences the map gets its dust container and
// keeps its waves; switched off it has neither.
class MapView : public engine::Component {
  public:
    static constexpr const char* DustContainerPath = "Maps/Dust Container";
    static constexpr const char* PineDecorationPath = "Maps/Decorations/Pine";
    static constexpr const char* FishDecorationPath = "Maps/Decorations/Fish";

    // Registers the dust container and the decoration templates (sprites from the on-map atlas) with the
    // running engine, leaving any already registered.
    static void RegisterAmbienceTemplates();

    engine::Ref<engine::ParticleSystem> wavesParticleSystem;
    engine::Vector3 dustContainerPosition{-1.5f, 0, 0};

  protected:
    void Awake() override;
};
