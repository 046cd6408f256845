#pragma once

// Counters of the computer players' pooled path lists, read by the rules' move log line. The computer
// players fill it in; it lives here so the rules need nothing from them.
class Factory {
  public:
    static inline int maxCounter = 0;
};
