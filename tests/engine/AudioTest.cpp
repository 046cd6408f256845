/*
 * Plays sounds through AudioSource on a device that records calls as text, and steps the engine
 * clock to a condition or a limit. The AudioTest constructor swaps the recording device into the
 * engine before a test body runs, so sources created there report to it. The audio tests then
 * check the log of calls or isPlaying. The clock test needs no device and uses the plain engine
 * fixture.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/AudioSource.h"
#include "engine/Clock.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/Time.h"

using engine::GameObject;

namespace {

class AudioTest : public EngineTest {
  protected:
    AudioTest() {
        auto fake = std::make_unique<engine::RecordingAudioDevice>();
        // Take the raw pointer before the move: afterwards the engine owns the device and the
        // local unique_ptr is empty.
        device = fake.get();
        engine.SetAudioDevice(std::move(fake));
    }
    engine::RecordingAudioDevice* device;
};

TEST_F(AudioTest, SourcesPlayLoopAndStopWithTheirObject) {
    auto* source = GameObject::Create("music")->AddComponent<engine::AudioSource>();
    source->clip = device->LoadClip("sounds/theme.ogg");
    source->loop = true;
    source->volume = 0.5f;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(device->LoadClip("sounds/click.wav"), 0.5f);
    source->SetVolume(0.25f);
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // The click is logged at 0.25 because its scale of 0.5 multiplies the source volume of 0.5.
    // The later SetVolume adds one volume entry, and deactivating the object adds the stop.
    EXPECT_EQ(device->calls(), (std::vector<std::string>{"load sounds/theme.ogg", "play theme 0.50 loop",
                                                         "load sounds/click.wav", "play click 0.25 once",
                                                         "volume 1 0.25", "stop 1"}));
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
    GameObject* o = GameObject::Create("ambience");
    // Deactivate first, so that the clip and playOnAwake are in place before the source is
    // enabled.
    o->SetActive(false);
    auto* source = o->AddComponent<engine::AudioSource>();
    source->clip = device->LoadClip("waves.wav");
    source->playOnAwake = true;
    EXPECT_FALSE(source->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    device->FinishOneShots();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(EngineTest, RunUntilStopsAtThePredicateOrTheLimit) {
    engine.clock().SetTargetFrameRate(50);
    int frames = 0;
    // At 50 frames a second a frame lasts 0.02 s, so 0.5 s takes 25 frames. The 1e-6 keeps
    // rounding in the summed time from costing a 26th.
    EXPECT_TRUE(engine.clock().runUntil([&] { return engine::Time::time() >= 0.5 - 1e-6; }, 10));
    frames = static_cast<int>(engine::Time::frameCount());
    EXPECT_EQ(frames, 25);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.02f);
    // The predicate never holds, so the run ends at its limit of 1 s, counted from now: 0.5 + 1 =
    // 1.5.
    EXPECT_FALSE(engine.clock().runUntil([] { return false; }, 1));
    EXPECT_NEAR(engine::Time::time(), 1.5, 1e-4);
    engine.clock().SetVSyncCount(0);
    EXPECT_EQ(engine.clock().vSyncCount(), 0);
}

}  // namespace
