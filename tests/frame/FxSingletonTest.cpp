/*
 * Checks how the sound effects player is obtained and what reaches the audio device when it plays.
 * Instance builds the player from the registered template on first use, or makes a default one
 * without clips, and PlayFx then sends a clip to a recording device whose calls the tests read
 * back as text. The volume comes from a preference store that the fixture installs before each
 * test and removes afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PrefsFixture.h"
#include "engine/AudioSource.h"
#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "frame/GlobalPrefs.h"
#include "frame/ui/FxSingleton.h"

namespace {

class FxSingletonTest : public EngineTest {
  protected:
    FxSingletonTest() {
        store = std::make_shared<SpyStore>();
        // A value other than the default of 0.95, so the "0.50" in the recorded calls can only
        // come from the store.
        store->values[GlobalPrefs::soundFxPrefsKey] = 0.5f;
        GlobalPrefs::SetStore(store);
    }
    ~FxSingletonTest() override { GlobalPrefs::SetStore(nullptr); }
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const std::string& call : dynamic_cast<engine::RecordingAudioDevice&>(engine.audio()).calls()) {
            // Searching backwards from position 0 matches only at the start, so this is a prefix
            // test.
            if (call.rfind("play ", 0) == 0) out.push_back(call);
        }
        return out;
    }
    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = name;
        return clip;
    }

    std::shared_ptr<SpyStore> store;
};

TEST_F(FxSingletonTest, TheTemplatesPlayerIsMadeOnceAndPlaysItsClipsAtTheEffectsVolume) {
    int built = 0;
    engine.templates().Register(FxSingleton::templatePath, [&] {
        ++built;
        engine::GameObject* o = engine::GameObject::Create("Sound Fx");
        o->AddComponent<engine::AudioSource>();
        auto* fx = o->AddComponent<FxSingleton>();
        fx->clips[SoundType::Click] = Clip("click");
        fx->clips[SoundType::PopUpShow] = Clip("popup-show");
        return o;
    });
    FxSingleton* fx = FxSingleton::Instance();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(FxSingleton::Instance(), fx);
    EXPECT_EQ(built, 1);
    ASSERT_NE(fx->gameObject()->scene(), nullptr);
    EXPECT_EQ(fx->gameObject()->scene()->name(), "DontDestroyOnLoad") << "it survives scene changes";

    // Seven requests give three plays. BidConfirm has no clip of its own here and sounds as the
    // click; NoSound, GameEnd and the two values outside the enum stay silent.
    for (SoundType t : {SoundType::Click, SoundType::BidConfirm, SoundType::PopUpShow, SoundType::NoSound,
                        SoundType::GameEnd, static_cast<SoundType>(42), static_cast<SoundType>(-1)})
        fx->PlayFx(t);
    EXPECT_EQ(Played(), (std::vector<std::string>{"play click 0.50 once", "play click 0.50 once",
                                                  "play popup-show 0.50 once"}));
}

TEST_F(FxSingletonTest, WithoutTheTemplateASilentDefaultStandsIn) {
    FxSingleton* fx = FxSingleton::Instance();
    ASSERT_NE(fx, nullptr);
    fx->PlayFx(SoundType::Click);
    EXPECT_TRUE(Played().empty());
    // The object is gone after the next step of the engine. Current then reports null, where
    // Instance would have made a new player.
    engine::Destroy(fx->gameObject());
    Step();
    EXPECT_EQ(FxSingleton::Current(), nullptr);
}

}  // namespace
