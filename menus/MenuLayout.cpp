/*
 * Builds menu windows from JSON files. The constructor loads one file into data shared by all
 * layouts of the same path; Build then walks a window's list in file order, creating an object for
 * each usable entry and dressing it by its kind, and the getters find the results by id. The
 * readers at the top answer a missing or mistyped value with a fallback, so a gap in the file
 * changes the look and does not stop the build. A parent must stand before its children in the
 * list, because only objects already built can be found.
 */
#include "menus/MenuLayout.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frame/FrameArt.h"
#include "frame/SoundEffects.h"
#include "frame/ui/FlatArt.h"
#include "frame/ui/TarqInputField.h"
#include "frame/ui/Tooltip.h"
#include "menus/MenuWidgets.h"
#include "rules/LocalizationTable.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using nlohmann::json;
namespace ui = engine::ui;

// Starts as an empty object, so after a failed load every window is simply reported as not there.
struct MenuLayout::Data {
    json windows = json::object();
};

namespace {

// Declared ahead because the constructor needs it and the definition stands at the end.
std::map<std::string, std::shared_ptr<const MenuLayout::Data>>& Cache();

// Accepts exactly two numbers or takes the whole fallback: [10] and [10, "a"] both give the
// fallback, never half of each.
Vector2 Vec(const json& e, const char* key, Vector2 fallback) {
    const auto it = e.find(key);
    if (it == e.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

std::string Str(const json& e, const char* key, const std::string& fallback = "") {
    const auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Takes whole and fractional JSON numbers; a number in quotes counts as mistyped and gives the
// fallback.
float Num(const json& e, const char* key, float fallback) {
    const auto it = e.find(key);
    return it != e.end() && it->is_number() ? it->get<float>() : fallback;
}

bool Flag(const json& e, const char* key, bool fallback) {
    const auto it = e.find(key);
    return it != e.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// A localisation key wins over literal text; with neither the result is empty.
std::string Localised(const json& e) {
    const std::string key = Str(e, "key");
    if (!key.empty()) return LocalizationTable::Current().Get(key);
    return Str(e, "text");
}

// A name not in the table, such as "bottomleft", is centred.
ui::TextAnchor Anchor(const std::string& name) {
    static const std::map<std::string, ui::TextAnchor> names = {
        {"left", ui::TextAnchor::MiddleLeft},    {"right", ui::TextAnchor::MiddleRight},
        {"top", ui::TextAnchor::UpperCenter},    {"topleft", ui::TextAnchor::UpperLeft},
        {"bottom", ui::TextAnchor::LowerCenter}, {"center", ui::TextAnchor::MiddleCenter},
    };
    const auto it = names.find(name);
    return it == names.end() ? ui::TextAnchor::MiddleCenter : it->second;
}

// Needs the RectTransform to be on the object already. A "stretch" of four entries, which have to
// be numbers, decides alone: anchor, pivot, pos and size are then not read.
void Place(GameObject* o, const json& e) {
    auto* rt = o->GetComponent<ui::RectTransform>();
    const auto stretch = e.find("stretch");
    if (stretch != e.end() && stretch->is_array() && stretch->size() == 4) {
        rt->Stretch((*stretch)[0].get<float>(), (*stretch)[1].get<float>(), (*stretch)[2].get<float>(),
                    (*stretch)[3].get<float>());
        return;
    }
    // The pivot follows the anchor unless given: an anchor of [0, 1] alone also makes the pivot
    // [0, 1], so the element hangs by the same corner it is fixed to.
    const Vector2 anchor = Vec(e, "anchor", {0.5f, 0.5f});
    rt->Place(anchor, Vec(e, "pivot", anchor), Vec(e, "pos", {0, 0}), Vec(e, "size", {100, 100}));
}

ui::Text* MakeText(GameObject* o, const json& e, int defaultSize, Color defaultColor) {
    auto* text = o->AddComponent<ui::Text>();
    text->text = Localised(e);
    text->fontSize = static_cast<int>(Num(e, "fontSize", static_cast<float>(defaultSize)));
    text->fontStyle = Flag(e, "bold", false) ? ui::FontStyle::Bold : ui::FontStyle::Normal;
    // The default colour serves only when the entry has no "color"; a name that is present but
    // unknown becomes white through ColorByName.
    text->color = e.contains("color") ? MenuLayout::ColorByName(Str(e, "color")) : defaultColor;
    text->alignment = Anchor(Str(e, "align", "center"));
    // Texts take no pointer hits, so a label does not catch the click meant for the button under
    // it.
    text->raycastTarget = false;
    // Long texts shrink to their box rather than run out of it.
    text->resizeTextForBestFit = true;
    text->resizeTextMaxSize = text->fontSize;
    // The default floor is 16 but never above the text's own size, or the minimum would exceed the
    // maximum: size 40 gives 16, size 12 gives 12.
    text->resizeTextMinSize =
        static_cast<int>(Num(e, "minSize", std::min(16.0f, static_cast<float>(text->fontSize))));
    text->horizontalOverflow =
        Flag(e, "wrap", true) ? ui::HorizontalWrapMode::Wrap : ui::HorizontalWrapMode::Overflow;
    return text;
}

}  // namespace

MenuLayout::MenuLayout(const std::string& fileName) : fileName_(fileName) {
    auto& cache = Cache();
    const std::string path = Folder() + "/" + fileName + ".json";
    // A path is read once in the life of the program, so later changes to the file are not seen.
    if (auto it = cache.find(path); it != cache.end()) {
        data_ = it->second;
        return;
    }
    auto data = std::make_shared<Data>();
    std::ifstream in(path);
    // With exceptions switched off, bad JSON comes back as a discarded value, which the test below
    // catches together with a file that did not open.
    const json parsed = in ? json::parse(in, nullptr, false) : json();
    if (!in || parsed.is_discarded() || !parsed.is_object() || !parsed.contains("windows") ||
        !parsed["windows"].is_object()) {
        engine::Log::Error("MenuLayout: cannot read the layout \"" + path + "\"");
    } else {
        data->windows = parsed["windows"];
    }
    data_ = data;
    // A failed load is stored as well: later layouts of that path get the empty data without
    // another read or another log line.
    cache[path] = data_;
}

std::string MenuLayout::Folder() {
    return std::string(GAME_ASSETS_DIR) + "/ui";
}

// The contains test must come first, since operator[] on a const json is undefined for a key that
// is not there.
bool MenuLayout::HasWindow(const std::string& windowId) const {
    return data_->windows.contains(windowId) && data_->windows[windowId].is_array();
}

// May be called for several windows; their objects then share one set of ids. The result says only
// that the window exists: entries that are skipped do not make it false.
bool MenuLayout::Build(const std::string& windowId, GameObject* parent) {
    if (!HasWindow(windowId)) {
        engine::Log::Error("MenuLayout: " + fileName_ + " has no window \"" + windowId + "\"");
        return false;
    }
    for (const json& e : data_->windows[windowId]) {
        if (!e.is_object()) continue;
        const std::string id = Str(e, "id"), kind = Str(e, "kind", "node");
        // An entry without an id is dropped whole, because nothing could find it or name it as
        // parent.
        if (id.empty()) continue;
        GameObject* under = parent;
        if (const std::string p = Str(e, "parent"); !p.empty()) {
            // A parent that is unknown, or stands later in the list, is not an error: the element
            // goes directly under the window's object.
            if (GameObject* found = Object(p)) under = found;
        }
        GameObject* o = GameObject::Create(id, under);
        // Place uses this component without a check, so it has to be added first.
        o->AddComponent<ui::RectTransform>();
        Place(o, e);
        // With a repeated id both objects exist, but lookups and later children get the newer one.
        built_[id] = o;
        const Color color = ColorByName(Str(e, "color", "white"));
        // The kind adds the visible parts. "node", the default, and names not handled below leave
        // a bare rectangle, useful as a container.
        if (kind == "panel") {
            MenuWidgets::Panel(o, color, static_cast<int>(Num(e, "radius", 18)), Flag(e, "shadow", false));
        } else if (kind == "image") {
            auto* image = o->AddComponent<ui::Image>();
            image->color = color;
            image->preserveAspect = Flag(e, "preserveAspect", true);
            // Pictures let the pointer through to what lies behind them.
            image->raycastTarget = false;
            if (const std::string sprite = Str(e, "sprite"); !sprite.empty())
                image->SetSprite(FrameArt::Get(Str(e, "atlas", "UIAtlas"), sprite));
        } else if (kind == "text") {
            MakeText(o, e, 32, ColorByName("ink"));
        } else if (kind == "button") {
            MenuWidgets::ButtonStyle style = MenuWidgets::StyleByName(Str(e, "style", "secondary"));
            ui::Button* button = MenuWidgets::MakeButton(o, style, static_cast<int>(Num(e, "radius", 18)));
            const std::string icon = Str(e, "icon");
            // A button gets a label only if the entry has a key or text, so one with just an icon
            // carries no empty text.
            if (e.contains("key") || e.contains("text")) {
                GameObject* label = GameObject::Create("Label", o);
                // The first inset grows from 16 to 70 when there is an icon, to keep the text
                // clear of it. The label is not entered under an id of its own; Text finds it
                // through the button.
                label->AddComponent<ui::RectTransform>()->Stretch(icon.empty() ? 16 : 70, 6, 16, 6);
                // The label takes its colour from the button's style unless the entry names one.
                // Bold is set after MakeText and so overrides the entry's "bold".
                MakeText(label, e, 34, MenuWidgets::InkFor(style))->fontStyle = ui::FontStyle::Bold;
            }
            if (!icon.empty()) MenuWidgets::AddIcon(o, icon, Vec(e, "iconSize", {48, 48}), style);
            if (const std::string tip = Str(e, "tooltip"); !tip.empty()) {
                auto* trigger = o->AddComponent<TooltipTrigger>();
                trigger->SetLocalizationKey(tip);
            }
            (void)button;
        } else if (kind == "toggle") {
            MenuWidgets::MakeToggle(o, Localised(e), static_cast<int>(Num(e, "fontSize", 30)));
        } else if (kind == "field") {
            TarqInputField* field = MenuWidgets::MakeField(o, static_cast<int>(Num(e, "fontSize", 32)));
            if (e.contains("placeholder")) {
                // The placeholder is held as a more general type, so its wording is set only if it
                // really is a Text.
                if (auto* placeholder = dynamic_cast<ui::Text*>(field->placeholder.get()))
                    placeholder->text = LocalizationTable::Current().Get(Str(e, "placeholder"));
            }
            if (Flag(e, "password", false)) field->contentType = ui::InputField::ContentType::Password;
            // Set only when the entry has a limit, so otherwise the field keeps the one it was
            // made with.
            if (e.contains("limit")) field->SetCharacterLimit(static_cast<int>(Num(e, "limit", 0)));
        }
        // Children come later in the list and are still built under a hidden parent; they appear
        // when it is activated.
        if (!Flag(e, "active", true)) o->SetActive(false);
        // A column or row places its children one after the other (hidden ones leave no gap).
        if (const std::string flow = Str(e, "layout"); flow == "vertical" || flow == "horizontal") {
            ui::HorizontalOrVerticalLayoutGroup* group = nullptr;
            if (flow == "vertical")
                group = o->AddComponent<ui::VerticalLayoutGroup>();
            else
                group = o->AddComponent<ui::HorizontalLayoutGroup>();
            group->spacing = Num(e, "spacing", 0);
            group->childAlignment =
                flow == "vertical" ? ui::TextAnchor::UpperCenter : ui::TextAnchor::MiddleCenter;
            // The group only positions its children: their sizes stay as Place set them, neither
            // controlled nor stretched to fill the row or column.
            group->childControlWidth = group->childControlHeight = false;
            group->childForceExpandWidth = group->childForceExpandHeight = false;
        }
    }
    return true;
}

// Null for an id that was not built, or whose entry was skipped; the typed getters below pass that
// null on.
GameObject* MenuLayout::Object(const std::string& id) const {
    const auto it = built_.find(id);
    return it == built_.end() ? nullptr : it->second.get();
}

ui::Button* MenuLayout::Button(const std::string& id) const {
    GameObject* o = Object(id);
    return o ? o->GetComponent<ui::Button>() : nullptr;
}

ui::Image* MenuLayout::Image(const std::string& id) const {
    GameObject* o = Object(id);
    return o ? o->GetComponent<ui::Image>() : nullptr;
}

// Prefers a Text on the object itself and then looks among its children, so the id of a button
// yields its label.
ui::Text* MenuLayout::Text(const std::string& id) const {
    GameObject* o = Object(id);
    if (o == nullptr) return nullptr;
    if (auto* t = o->GetComponent<ui::Text>()) return t;
    return o->GetComponentInChildren<ui::Text>(true);
}

ui::Toggle* MenuLayout::Toggle(const std::string& id) const {
    GameObject* o = Object(id);
    return o ? o->GetComponent<ui::Toggle>() : nullptr;
}

TarqInputField* MenuLayout::Field(const std::string& id) const {
    GameObject* o = Object(id);
    return o ? o->GetComponent<TarqInputField>() : nullptr;
}

// Tries the names first, then #RRGGBB and #RRGGBBAA, and ends at white.
Color MenuLayout::ColorByName(const std::string& name) {
    static const std::map<std::string, Color> named = {
        {"ink", Color::FromBytes(43, 29, 18)},
        {"slate", Color::FromBytes(38, 50, 76)},
        {"muted", Color::FromBytes(94, 84, 70)},
        {"parchment", Color::FromBytes(243, 230, 196)},
        {"parchment_dark", Color::FromBytes(216, 193, 147)},
        {"paper", Color::FromBytes(255, 253, 244)},
        {"wood", Color::FromBytes(138, 90, 43)},
        {"wood_dark", Color::FromBytes(94, 59, 28)},
        {"sea", Color::FromBytes(74, 141, 181)},
        {"sea_deep", Color::FromBytes(53, 111, 149)},
        {"gold", Color::FromBytes(232, 184, 58)},
        {"green", Color::FromBytes(46, 158, 110)},
        {"red", Color::FromBytes(200, 72, 58)},
        {"white", Color::White()},
        {"shadow", Color(0, 0, 0, 0.22f)},
        {"veil", Color(0.09f, 0.06f, 0.03f, 0.55f)},
    };
    if (const auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() == 7 || name.size() == 9) {
        if (name[0] == '#') {
            try {
                // Each shift picks one byte. "#2B1D12" gives 43 from shift 16, 29 from shift 8 and
                // 18 from shift 0, the same as "ink". With eight digits the lowest byte is the
                // alpha, so the colour bytes move up by 8.
                const unsigned long v = std::stoul(name.substr(1), nullptr, 16);
                const auto byte = [v](int shift) { return static_cast<std::uint8_t>((v >> shift) & 255); };
                if (name.size() == 7) return Color::FromBytes(byte(16), byte(8), byte(0));
                // stoul throws when no hex number starts the text, as in "#zzzzzz"; the empty
                // catch lets that fall through to white.
                return Color::FromBytes(byte(24), byte(16), byte(8), byte(0));
            } catch (...) {
            }
        }
    }
    return Color::White();
}

namespace {
std::map<std::string, std::shared_ptr<const MenuLayout::Data>>& Cache() {
    // A static inside the function is created at its first use, so the cache is ready whenever the
    // first layout is constructed.
    static std::map<std::string, std::shared_ptr<const MenuLayout::Data>> cache;
    return cache;
}
}  // namespace
