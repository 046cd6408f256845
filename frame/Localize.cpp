/*
 * Looks a key up in the current localisation table and writes the text found into the label on the
 * same object.
 */
#include "frame/Localize.h"

#include "engine/ui/Text.h"
#include "rules/LocalizationTable.h"

void Localize::SetKey(const std::string& newKey) {
    key = newKey;
    OnLocalize();
}

void Localize::OnLocalize() {
    auto* label = GetComponent<engine::ui::Text>();
    // The key is taken before SetValue replaces the label's text, so later calls look up the key,
    // not the translation.
    if (key.empty() && label != nullptr) key = label->text;
    if (key.empty()) return;
    SetValue(LocalizationTable::Current().Get(key));
}

void Localize::SetValue(const std::string& text) {
    if (text.empty()) return;
    if (auto* label = GetComponent<engine::ui::Text>()) label->text = text;
}

void Localize::OnEnable() {
    // The first enabling comes before the first frame, which localises anyway.
    if (mStarted) OnLocalize();
}

void Localize::Start() {
    mStarted = true;
    OnLocalize();
}
