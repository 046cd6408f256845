/*
 * Turns the text of a score into a Score, or into none plus an error message. LoadScore reads a
 * file and hands its text to ParseScore, which goes through it once, line by line; Number, Beats,
 * Pitch and Whole check single words and totals. Voices are found by name in an index, and each
 * voice's write position, current length and loudness carry over from one of its lines to the
 * next. So the order of lines matters: a voice, the tempo and the meter must come before the notes
 * that use them. The checks that need the whole score run after the last line.
 */
#include "tools/soundgen/Score.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace soundgen {

namespace {

// stod stops at the first character it can't use, so comparing `used` with the full length rejects
// "1.5x". The finite check is needed because stod also accepts "inf" and "nan". Words that are no
// number or too large make it throw, which ends as none too.
std::optional<double> Number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
        const double v = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "1", "0.5", "3/2".
std::optional<double> Beats(const std::string& text) {
    // "3/2" gives 3 and 2, so 1.5. A second slash stays in the divisor text and makes Number
    // refuse it. The sign isn't checked here; ParseScore tests the range of the result.
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return Number(text);
    const auto a = Number(text.substr(0, slash));
    const auto b = Number(text.substr(slash + 1));
    if (!a || !b || *b == 0) return std::nullopt;
    return *a / *b;
}

// The first letter picks the step within the octave, so a leading 'b' is the note and only a 'b'
// in second place is a flat: "bb3" is 12 * 4 + 11 - 1 = 58.
std::optional<int> Pitch(const std::string& text) {
    static const std::map<char, int> kSteps{{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5},
                                            {'g', 7}, {'a', 9}, {'b', 11}};
    if (text.size() < 2 || !kSteps.contains(text[0])) return std::nullopt;
    int semitone = kSteps.at(text[0]);
    std::size_t i = 1;
    if (text[i] == '#' || text[i] == 'b') {
        semitone += text[i] == '#' ? 1 : -1;
        ++i;
    }
    // Exactly one octave digit must remain. The length is compared first, so "c#", which ends
    // after the sharp, is refused before the digit is read.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') return std::nullopt;
    return 12 * (text[i] - '0' + 1) + semitone;
}

// Lengths such as 1/3 add up inexactly in a double, so a total counts as whole bars within a small
// tolerance. `meter` must not be zero; ParseScore tests it before each call.
bool Whole(double beats, int meter) {
    const double bars = beats / meter;
    return std::fabs(bars - std::round(bars)) < 1e-6;
}

}  // namespace

std::optional<Score> ParseScore(const std::string& text, const std::string& file,
                                const std::set<std::string>& instruments, std::string& error) {
    static const std::map<std::string, float> kDynamics{
        {"!p", 0.45f}, {"!mp", 0.6f}, {"!mf", 0.75f}, {"!f", 0.9f}, {"!ff", 1.0f}};
    Score score;
    score.file = file;
    std::map<std::string, std::size_t> voiceIndex;
    std::map<std::string, float> velocity;
    std::map<std::string, double> duration;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Fills `error` and returns nullopt, so a caller can report and leave in one statement. The
    // line number is put in only while `number` is above zero.
    auto fail = [&](const std::string& what) {
        error = number > 0 ? file + ":" + std::to_string(number) + ": " + what : file + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        // '#' is also a sharp: only a '#' at the start of a word begins a comment.
        for (std::size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1)) {
            if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') {
                line.resize(hash);
                break;
            }
        }
        std::istringstream words(line);
        std::string head;
        if (!(words >> head)) continue;
        // A first word ending in ':' is a line of notes. A voice may have many such lines, and
        // each continues where its last one stopped.
        if (head.back() == ':') {
            const std::string name = head.substr(0, head.size() - 1);
            if (!voiceIndex.contains(name)) return fail("notes for an undeclared voice '" + name + "'");
            if (score.tempo <= 0 || score.meter <= 0) return fail("notes before the tempo and meter");
            // This reference stays valid through the inner loop because voices are only added by
            // 'voice' lines.
            ScoreVoice& voice = score.voices[voiceIndex[name]];
            std::string token;
            while (words >> token) {
                if (token == "|") {
                    // The running total of the voice is tested, not the distance from the previous
                    // '|'. With meter 3, a '|' at beat 6 passes and one at beat 5 fails.
                    if (!Whole(voice.beats, score.meter)) {
                        std::ostringstream at;
                        at << "bar ending at beat " << voice.beats << " of voice '" << name << "' is not "
                           << score.meter << " beats";
                        return fail(at.str());
                    }
                    continue;
                }
                if (kDynamics.contains(token)) {
                    velocity[name] = kDynamics.at(token);
                    continue;
                }
                std::string body = token;
                // "f4+a4:3/2" splits into the body "f4+a4" and a length of 1.5, which is
                // remembered for this voice only.
                if (const std::size_t colon = token.find(':'); colon != std::string::npos) {
                    body = token.substr(0, colon);
                    const auto beats = Beats(token.substr(colon + 1));
                    if (!beats || *beats <= 0 || *beats > 64) return fail("bad length in '" + token + "'");
                    duration[name] = *beats;
                }
                ScoreNote note;
                // All pitches of a chord go into one note, so they share start, length and
                // loudness.
                note.beat = voice.beats;
                note.beats = duration.contains(name) ? duration[name] : 1.0;
                note.velocity = velocity.contains(name) ? velocity[name] : 0.75f;
                // A rest stores no note, but the position below still moves on by its length. A
                // body left empty, as in ":2", yields no pitches and is refused.
                if (body != "r") {
                    std::istringstream chord(body);
                    std::string p;
                    while (std::getline(chord, p, '+')) {
                        const auto pitch = Pitch(p);
                        if (!pitch) return fail("bad note '" + token + "'");
                        note.pitches.push_back(*pitch);
                    }
                    if (note.pitches.empty()) return fail("bad note '" + token + "'");
                    voice.notes.push_back(note);
                }
                voice.beats += note.beats;
            }
            continue;
        }
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        if (head == "music") {
            if (args.size() != 1) return fail("'music' takes one list name");
            score.list = args[0];
        } else if (head == "tempo" || head == "meter" || head == "reverb") {
            // A missing or surplus argument becomes none here, so each setting below reports it
            // with the same message as a value out of range.
            const auto v = args.size() == 1 ? Number(args[0]) : std::nullopt;
            if (head == "tempo") {
                if (!v || *v < 30 || *v > 240) return fail("'tempo' takes beats per minute, 30..240");
                score.tempo = *v;
            } else if (head == "meter") {
                if (!v || *v < 1 || *v > 16 || *v != std::floor(*v))
                    return fail("'meter' takes beats per bar, 1..16");
                score.meter = static_cast<int>(*v);
            } else {
                if (!v || *v < 0 || *v > 1) return fail("'reverb' takes a level, 0..1");
                score.reverb = static_cast<float>(*v);
            }
        } else if (head == "voice") {
            if (args.size() < 2) return fail("'voice' takes a name and an instrument");
            if (voiceIndex.contains(args[0])) return fail("voice '" + args[0] + "' declared twice");
            if (!instruments.contains(args[1])) return fail("unknown instrument '" + args[1] + "'");
            ScoreVoice voice;
            voice.name = args[0];
            voice.instrument = args[1];
            // Settings come in name and value pairs. A missing or unreadable value becomes -99,
            // which lies outside both ranges and so ends in the error branch.
            for (std::size_t i = 2; i < args.size(); i += 2) {
                const double v = i + 1 < args.size() ? Number(args[i + 1]).value_or(-99) : -99;
                if (args[i] == "gain" && v >= 0 && v <= 4) {
                    voice.gain = static_cast<float>(v);
                } else if (args[i] == "pan" && v >= -1 && v <= 1) {
                    voice.pan = static_cast<float>(v);
                } else {
                    return fail("bad voice setting '" + args[i] + "' (gain 0..4, pan -1..1)");
                }
            }
            // Taken before push_back, the size is the index the new voice will have. An index
            // stays right when the vector reallocates, as a pointer would not.
            voiceIndex[voice.name] = score.voices.size();
            score.voices.push_back(voice);
        } else {
            return fail("unknown line '" + head + "'");
        }
    }
    // The faults below concern the whole score, so their messages leave out the line number.
    number = 0;
    if (score.list.empty()) return fail("no 'music' list name");
    if (score.tempo <= 0 || score.meter <= 0) return fail("no tempo or meter");
    if (score.voices.empty()) return fail("no voices");
    // A voice of rests alone has a length but no notes, and is refused as well. Lengths are
    // compared with the first voice because loopBeats() takes the loop length from it.
    for (const ScoreVoice& v : score.voices) {
        if (v.notes.empty()) return fail("voice '" + v.name + "' has no notes");
        if (!Whole(v.beats, score.meter)) return fail("voice '" + v.name + "' does not end on a bar line");
        if (std::fabs(v.beats - score.voices.front().beats) > 1e-6) {
            std::ostringstream what;
            what << "voice '" << v.name << "' lasts " << v.beats / score.meter << " bars, voice '"
                 << score.voices.front().name << "' " << score.voices.front().beats / score.meter;
            return fail(what.str());
        }
    }
    // Rendering keeps two passes in memory: a runaway score is refused rather than rendered.
    if (score.loopSeconds() > 600) return fail("the loop lasts more than 10 minutes");
    return score;
}

// The path doubles as the file name in error messages. An empty file opens fine and then fails in
// ParseScore for lack of a 'music' line.
std::optional<Score> LoadScore(const std::string& path, const std::set<std::string>& instruments,
                               std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScore(text.str(), path, instruments, error);
}

}  // namespace soundgen
