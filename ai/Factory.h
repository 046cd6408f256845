#pragma once

#include <vector>

// The computer players' pool of path lists (lists of connection indices of their search). Each thread keeps
// its own free lists, so a search still running for a dropped request never shares lists with a new one.
class Factory {
  public:
    using PathList = std::vector<int>;

    // The largest number of lists handed out at once; written on the main thread only (PublishPeak).
    static inline int maxCounter = 0;

    static PathList* getFreeObject();
    static PathList* getFreeObjectCopyOf(const PathList& orginal);
    static void releaseObject(PathList* orginal);
    // Lists of this thread handed out and not yet returned.
    static int counter();
    // Copies the peak over every thread into maxCounter and into the rules' move log counter; main thread
    // only.
    static void PublishPeak();
};
