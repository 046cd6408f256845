#include "board/MapView.h"

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Template.h"
#include "frame/GlobalPrefs.h"

void MapView::Awake() {
    if (GlobalPrefs::CloudsAndWavesOn()) {
        if (engine::GameObject* dust = engine::Instantiate(DustContainerPath, gameObject()))
            dust->transform().SetLocalPosition(dustContainerPosition);
    } else if (wavesParticleSystem) {
        engine::Destroy(wavesParticleSystem->gameObject());
    }
}
