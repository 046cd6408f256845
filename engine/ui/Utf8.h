#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// UTF-8 to code points and back. A malformed sequence (bad lead, truncation, overlong form,
// surrogate, beyond U+10FFFF) becomes one U+FFFD per bad byte run, as renderers show it.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);

constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace engine::ui
