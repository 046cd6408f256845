#pragma once

#include <cstdint>

namespace engine {

// Keyboard keys, by SDL key code value (letters and digits are their lower-case characters).
enum class KeyCode : std::int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    RightArrow = 0x4000004F,
    LeftArrow = 0x40000050,
    DownArrow = 0x40000051,
    UpArrow = 0x40000052,
    LeftControl = 0x400000E0,
    LeftShift = 0x400000E1,
    LeftAlt = 0x400000E2,
    RightControl = 0x400000E4,
    RightShift = 0x400000E5,
    RightAlt = 0x400000E6,
};

}  // namespace engine
