#pragma once

// The kinds of expansion card.
enum class ExpansionCardType : int { Unknown = 0, Builders = 1, Settlers = 2 };
