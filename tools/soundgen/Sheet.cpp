/*
 * Draws an audio clip into an RGBA surface and saves it as a PNG. WriteSheet creates and frees the
 * surface and stacks the panels from top to bottom: text, waveform, spectrogram and, for a loop,
 * the seam, which reuses the waveform drawing. Put and Blend write the pixels of the graphs and
 * clip at the surface edges, while text is blitted by SDL. One mutex, reached through Serial,
 * covers the FFTW planning and all the font work; the transforms and pixel writes run outside it,
 * since each call has its own buffers.
 */
#include "tools/soundgen/Sheet.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fftw3.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>

namespace soundgen {

namespace {

// Panel sizes in pixels. They stack to a height of 50 + 220 + 320 = 590, or 810 with the seam
// panel.
constexpr int kWidth = 1200;
constexpr int kHeader = 50;
constexpr int kWave = 220;
constexpr int kSpectrum = 320;
constexpr int kFft = 2048;
constexpr double kLowHz = 30;
constexpr double kHighHz = 20000;
// When this font can't be opened, the sheet is still drawn and saved, only without its text.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Sheets are drawn on several threads: FFTW's planner and SDL_ttf are not thread-safe, the rest is.
std::mutex& Serial() {
    // A function-local static is initialised once even when several threads arrive together.
    static std::mutex m;
    return m;
}

// Clipping here lets callers pass positions beyond the surface, as loud samples or line marks may
// give. The surface must have 4-byte pixels.
void Put(SDL_Surface* s, int x, int y, SDL_Color c) {
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return;
    // `pitch` counts bytes and may include padding, so the row is found with a byte pointer before
    // it is treated as pixels.
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    reinterpret_cast<Uint32*>(row)[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, 255);
}

// Mixes the colour into what is already there; 0 keeps the old pixel and 1 replaces it. `alpha`
// must stay within 0..1, or the mixed value may not fit a Uint8.
void Blend(SDL_Surface* s, int x, int y, SDL_Color c, float alpha) {
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return;
    auto* px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + x;
    Uint8 r, g, b, a;
    SDL_GetRGBA(*px, s->format, &r, &g, &b, &a);
    auto mix = [&](Uint8 from, Uint8 to) { return static_cast<Uint8>(from + (to - from) * alpha); };
    *px = SDL_MapRGBA(s->format, mix(r, c.r), mix(g, c.g), mix(b, c.b), 255);
}

// Dark to bright through purple, red and yellow: quiet parts stay dark.
SDL_Color Heat(double v) {
    static const std::array<SDL_Color, 5> stops{
        {{8, 8, 20, 255}, {70, 20, 120, 255}, {200, 40, 60, 255}, {250, 180, 40, 255}, {255, 255, 230, 255}}};
    // Scales 0..1 to a position among the five stops. For 0.625 that is 2.5, halfway from the
    // third stop to the fourth: red 225, green 110, blue 50.
    v = std::clamp(v, 0.0, 1.0) * (stops.size() - 1);
    // The cap keeps i + 1 inside the array: an input of 1 gives i = 3 and a fraction of 1, which
    // is the last stop.
    const auto i = std::min(stops.size() - 2, static_cast<std::size_t>(v));
    const double f = v - static_cast<double>(i);
    auto lerp = [&](Uint8 a, Uint8 b) { return static_cast<Uint8>(a + (b - a) * f); };
    return {lerp(stops[i].r, stops[i + 1].r), lerp(stops[i].g, stops[i + 1].g),
            lerp(stops[i].b, stops[i + 1].b), 255};
}

void DrawWave(SDL_Surface* s, const Audio& audio, int top) {
    const std::size_t frames = audio.frames();
    const auto ch = static_cast<std::size_t>(audio.channels);
    const int mid = top + kWave / 2;
    const double half = kWave / 2.0 - 4;
    // -1 dB as an amplitude, about 0.891. With `half` at 106 pixels, the dashed lines sit 94
    // pixels above and below the middle.
    const double limit = std::pow(10.0, -1.0 / 20);
    for (int x = 0; x < kWidth; ++x) {
        Put(s, x, mid, {70, 70, 90, 255});
        if (x % 8 < 4) {
            Put(s, x, mid - static_cast<int>(half * limit), {160, 60, 60, 255});
            Put(s, x, mid + static_cast<int>(half * limit), {160, 60, 60, 255});
        }
    }
    const SDL_Color colours[2] = {{90, 170, 255, 255}, {255, 170, 80, 255}};
    for (std::size_t c = 0; c < std::min<std::size_t>(ch, 2); ++c) {
        for (int x = 0; x < kWidth; ++x) {
            // Each column covers a run of frames and draws their lowest to highest sample, so a
            // peak one sample long still shows. A clip with fewer frames than columns gets at
            // least one frame per column, and the inner test on `frames` covers an empty clip.
            const std::size_t a = frames * static_cast<std::size_t>(x) / kWidth;
            const std::size_t b = std::max(a + 1, frames * static_cast<std::size_t>(x + 1) / kWidth);
            // Starting both at zero makes each bar touch the middle line.
            float lo = 0, hi = 0;
            for (std::size_t i = a; i < b && i < frames; ++i) {
                lo = std::min(lo, audio.samples[i * ch + c]);
                hi = std::max(hi, audio.samples[i * ch + c]);
            }
            // Rows count downwards, so the highest sample gives the first row. Two channels are
            // drawn part transparent so that the second doesn't hide the first.
            for (int y = mid - static_cast<int>(hi * half); y <= mid - static_cast<int>(lo * half); ++y)
                Blend(s, x, y, colours[c], ch > 1 ? 0.6f : 1.0f);
        }
    }
}

// Runs one transform per pixel column, centred on that column's frame, and colours the rows by
// level. The channels are averaged first, so sound in opposite phase cancels out of the picture.
void DrawSpectrum(SDL_Surface* s, const Audio& audio, int top) {
    const std::size_t frames = audio.frames();
    const auto ch = static_cast<std::size_t>(audio.channels);
    double* in = fftw_alloc_real(kFft);
    // A real transform of 2048 values has 1025 distinct bins, from 0 Hz up to half the sample
    // rate.
    fftw_complex* out = fftw_alloc_complex(kFft / 2 + 1);
    fftw_plan plan;
    {
        std::lock_guard lock(Serial());
        // The plan is tied to these two arrays, so each column only refills `in` and executes it
        // again.
        plan = fftw_plan_dft_r2c_1d(kFft, in, out, FFTW_ESTIMATE);
    }
    // This window averages about 0.5 and a real sine splits between positive and negative
    // frequencies, so amplitude 1 peaks near 2048 * 0.5 / 2 = 512, the divisor used below.
    std::vector<double> window(kFft);
    for (int i = 0; i < kFft; ++i)
        window[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(kTwoPi * i / (kFft - 1));
    // Window power, so a full-scale sine reads near 0 dB.
    const double norm = kFft / 4.0;
    for (int x = 0; x < kWidth; ++x) {
        const auto centre = static_cast<long>(frames * static_cast<std::size_t>(x) / kWidth);
        for (int i = 0; i < kFft; ++i) {
            // Signed, because the first columns reach back before the clip. Positions outside it
            // count as silence.
            const long at = centre - kFft / 2 + i;
            double v = 0;
            if (at >= 0 && static_cast<std::size_t>(at) < frames) {
                for (std::size_t c = 0; c < ch; ++c)
                    v += audio.samples[static_cast<std::size_t>(at) * ch + c];
                v /= static_cast<double>(ch);
            }
            in[i] = v * window[static_cast<std::size_t>(i)];
        }
        fftw_execute(plan);
        for (int y = 0; y < kSpectrum; ++y) {
            // Rows on a log-frequency scale, highest at the top; each row takes the loudest bin it spans.
            const double f0 =
                kLowHz * std::pow(kHighHz / kLowHz, static_cast<double>(kSpectrum - 1 - y) / kSpectrum);
            const double f1 =
                kLowHz * std::pow(kHighHz / kLowHz, static_cast<double>(kSpectrum - y) / kSpectrum);
            // Low rows are narrower than a bin, so several neighbours show the same one. Rows
            // higher up span several bins.
            const int b0 = static_cast<int>(f0 * kFft / kSampleRate);
            const int b1 = std::max(b0, static_cast<int>(f1 * kFft / kSampleRate));
            double best = 0;
            for (int b = b0; b <= b1 && b <= kFft / 2; ++b)
                best = std::max(best, std::hypot(out[b][0], out[b][1]) / norm);
            // Silence gets a fixed low value because the logarithm of zero is not finite. -100 dB
            // maps to the darkest colour and 0 dB to the brightest.
            const double db = best > 0 ? 20 * std::log10(best) : -200;
            Put(s, x, top + y, Heat((db + 100) / 100));
        }
    }
    // Octave lines at 100 Hz, 1 kHz and 10 kHz.
    for (double f : {100.0, 1000.0, 10000.0}) {
        // The inverse of the row formula above: 1000 Hz lies 0.539 of the way up the scale, 172
        // rows above the bottom one.
        const int y = top + kSpectrum - 1 -
                      static_cast<int>(kSpectrum * std::log(f / kLowHz) / std::log(kHighHz / kLowHz));
        for (int x = 0; x < kWidth; x += 6) Blend(s, x, y, {255, 255, 255, 255}, 0.5f);
    }
    {
        // Destroying a plan touches the planner's shared state too, so it takes the same lock as
        // creating one.
        std::lock_guard lock(Serial());
        fftw_destroy_plan(plan);
    }
    fftw_free(in);
    fftw_free(out);
}

// A loop's last and first 20 ms side by side, the join marked: what the ear hears as it wraps.
void DrawSeam(SDL_Surface* s, const Audio& audio, int top) {
    const std::size_t frames = audio.frames();
    // At most half the clip per side, so a very short loop doesn't show the same frames twice.
    const std::size_t side = std::min(frames / 2, Frames(0.02));
    Audio seam;
    seam.channels = audio.channels;
    const auto ch = static_cast<std::size_t>(audio.channels);
    // The end goes first and the start after it. Both halves hold whole frames and are equally
    // long, which puts the join at the middle column where the mark is drawn.
    seam.samples.assign(audio.samples.end() - static_cast<long>(side * ch), audio.samples.end());
    seam.samples.insert(seam.samples.end(), audio.samples.begin(),
                        audio.samples.begin() + static_cast<long>(side * ch));
    DrawWave(s, seam, top);
    for (int y = top; y < top + kWave; y += 3) Put(s, kWidth / 2, y, {120, 230, 120, 255});
}

// One line per '\n' of `text`.
void DrawText(SDL_Surface* s, const std::string& text, int x, int y) {
    // Held for the whole function, so only one thread initialises SDL_ttf and no two use it at
    // once. The early returns release it as well.
    std::lock_guard lock(Serial());
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return;
    TTF_Font* font = TTF_OpenFont(kFont, 15);
    if (font == nullptr) return;
    std::size_t from = 0;
    while (from < text.size()) {
        // Without a further newline find gives npos, and the minimum turns that into the end of
        // the text. A line that fails to render is skipped and takes up no height.
        const std::size_t end = std::min(text.find('\n', from), text.size());
        SDL_Surface* line =
            TTF_RenderUTF8_Blended(font, text.substr(from, end - from).c_str(), {230, 230, 230, 255});
        if (line != nullptr) {
            SDL_Rect at{x, y, line->w, line->h};
            SDL_BlitSurface(line, nullptr, s, &at);
            y += line->h + 2;
            SDL_FreeSurface(line);
        }
        from = end + 1;
    }
    TTF_CloseFont(font);
}

}  // namespace

bool WriteSheet(const Audio& audio, const std::string& title, bool loops, const std::string& path,
                std::string& error) {
    const int height = kHeader + kWave + kSpectrum + (loops ? kWave : 0);
    // 32 bits per pixel is what Put and Blend rely on when they write through a Uint32 pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        error = std::string("no surface for the sheet: ") + SDL_GetError();
        return false;
    }
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 24, 24, 32, 255));
    DrawText(s, title, 8, 5);
    DrawWave(s, audio, kHeader);
    DrawSpectrum(s, audio, kHeader + kWave);
    if (loops) DrawSeam(s, audio, kHeader + kWave + kSpectrum);
    // The result is kept so that the surface is freed whether or not the save worked.
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace soundgen
