#pragma once

#include <string>

#include "tools/soundgen/Synth.h"

// A picture of a clip to look at: its waveform (with the -1 dBFS lines) over a log-frequency
// spectrogram, headed by its name and figures; for a loop, a close-up of its end running into its start.
namespace soundgen {

bool WriteSheet(const Audio& audio, const std::string& title, bool loops, const std::string& path,
                std::string& error);

}  // namespace soundgen
