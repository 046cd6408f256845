#pragma once

#include <set>
#include <string>

// The text keys the code asks for: the keys every text builder composes over its whole range, the key
// constants the screens take from GlobalConsts, and the literal keys written in the sources under root
// (empty: none are scanned).
std::set<std::string> TextKeysTheCodeAsksFor(const std::string& sourceRoot = "");
