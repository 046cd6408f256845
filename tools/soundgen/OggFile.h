#pragma once

#include <optional>
#include <string>

#include "tools/soundgen/Synth.h"

// OGG Vorbis files: the generator writes them, the checks read them back as the game would hear them.
namespace soundgen {

// Variable bit rate at `quality` (-0.1..1). False with `error` set when the file cannot be written.
bool WriteOgg(const Audio& audio, const std::string& path, float quality, std::string& error);
// The decoded samples; none with `error` set when the file is missing or not Vorbis.
std::optional<Audio> ReadOgg(const std::string& path, std::string& error);

}  // namespace soundgen
