// UI benchmark: 100 list rows (icon, two labels, a button) in layout groups on a 1280x720 canvas,
// software renderer, one label changing per frame. Prints the 95th percentile frame time and what
// the UI redid per frame (texts rasterised, layouts rebuilt), one line per figure: name, value, target.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FlatShapes.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The caller picks the stream: stdout when help was asked for, stderr after a bad argument.
void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: uibench [--frames N]\n"
                 "  --frames N  frames to measure after the warm-up (default 600)\n");
}

// The RectTransform is added here because callers fetch it straight away to stretch the node.
GameObject* Node(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o;
}

// A negative flexible leaves the element's flexible width untouched, while width and height are
// passed on even when negative.
LayoutElement* Fixed(GameObject* o, float width, float height, float flexible = -1) {
    auto* e = o->AddComponent<LayoutElement>();
    e->SetPreferredWidth(width);
    e->SetPreferredHeight(height);
    if (flexible >= 0) e->SetFlexibleWidth(flexible);
    return e;
}

Text* Label(GameObject* parent, const std::string& text, int size, Color color) {
    auto* t = Node("Label", parent)->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = TextAnchor::MiddleLeft;
    return t;
}

// Handles to the labels the benchmark changes. They point into the scene; the list does not own
// them.
struct List {
    std::vector<Text*> values;  // fixed layout sizes: a new text changes no layout
    Text* sizedName = nullptr;  // takes its text's width: a new text lays the list out again
};

// Takes a copy, so the caller's frame order survives the sort. The index is rounded down: 600
// times give 0.95 * 599 = 569.05, entry 569. The list must not be empty, which the minimum of one
// frame ensures.
double Percentile95(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[static_cast<std::size_t>(0.95 * (times.size() - 1))];
}

// Four columns of 25 rows.
List BuildList() {
    // One sprite shared by the rows and buttons and one by the icons, instead of a new one per
    // row.
    static const auto panel = engine::ui::RoundedPanel(6);
    static const auto disc = engine::ui::Disc(20);
    // Pointer hover is raycast every frame, as in the game.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
    auto* ground = Node("Ground", canvas)->AddComponent<Image>();
    ground->color = Color::FromBytes(27, 36, 48);
    ground->GetComponent<RectTransform>()->Stretch();

    GameObject* columns = Node("Columns", canvas);
    columns->GetComponent<RectTransform>()->Stretch(10, 10, 10, 10);
    auto* h = columns->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    List list;
    for (int c = 0; c < 4; ++c) {
        GameObject* column = Node("Column", columns);
        // Columns share the width evenly, whatever their labels hold.
        Fixed(column, 0, -1, 1);
        auto* v = column->AddComponent<VerticalLayoutGroup>();
        v->spacing = 2;
        // Rows keep their fixed height rather than stretching to fill the column.
        v->childForceExpandHeight = false;
        for (int r = 0; r < 25; ++r) {
            // Runs 0 to 99 down the columns: column 2, row 3 is index 53, labelled "Player 54"
            // with the value 371.
            const int index = c * 25 + r;
            GameObject* row = Node("Row " + std::to_string(index), column);
            auto* back = row->AddComponent<Image>();
            back->SetSprite(panel);
            back->type = Image::Type::Sliced;
            back->color = Color::FromBytes(42, 54, 69);
            auto* rowLayout = row->AddComponent<HorizontalLayoutGroup>();
            rowLayout->padding = {4, 4, 2, 2};
            rowLayout->spacing = 6;
            rowLayout->childForceExpandWidth = false;
            rowLayout->childAlignment = TextAnchor::MiddleLeft;
            Fixed(row, -1, 24);

            auto* icon = Node("Icon", row)->AddComponent<Image>();
            icon->SetSprite(disc);
            icon->color = index % 2 == 0 ? Color::FromBytes(79, 195, 247) : Color::FromBytes(255, 183, 77);
            Fixed(icon->gameObject(), 16, 16);
            Text* name =
                Label(row, "Player " + std::to_string(index + 1), 13, Color::FromBytes(236, 239, 244));
            // The name has the only flexible width in the row, so it takes the space left by the
            // icon, value and button.
            LayoutElement* nameSize = Fixed(name->gameObject(), 90, 20, 1);
            if (index == 0) {
                // Undoes the fixed 90 for the first row alone, so this label's width comes from
                // its text and a change of text reaches the layout.
                nameSize->SetPreferredWidth(-1);
                list.sizedName = name;
            }
            Text* value = Label(row, std::to_string(index * 7), 13, Color::FromBytes(154, 165, 177));
            Fixed(value->gameObject(), 60, 20);
            // Pushed in index order, so the position in this vector is the row's index.
            list.values.push_back(value);

            GameObject* buttonObject = Node("Button", row);
            auto* face = buttonObject->AddComponent<Image>();
            face->SetSprite(panel);
            face->type = Image::Type::Sliced;
            face->color = Color::FromBytes(79, 195, 247);
            buttonObject->AddComponent<Button>();
            Fixed(buttonObject, 44, 20);
            Text* caption = Label(buttonObject, "Go", 12, Color::FromBytes(27, 36, 48));
            caption->alignment = TextAnchor::MiddleCenter;
            // The button has no layout group, so its caption is stretched over the face by hand.
            caption->GetComponent<RectTransform>()->Stretch();
        }
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        }
        if (arg == "--frames") {
            char* end = nullptr;
            const long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            // A missing value is tested first, because then end is still null and must not be
            // read. No digits at all leaves end at the start of the text, and "12x" leaves it on
            // the x.
            if (i + 1 >= argc || end == argv[i + 1] || *end != '\0' || n < 1 || n > 1000000) {
                std::fprintf(stderr, "uibench: --frames needs a count from 1 to 1000000\n");
                Usage(stderr);
                return 2;
            }
            frames = static_cast<int>(n);
            // Steps over the value so that it is not read as an option.
            ++i;
            continue;
        }
        std::fprintf(stderr, "uibench: unknown option %s\n", arg.c_str());
        Usage(stderr);
        return 2;
    }

    Engine::Options options;
    options.width = 1280;
    options.height = 720;
    Engine engine(options);
    List list = BuildList();
    // Warm-up: the first layouts and text drawing happen here and stay out of the figures. Each
    // step advances the clock by a fixed 1/60 s, however long the work really takes.
    for (int i = 0; i < 30; ++i) engine.clock().step(1.0f / 60);

    // Quiet frames first: nothing changes, so nothing should be redone.
    int quietTexts = 0, quietLayouts = 0;
    // The 30 here is also the divisor of the two unchanged-frame figures printed at the end;
    // change them together.
    for (int i = 0; i < 30; ++i) {
        engine.clock().step(1.0f / 60);
        quietTexts += engine.ui().lastFrame().textsRasterised;
        quietLayouts += engine.ui().lastFrame().layoutsRebuilt;
    }

    // One label a frame: value labels (fixed sizes), then a name label whose width follows its text.
    auto measure = [&](const std::function<void(int)>& change, long& texts, long& layouts) {
        std::vector<double> times;
        times.reserve(frames);
        for (int i = 0; i < frames; ++i) {
            // Applied before the clock is read, so the time covers the frame's own work and not
            // the making of the new string.
            change(i);
            const auto start = std::chrono::steady_clock::now();
            engine.clock().step(1.0f / 60);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            // Counted after the time is stored, so the bookkeeping is not timed. The sums are
            // added to the caller's variables, which must start at zero.
            texts += engine.ui().lastFrame().textsRasterised;
            layouts += engine.ui().lastFrame().layoutsRebuilt;
        }
        return times;
    };
    long texts = 0, layouts = 0, sizedTexts = 0, sizedLayouts = 0;
    // Goes round the rows: frame 37 writes 1037 to row 37, and frame 137 writes 1137 there. The
    // first texts stop at 693, so every write is a real change.
    const auto times = measure(
        [&](int i) { list.values[i % list.values.size()]->text = std::to_string(1000 + i); }, texts, layouts);
    // The name cycles through one to seven letters, so its length differs from the frame before,
    // also when it drops from seven back to one.
    const auto sizedTimes =
        measure([&](int i) { list.sizedName->text = "Player " + std::string(1 + i % 7, 'x'); }, sizedTexts,
                sizedLayouts);
    // Sorted apart from the original for the median, which is the upper of the two middle values
    // when the count is even.
    auto sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // The last column is the target, printed for the reader only: nothing compares it with the
    // figure, and the exit code is 0 either way.
    std::printf("%-48s %10.2f   %s\n", "frame time p95 (ms)", Percentile95(times), "< 8");
    std::printf("%-48s %10.2f   %s\n", "frame time median (ms)", sorted[sorted.size() / 2], "-");
    std::printf("%-48s %10.2f   %s\n", "texts rasterised per frame", double(texts) / frames, "1");
    std::printf("%-48s %10.2f   %s\n", "layouts rebuilt per frame", double(layouts) / frames, "0");
    std::printf("%-48s %10.2f   %s\n", "texts rasterised per unchanged frame", quietTexts / 30.0, "0");
    std::printf("%-48s %10.2f   %s\n", "layouts rebuilt per unchanged frame", quietLayouts / 30.0, "0");
    std::printf("%-48s %10.2f   %s\n", "frame time p95, label resizing its row (ms)",
                Percentile95(sizedTimes), "< 8");
    std::printf("%-48s %10.2f   %s\n", "layouts rebuilt per frame, label resizing its row",
                double(sizedLayouts) / frames, "1");
    return 0;
}
