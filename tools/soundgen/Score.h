#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

// A small text score for the looping music tracks.
//
//   # comment
//   music menu                  which music list the track belongs to ("menu", "match", ...)
//   tempo 96                    quarter-note beats per minute
//   meter 3                     beats per bar
//   reverb 0.3                  wet level of the room, 0..1
//   voice lute pluck gain 0.8 pan -0.3
//   lute: !mf d3:1 a3 d4 | f4+a4:3/2 r:1/2 e4 |
//
// Notes are a pitch name and octave (c4 is middle C, sharps '#', flats 'b'), chords join pitches with
// '+', 'r' rests; ":beats" sets the length (a number or a fraction) and holds for the notes after it.
// "!p", "!mp", "!mf", "!f", "!ff" set the loudness of what follows. '|' checks that a bar is full. Every
// voice must last the same whole number of bars: that length is the loop.
namespace soundgen {

struct ScoreNote {
    double beat = 0;           // start, in beats from the loop start
    double beats = 1;          // length
    std::vector<int> pitches;  // MIDI numbers
    float velocity = 0.75f;
};

struct ScoreVoice {
    std::string name;
    std::string instrument;
    float gain = 1;
    float pan = 0;  // -1 left .. 1 right
    std::vector<ScoreNote> notes;
    double beats = 0;  // written length
};

struct Score {
    std::string file;
    std::string list;
    double tempo = 0;
    int meter = 0;
    float reverb = 0.25f;
    std::vector<ScoreVoice> voices;

    double loopBeats() const { return voices.empty() ? 0 : voices.front().beats; }
    double loopSeconds() const { return tempo > 0 ? loopBeats() * 60 / tempo : 0; }
};

// Reads a score; on a fault, none and `error` as "<file>:<line>: <what is wrong>".
std::optional<Score> ParseScore(const std::string& text, const std::string& file,
                                const std::set<std::string>& instruments, std::string& error);
std::optional<Score> LoadScore(const std::string& path, const std::set<std::string>& instruments,
                               std::string& error);

}  // namespace soundgen
