#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace engine {

// A loaded sound. The device that loaded it keeps its data alive through `data`. A streamed clip is
// decoded from its file while it plays, and only one streamed clip plays at a time.
struct AudioClip {
    std::string name;
    std::string path;
    std::shared_ptr<void> data;
    bool streamed = false;

    // Named after its file's stem.
    static std::shared_ptr<AudioClip> Make(const std::string& path, bool streamed,
                                           std::shared_ptr<void> data) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::filesystem::path(path).stem().string();
        clip->path = path;
        clip->data = std::move(data);
        clip->streamed = streamed;
        return clip;
    }
};

}  // namespace engine
