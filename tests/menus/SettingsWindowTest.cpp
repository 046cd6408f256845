/*
 * Tests the settings window: what it shows on opening, and how its sliders and toggles reach the
 * stored preferences, the audio sources and the engine's clock. OpenSettings loads the menu and
 * opens the window, so a test of particular stored values writes them first. Controls are worked
 * either by setting a slider's value directly or by pointer input aimed at the drawn frame, which
 * also covers pressing and letting go. Sound is judged by the calls that the fixture's recording
 * device logs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "board/FxSingleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "frame/MusicOnOff.h"
#include "menus/OptionsFixture.h"
#include "menus/SettingsWindow.h"
#include "rules/GlobalConsts.h"

namespace {

class SettingsWindowTest : public OptionsTest {
  protected:
    // Returns null when the window is missing, after recording a failure. ASSERT can't be used
    // here because it returns no value, so callers assert on the result themselves.
    SettingsWindow* OpenSettings() {
        OpenMenu();
        auto* window = Find<SettingsWindow>();
        EXPECT_NE(window, nullptr);
        if (window != nullptr) Open(window);
        return window;
    }
    // A missing handle or sprite gives an empty name, so the comparison fails with a message
    // instead of the test crashing.
    static std::string HandleSprite(engine::ui::Image* handle) {
        return handle && handle->sprite() ? handle->sprite()->name : "";
    }
    // Presses the pointer at a fraction of the slider's track, moves it to another over the frames given,
    // and lets go; calls each() after every frame of the drag.
    void Drag(const std::string& slider, float from, float to, int frames,
              const std::function<void()>& each) {
        const engine::DrawRecord* track = Drawn(slider);
        ASSERT_NE(track, nullptr) << slider;
        // Copied because the record belongs to the last drawn frame, and more frames are stepped
        // below.
        const engine::Rect r = track->rect;
        // Turns a fraction of the track, 0 at the left and 1 at the right, into a point at
        // mid-height, flipped to the bottom-left origin that input uses.
        auto at = [&](float t) { return BottomLeft({r.x + r.width * t, r.center().y}); };
        engine->input().QueueMouseMove(at(from));
        Frames(1);
        engine->input().QueueMouseButton(0, true, at(from));
        Frames(1);
        // Called once for the press and then once a move, so a drag over 8 frames gives 9 calls.
        // The release gets none.
        each();
        for (int i = 1; i <= frames; ++i) {
            // Evenly spaced and ending exactly on the target: from 0.9 to 0.2 in 8 frames, the
            // first move goes to 0.8125 and the last to 0.2.
            engine->input().QueueMouseMove(at(from + (to - from) * static_cast<float>(i) / frames));
            Frames(1);
            each();
        }
        engine->input().QueueMouseButton(0, false, at(to));
        Frames(1);
    }
    // Searching backwards from position 0 can match only at the start of a line, so this keeps the
    // lines that begin with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : audio->calls())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(SettingsWindowTest, AFreshStoreShowsTheDefaults) {
    SettingsWindow* window = OpenSettings();
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->musicSlider->value(), 0.7f);
    EXPECT_FLOAT_EQ(window->soundFxSlider->value(), 0.95f);
    EXPECT_TRUE(window->force60FPSToggle->isOn());
    EXPECT_TRUE(window->gameInstructorMessagesToggle->isOn());
    EXPECT_TRUE(window->actionsCardsDescriptionsToggle->isOn());
    EXPECT_FALSE(window->colorblindModeToggle->isOn());
    EXPECT_TRUE(Shown(window->force60FPSToggle.get()));
    EXPECT_EQ(HandleSprite(window->musicHandleImage.get()), "slider_ic_music_on");
    EXPECT_EQ(HandleSprite(window->soundFxHandleImage.get()), "slider_ic_effects_on");
    auto* flag = window->chooseLanguageButton->gameObject()->GetComponent<engine::ui::Image>();
    ASSERT_TRUE(flag->sprite());
    EXPECT_EQ(flag->sprite()->name, GlobalConsts::GetGraphicsNameOfLanguageIcon(Language::English));
    // Filling in the toggles on opening must not count as a change by the player, so the key has
    // to be absent, not merely false.
    EXPECT_EQ(store->values.count(GlobalPrefs::colorblindModePrefsKey), 0u)
        << "unchanged toggles write nothing";
    Shot("settings_fresh_1280x720");
}

TEST_F(SettingsWindowTest, TheOffIconShowsAtExactlyZero) {
    SettingsWindow* window = OpenSettings();
    ASSERT_NE(window, nullptr);
    struct Case {
        float value;
        const char* music;
        const char* effects;
    };
    // The 0.001 row rules out a threshold or rounding: even the faintest volume keeps the "on"
    // icon.
    const Case cases[] = {
        {0, "slider_ic_music_off", "slider_ic_effects_off"},
        {0.001f, "slider_ic_music_on", "slider_ic_effects_on"},
        {0.5f, "slider_ic_music_on", "slider_ic_effects_on"},
        {1, "slider_ic_music_on", "slider_ic_effects_on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // No frame is stepped before the checks, so the icon and the stored volume must change
        // within SetValue itself.
        window->musicSlider->SetValue(c.value);
        window->soundFxSlider->SetValue(c.value);
        EXPECT_EQ(HandleSprite(window->musicHandleImage.get()), c.music);
        EXPECT_EQ(HandleSprite(window->soundFxHandleImage.get()), c.effects);
        EXPECT_FLOAT_EQ(GlobalPrefs::MusicVolume(), c.value);
        EXPECT_FLOAT_EQ(GlobalPrefs::SoundFxVolume(), c.value);
    }
    // The last case left the slider at 1, so it goes back to 0 for the picture.
    window->musicSlider->SetValue(0);
    Frames(2);
    Shot("settings_music_off_1280x720");
}

// Music and effects follow the sliders while they move; the effects slider leaves the music alone and
// plays its test sound once, when it is let go.
TEST_F(SettingsWindowTest, VolumesFollowTheSlidersFrameByFrameAndTheTestSoundPlaysOnce) {
    // Done before the window opens, because the test later needs both the instance and a working
    // SoundEffects::Player to wrap.
    FxSingleton::Install();
    SettingsWindow* window = OpenSettings();
    ASSERT_NE(window, nullptr);
    // The menu scene's own music.
    engine::GameObject* music = engine::GameObject::Find("Music");
    ASSERT_NE(music, nullptr);
    auto* source = music->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->loop);
    EXPECT_NE(source->clip, nullptr) << "the menu's music from the build's sound index";
    FxSingleton* fx = FxSingleton::Instance();
    ASSERT_NE(fx, nullptr);
    std::vector<SoundType> requested;
    const auto player = SoundEffects::Player;
    // Records each request and passes it on, so the real player still sounds it and the device can
    // log it. TearDown clears Player, which keeps this wrapper out of the next test.
    SoundEffects::Player = [&requested, player](SoundType type) {
        requested.push_back(type);
        player(type);
    };
    Frames(2);
    // Drops what the menu played while starting, so that the later counts cover the drag alone.
    audio->ClearCalls();

    auto* effects = fx->gameObject()->GetComponent<engine::AudioSource>();
    ASSERT_NE(effects, nullptr);
    std::vector<float> effectValues;
    // At each step the stored volume and the effects source must equal the slider, while the music
    // stays at its default of 0.7.
    Drag("Sound Effects Slider", 0.9f, 0.2f, 8, [&] {
        effectValues.push_back(window->soundFxSlider->value());
        EXPECT_FLOAT_EQ(GlobalPrefs::SoundFxVolume(), window->soundFxSlider->value());
        EXPECT_FLOAT_EQ(effects->volume, window->soundFxSlider->value());
        EXPECT_FLOAT_EQ(source->volume, 0.7f);
    });
    // Drag returns early if the slider isn't drawn, and front() and back() below need at least one
    // value.
    ASSERT_GE(effectValues.size(), 8u);
    // The pointer ends at 0.2 of the track; the margin allows for a slider value that differs a
    // little from that fraction.
    EXPECT_LT(effectValues.back(), 0.3f);
    // More than five of the nine values must differ from the first, so a slider that jumps only at
    // the end fails.
    EXPECT_GT(std::count_if(effectValues.begin(), effectValues.end(),
                            [&](float v) { return v != effectValues.front(); }),
              5)
        << "the value moved with the pointer";
    EXPECT_EQ(std::count(requested.begin(), requested.end(), SoundType::IncreaseBidValue), 1);
    // With the build's clips the effects player sounds it, at the volume let go at.
    if (fx->increaseBidValueClip) {
        const auto played = Calls("play increaseBidValue");
        ASSERT_EQ(played.size(), 1u);
        char expected[64];
        // Two decimals, as in the device's log: a volume of 0.2 is expected as "play
        // increaseBidValue 0.20 once".
        std::snprintf(expected, sizeof expected, "play increaseBidValue %.2f once", effectValues.back());
        EXPECT_EQ(played[0], expected) << "played at the volume let go at";
    }
    requested.clear();

    audio->ClearCalls();
    Drag("Music Slider", 0.1f, 0.8f, 6, [&] {
        EXPECT_FLOAT_EQ(source->volume, window->musicSlider->value());
        EXPECT_FLOAT_EQ(GlobalPrefs::MusicVolume(), window->musicSlider->value());
    });
    // The new volume must get as far as the audio device, not just the source's field.
    EXPECT_FALSE(Calls("volume ").empty());
    EXPECT_EQ(std::count(requested.begin(), requested.end(), SoundType::IncreaseBidValue), 0)
        << "the music slider plays no test sound";
    EXPECT_FLOAT_EQ(GlobalPrefs::SoundFxVolume(), effectValues.back())
        << "the music slider leaves the effects";
}

TEST_F(SettingsWindowTest, SixtyFramesSetsTheClockAndTheOtherTogglesAreStored) {
    SettingsWindow* window = OpenSettings();
    ASSERT_NE(window, nullptr);
    // The toggle starts on, so the first click turns it off, giving 30 frames with a sync count of
    // 2, and the second restores 60 with a count of 1.
    Click("Settings60Fps Toggle");
    EXPECT_FALSE(GlobalPrefs::Force60FPS());
    EXPECT_EQ(engine->clock().vSyncCount(), 2);
    EXPECT_EQ(engine->clock().targetFrameRate(), 30);
    Click("Settings60Fps Toggle");
    EXPECT_TRUE(GlobalPrefs::Force60FPS());
    EXPECT_EQ(engine->clock().vSyncCount(), 1);
    EXPECT_EQ(engine->clock().targetFrameRate(), 60);
    // One click each reverses the defaults: the first two start on and the colour-blind mode
    // starts off.
    Click("SettingsInstructor Toggle");
    Click("SettingsCardDescriptions Toggle");
    Click("SettingsColorblind Toggle");
    EXPECT_FALSE(GlobalPrefs::GameInstructorMessagesEnabled());
    EXPECT_FALSE(GlobalPrefs::ActionCardsDescriptionsEnabled());
    EXPECT_TRUE(GlobalPrefs::ColorblindModeOn());
}

TEST_F(SettingsWindowTest, ReopeningShowsWhatIsStoredNow) {
    SettingsWindow* window = OpenSettings();
    ASSERT_NE(window, nullptr);
    // Gives the window a value of its own, 0.4, which the store then replaces with 0.15 while it
    // is closed. If the window kept its old state, the slider would still show 0.4.
    window->musicSlider->SetValue(0.4f);
    Click("Back");
    Settle();
    EXPECT_FALSE(Shown(window));
    GlobalPrefs::MusicVolume(0.15f);
    GlobalPrefs::ColorblindModeOn(true);
    GlobalPrefs::GameInstructorMessagesEnabled(false);
    // The same window object is opened again without a scene load, so the values have to be read
    // on each opening and not just when it is created.
    Open(window);
    EXPECT_FLOAT_EQ(window->musicSlider->value(), 0.15f);
    EXPECT_TRUE(window->colorblindModeToggle->isOn());
    EXPECT_FALSE(window->gameInstructorMessagesToggle->isOn());
}

// A hand-edited store: the sliders and the effects show the volumes clamped.
TEST_F(SettingsWindowTest, StoredVolumesOutsideTheRangeAreShownClamped) {
    // Written straight to the store and before the window opens, so no setter sees the values
    // first. 1.7 is shown as 1; NaN has no nearest end of the range and falls back to the default
    // of 0.95.
    store->SetFloat(GlobalPrefs::musicPrefsKey, 1.7f);
    store->SetFloat(GlobalPrefs::soundFxPrefsKey, std::numeric_limits<float>::quiet_NaN());
    SettingsWindow* window = OpenSettings();
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->musicSlider->value(), 1);
    EXPECT_FLOAT_EQ(window->soundFxSlider->value(), 0.95f);
    EXPECT_EQ(HandleSprite(window->musicHandleImage.get()), "slider_ic_music_on");
}

}  // namespace
