#pragma once

#include <memory>
#include <string>

namespace engine {

// A loaded sound. The device that loaded it keeps its data alive through `data`.
struct AudioClip {
    std::string name;
    std::string path;
    std::shared_ptr<void> data;
};

}  // namespace engine
