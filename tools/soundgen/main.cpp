// soundgen: synthesises the game's sound effects and renders the music scores into OGG Vorbis files,
// with an index of which file each sound type plays, and prints each clip's length, peak and loudness.
#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tools/soundgen/Analysis.h"
#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Music.h"
#include "tools/soundgen/OggFile.h"
#include "tools/soundgen/Score.h"
#include "tools/soundgen/Sheet.h"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

// Printed to stdout for --help and to stderr after a bad argument. Its defaults are text only, so
// they have to be kept equal to the ones main sets.
constexpr const char* kUsage =
    "usage: soundgen --out DIR [--scores DIR] [--sheets DIR] [--jobs N]\n"
    "  --out DIR      where the OGG files and the index sounds.json are written\n"
    "  --scores DIR   the music scores (*.score); default: the project's assets/sounds/scores\n"
    "  --sheets DIR   also draw a waveform and spectrogram PNG per clip there\n"
    "  --jobs N       clips made at once (default 4)\n"
    "Exits 1 when a score is broken or a clip misses its peak, loudness or loop limits.\n";

// Every effect at one loudness, the music a little under it; peaks kept clear of full scale so that
// decoding cannot push them over -1 dBFS.
constexpr double kEffectLufs = -18;
constexpr double kMusicLufs = -20;
constexpr float kCeiling = 0.82f;  // -1.7 dBFS before encoding
// Serves twice: Make lowers a clip until its decoded peak is under this by 0.2 dB, and main fails
// the run when a peak still reaches it.
constexpr double kPeakLimitDbfs = -1;
constexpr double kEffectSpreadDb = 3;
constexpr float kQuality = 0.5f;

// One clip to make. An empty list marks an effect and decides how the clip is measured, judged and
// indexed. One worker thread at a time holds a job, and main reads the results only after the
// threads are joined.
struct Job {
    Job(std::string n, std::string f, std::string l, std::function<Audio()> r)
        : name(std::move(n)), file(std::move(f)), list(std::move(l)), render(std::move(r)) {}
    std::string name;  // clip field or score name
    std::string file;
    std::string list;  // music list; empty for an effect
    std::function<Audio()> render;
    // Filled by the run:
    Audio decoded;
    double peak = 0;
    double loudness = 0;
    LoopSeam seam{};
    // Stays empty on success. It is the only way a worker reports a failed write or read to main.
    std::string error;
};

// Exits with 2, so a wrong command line can be told from a failed run, which returns 1.
[[noreturn]] void Usage(const std::string& problem) {
    std::cerr << "soundgen: " << problem << "\n" << kUsage;
    std::exit(2);
}

// Writes, reads back and measures one clip; lowers and writes again if decoding lifted a peak too high.
void Make(Job& job, const fs::path& out) {
    // Rendered once; each retry scales this same buffer and encodes it again.
    Audio audio = job.render();
    const std::string path = (out / job.file).string();
    // Three encodes at most. The measured peak belongs to the file last written, so main judges
    // what is on disk.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!WriteOgg(audio, path, kQuality, job.error)) return;
        auto decoded = ReadOgg(path, job.error);
        if (!decoded) return;
        job.decoded = std::move(*decoded);
        job.peak = PeakDbfs(job.decoded);
        if (job.peak < kPeakLimitDbfs - 0.2) break;
        // Aims 0.5 dB under the limit. A decoded peak of -0.7 dBFS gives 10^((-1 - 0.5 + 0.7) /
        // 20) = 10^-0.04, a factor of about 0.91, which brings the peak near -1.5.
        const auto lower = static_cast<float>(std::pow(10.0, (kPeakLimitDbfs - 0.5 - job.peak) / 20));
        for (float& v : audio.samples) v *= lower;
    }
    // Measured on the decoded file after any lowering. An effect is judged by its loudest moment,
    // because it may be too short for an average to mean much; music is judged over its whole
    // length.
    job.loudness = job.list.empty() ? MomentaryMaxLufs(job.decoded) : IntegratedLufs(job.decoded);
    if (!job.list.empty()) job.seam = MeasureSeam(job.decoded);
}

// Used for the console line and for the sheet's title. Both texts go through one buffer, so the
// first is copied out before the second is formatted, and snprintf cuts anything longer than 255
// characters.
std::string Figures(const Job& j) {
    char line[256];
    std::snprintf(line, sizeof line, "%-24s %-26s %6.2f s  peak %6.2f dBFS  %s %6.2f LUFS", j.name.c_str(),
                  j.file.c_str(), j.decoded.seconds(), j.peak,
                  j.list.empty() ? "momentary max" : "integrated   ", j.loudness);
    std::string text = line;
    if (!j.list.empty()) {
        // The two spaces before "seam" are a marker: the sheet code in main searches for them to
        // break the title into two lines.
        std::snprintf(line, sizeof line,
                      "  seam step %.4f (clip's 99.9%% step %.4f), first/last 50 ms %.1f/%.1f dB",
                      j.seam.seamStep, j.seam.typicalStep, j.seam.startRmsDb, j.seam.endRmsDb);
        text += line;
    }
    return text;
}

}  // namespace

// Runs in stages that depend on each other: collect jobs, render them in parallel, judge them all,
// draw the sheets if asked, and write the index last. A failure in an earlier stage returns before
// the index is written.
int main(int argc, char** argv) {
    fs::path out, sheets;
    fs::path scores = fs::path(GAME_ASSETS_DIR) / "sounds" / "scores";
    unsigned jobs = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg != "--out" && arg != "--scores" && arg != "--sheets" && arg != "--jobs")
            Usage("unknown option " + arg);
        // Only a leading "--" counts as an option, so "--out --jobs 2" is refused instead of
        // writing to a folder named "--jobs".
        if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) Usage(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--out") out = value;
        if (arg == "--scores") scores = value;
        if (arg == "--sheets") sheets = value;
        if (arg == "--jobs") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // The end check refuses trailing text such as "8x". An empty value parses as 0 and
            // falls to the lower bound.
            if (*end != '\0' || n < 1 || n > 64) Usage("--jobs takes 1..64");
            jobs = static_cast<unsigned>(n);
        }
    }
    if (out.empty()) Usage("--out is required");

    // Every score is read before anything is written: a broken one stops the run naming its file.
    std::vector<Job> work;
    // Nothing is rendered here; the lambda keeps its own copy of the render function and runs
    // later on a worker thread.
    for (const EffectClip& clip : EffectClips())
        work.emplace_back(clip.clip, clip.file, "", [render = clip.render] {
            Audio a = render();
            // Written as stereo: some mixers refuse to convert a mono stream to the device's layout.
            MakeStereo(a);
            // Levelled after the stereo copy, so loudness is set on the same channel layout that
            // Make measures.
            Level(a, kEffectLufs, kCeiling);
            return a;
        });
    std::vector<fs::path> scoreFiles;
    std::error_code ec;
    // With an error code a missing folder does not throw: the loop runs zero times and the check
    // after it reports the problem.
    for (const auto& entry : fs::directory_iterator(scores, ec)) {
        if (entry.path().extension() == ".score") scoreFiles.push_back(entry.path());
    }
    if (ec) {
        std::cerr << "soundgen: error: cannot read the scores folder " << scores.string() << "\n";
        return 1;
    }
    // Directory order is unspecified. Sorting keeps the music lists in the index, and the first
    // broken score reported, the same from run to run.
    std::sort(scoreFiles.begin(), scoreFiles.end());
    for (const fs::path& file : scoreFiles) {
        std::string error;
        auto score = LoadScore(file.string(), Instruments(), error);
        if (!score) {
            std::cerr << "soundgen: error: " << error << "\n";
            return 1;
        }
        const std::string name = file.stem().string();
        // The score is copied into the lambda because the local one ends with this loop pass, long
        // before a worker renders it.
        work.emplace_back(name, name + ".ogg", score->list,
                          [s = *score] { return RenderScore(s, kMusicLufs, kCeiling); });
    }
    fs::create_directories(out, ec);
    if (!sheets.empty()) fs::create_directories(sheets, ec);
    // Last run's index goes first, so a failed run leaves none behind for the game to trust.
    fs::remove(out / "sounds.json", ec);

    // Hands out job indexes. Each increment is atomic, so no two threads get the same job and the
    // jobs need no lock; the vector must not grow while the threads run.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::min<std::size_t>(jobs, work.size()); ++t) {
        threads.emplace_back([&] {
            // With 10 clips and 4 threads, indexes 0 to 9 are made and each thread stops on its
            // first index past the end, leaving the counter at 14.
            for (std::size_t i; (i = next++) < work.size();) Make(work[i], out);
        });
    }
    for (std::thread& t : threads) t.join();

    // Failures are gathered rather than returned at once, so one run names every clip that misses
    // a limit.
    bool ok = true;
    // Starting values that the first measured effect replaces. Clips that failed with an error are
    // skipped and do not widen the spread.
    double quietest = 1e9, loudest = -1e9;
    for (const Job& j : work) {
        if (!j.error.empty()) {
            std::cerr << "soundgen: error: " << j.error << "\n";
            ok = false;
            continue;
        }
        std::cout << Figures(j) << "\n";
        if (j.peak >= kPeakLimitDbfs) {
            std::cerr << "soundgen: error: " << j.file << " peaks at " << j.peak << " dBFS\n";
            ok = false;
        }
        if (j.list.empty()) {
            quietest = std::min(quietest, j.loudness);
            loudest = std::max(loudest, j.loudness);
        } else if (!IsSeamless(j.seam)) {
            std::cerr << "soundgen: error: " << j.file << " does not loop seamlessly\n";
            ok = false;
        }
    }
    std::printf("effects loudness from %.2f to %.2f LUFS (spread %.2f dB)\n", quietest, loudest,
                loudest - quietest);
    // Effects at -19.0 and -15.5 LUFS are 3.5 dB apart and fail the run.
    if (loudest - quietest > kEffectSpreadDb) {
        std::cerr << "soundgen: error: the effects differ by more than " << kEffectSpreadDb
                  << " dB in loudness\n";
        ok = false;
    }
    if (!ok) return 1;

    if (!sheets.empty()) {
        // No SDL subsystem is started, as no window is opened. The font library is set up before
        // the drawing threads start and closed only after they are joined.
        SDL_Init(0);
        TTF_Init();
        std::atomic<std::size_t> sheet{0};
        std::atomic<bool> drawn{true};
        // Keeps the messages of several drawing threads from mixing on stderr.
        std::mutex report;
        std::vector<std::thread> drawers;
        for (unsigned t = 0; t < std::min<std::size_t>(jobs, work.size()); ++t) {
            drawers.emplace_back([&] {
                for (std::size_t i; (i = sheet++) < work.size();) {
                    const Job& j = work[i];
                    std::string error;
                    const fs::path png = sheets / (fs::path(j.file).stem().string() + ".png");
                    std::string title = Figures(j);
                    // Turns the first of the marker's two spaces into a line break. Effects have
                    // no seam figures and keep a one-line title.
                    if (const std::size_t seam = title.find("  seam"); seam != std::string::npos)
                        title[seam] = '\n';
                    if (!WriteSheet(j.decoded, title, !j.list.empty(), png.string(), error)) {
                        std::lock_guard lock(report);
                        std::cerr << "soundgen: error: " << error << "\n";
                        drawn = false;
                    }
                }
            });
        }
        for (std::thread& t : drawers) t.join();
        TTF_Quit();
        SDL_Quit();
        if (!drawn) return 1;
    }

    // The ordered kind keeps keys in the order they are added here, which gives the file a steady
    // layout.
    nlohmann::ordered_json index;
    index["sampleRate"] = kSampleRate;
    index["types"] = nlohmann::ordered_json::array();
    std::map<std::string, std::string> fileOf;
    for (const EffectClip& c : EffectClips()) fileOf[c.clip] = c.file;
    // Each clip named by a sound type must be among the effect clips, since at() throws on an
    // unknown name. This happens before the index file is opened.
    for (const SoundTypeEntry& t : SoundTypes())
        index["types"].push_back(
            {{"value", t.value}, {"type", t.type}, {"clip", t.clip}, {"file", fileOf.at(t.clip)}});
    // Created up front so the key is an object even when there are no scores.
    index["music"] = nlohmann::ordered_json::object();
    for (const Job& j : work) {
        // A list's entry begins as null, and push_back turns it into an array; scores with the
        // same list name join one array in file name order.
        if (!j.list.empty()) index["music"][j.list].push_back(j.file);
    }
    std::ofstream file(out / "sounds.json");
    file << index.dump(2) << "\n";
    if (!file) {
        std::cerr << "soundgen: error: cannot write " << (out / "sounds.json").string() << "\n";
        return 1;
    }
    return 0;
}
