// popupbench: the message pop-up shown over a screen of panels at 1280x720 on the software renderer, its
// rays turning behind it; frames of 1/60 s timed on the wall clock. Prints one line:
//   popupbench size=1280x720 frames=N p50=.. p95=.. max=.. ms
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/CommandLine.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/ui/FlatArt.h"
#include "frame/ui/PopUpTemplates.h"
#include "frame/ui/PopUpWindow.h"

namespace {

const char* kUsage =
    "usage: popupbench [--frames N]\n"
    "  --frames N  frames to time once the pop-up is shown (default 600)\n";

// Takes the values by copy, so sorting leaves the caller's list in frame order. The position is
// cut down to a whole index, without interpolation: for 600 values, 0.5 gives 299.5 and picks
// index 299, and 0.95 gives 569.05 and picks index 569. The list must not be empty, since size() -
// 1 would wrap around.
double Percentile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

// Adds the RectTransform at once, because BuildScreen looks it up on these nodes to stretch or
// place them.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->AddComponent<engine::ui::RectTransform>();
    return o;
}

// A backdrop and three cards, so the dimming and the rays blend over something.
engine::GameObject* BuildScreen() {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    // Matches the width and height main puts in the engine options; change them together, or the
    // layout numbers below no longer correspond to the window's pixels.
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    auto* backdrop = Node("Backdrop", canvas)->AddComponent<engine::ui::Image>();
    backdrop->GetComponent<engine::ui::RectTransform>()->Stretch();
    backdrop->color = engine::Color::FromBytes(112, 150, 186);
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* o = Node("Card", canvas);
        // The horizontal offsets come out as -330, 0 and 330; with cards 290 wide that leaves gaps
        // of 40 between them.
        o->GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f},
                                                            {(i - 1) * 330.0f, -30}, {290, 400});
        auto* image = o->AddComponent<engine::ui::Image>();
        image->SetSprite(FlatArt::RoundedPanel(18));
        image->type = engine::ui::Image::Type::Sliced;
        image->color = engine::Color::FromBytes(240, 236, 226);
    }
    return canvas;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        if (args.IsHelp()) args.Help();
        if (args.Arg() == "--frames") {
            const std::string value = args.Value();
            const auto n = engine::cli::ParseInt(value);
            // The lower limit of 1 keeps the list of times non-empty, which Percentile and the
            // dereferenced max_element both need. The next line reads n without another check, so
            // it counts on Bad not returning.
            if (!n || *n < 1 || *n > 1000000) args.Bad(value);
            frames = static_cast<int>(*n);
            continue;
        }
        args.Unknown();
    }
    engine::Engine::Options options;
    options.width = 1280;
    options.height = 720;
    engine::Engine engine(options);
    engine::GameObject* canvas = BuildScreen();
    PopUpWindowWithMessage* box = PopUpTemplates::BuildMessagePopUp(canvas);
    engine.clock().step(1.0f / 60);
    box->Show("The game has been saved. You can go on with it later from the list of saved games.",
              "Game saved", [](bool) {});
    // One second of simulated time passes untimed, so the first frames after Show stay out of the
    // figures.
    for (int i = 0; i < 60; ++i) engine.clock().step(1.0f / 60);

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // The simulated step is fixed however long the frame really took, so a slow machine
        // changes the measured times but not how far the clock advances: 600 frames cover ten
        // simulated seconds.
        engine.clock().step(1.0f / 60);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("popupbench size=1280x720 frames=%d p50=%.2f p95=%.2f max=%.2f ms\n", frames,
                Percentile(times, 0.5), Percentile(times, 0.95),
                *std::max_element(times.begin(), times.end()));
    return 0;
}
