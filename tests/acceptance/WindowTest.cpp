#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "PlayWalk.h"

namespace {

// The pixels of an X window dump (xwd), 24 or 32 bits a pixel, as RGB rows; empty when it reads otherwise.
struct Capture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

Capture ReadXwd(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Capture c;
    if (bytes.size() < 100) return c;
    const auto card = [&](std::size_t i) {
        const std::uint8_t* p = &bytes[i * 4];
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    };
    // The header's cards in order: size, version, format, depth, width, height, x offset, byte order, bitmap
    // unit, bit order, pad, bits per pixel, bytes per line, visual class, red, green and blue masks, bits per
    // colour, colour-map entries, colours.
    const std::uint32_t headerSize = card(0), width = card(4), height = card(5), byteOrder = card(7),
                        bitsPerPixel = card(11), bytesPerLine = card(12), ncolors = card(19);
    const std::uint32_t masks[3] = {card(14), card(15), card(16)};
    if (bitsPerPixel != 32 && bitsPerPixel != 24) return c;
    int shifts[3];
    for (int i = 0; i < 3; ++i) {
        if (masks[i] == 0) return c;
        shifts[i] = std::countr_zero(masks[i]);
        if ((masks[i] >> shifts[i]) != 0xff) return c;
    }
    const std::size_t start = headerSize + std::size_t(ncolors) * 12;
    if (width == 0 || height == 0 || width > 8192 || height > 8192 ||
        bytes.size() < start + std::size_t(bytesPerLine) * height)
        return c;
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
    c.rgb.resize(std::size_t(width) * height * 3);
    const std::size_t step = bitsPerPixel / 8;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = &bytes[start + std::size_t(y) * bytesPerLine + x * step];
            std::uint32_t v = 0;
            for (std::size_t b = 0; b < step; ++b)
                v |= std::uint32_t(p[byteOrder == 0 ? b : step - 1 - b]) << (8 * b);
            std::uint8_t* o = &c.rgb[(std::size_t(y) * width + x) * 3];
            for (int i = 0; i < 3; ++i) o[i] = static_cast<std::uint8_t>(v >> shifts[i]);
        }
    }
    return c;
}

// The mean difference per channel (0..255) between a capture and a PNG of the same size; -1 when unlike.
double MeanDifference(const Capture& c, const std::string& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (loaded == nullptr) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (s == nullptr || s->w != c.width || s->h != c.height) {
        if (s) SDL_FreeSurface(s);
        return -1;
    }
    double sum = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w * 3; ++x)
            sum += std::abs(int(row[x]) - int(c.rgb[std::size_t(y) * s->w * 3 + x]));
    }
    SDL_FreeSurface(s);
    return sum / (double(c.width) * c.height * 3);
}

// In a real window under an X server (run by the xvfb label with PLAY_WINDOW=1): the first start by mouse,
// New game into a match, its bid and first-player choice by mouse up to the human's turn, then the window
// closed; at each size the X server's
// capture of the menu matches the game's own screenshot.
class WindowTest : public PlayWalk, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(WindowTest, FirstStartToAMatchTurnAndClose) {
    if (!window) GTEST_SKIP() << "needs PLAY_WINDOW=1 and an X server";
    const auto [w, h] = GetParam();
    Boot(w, h);
    ASSERT_NE(engine->graphics().window(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseEnglish());
    Seconds(1.5);
    const std::string base = std::string(GAME_BUILT_ASSETS_DIR) + "/../shots/acceptance/window/English/" +
                             std::to_string(w) + "x" + std::to_string(h) + "/";
    ASSERT_TRUE(Shot(base + "main_menu.png"));
    const std::string dump = folder.string() + "/capture.xwd";
    const std::string command = "xwd -silent -name 'Area Control' -out '" + dump + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Capture capture = ReadXwd(dump);
    ASSERT_EQ(capture.width, w);
    ASSERT_EQ(capture.height, h);
    // Read as the dump's masks say, the capture is what the game drew, channel for channel; with red and
    // blue exchanged it is not.
    Capture swapped = capture;
    for (std::size_t i = 0; i + 2 < swapped.rgb.size(); i += 3) std::swap(swapped.rgb[i], swapped.rgb[i + 2]);
    const double straight = MeanDifference(capture, base + "main_menu.png"),
                 other = MeanDifference(swapped, base + "main_menu.png");
    EXPECT_GE(straight, 0);
    EXPECT_LT(straight, 6.0) << "the window shows what the game drew";
    EXPECT_GT(other, straight + 6.0) << "red and blue in their places";
    RecordProperty("capture_difference", std::to_string(straight) + " / swapped " + std::to_string(other));

    ASSERT_NO_FATAL_FAILURE(NewGame(1, true, false, false, 2));
    MousePlayer player(*this);
    ASSERT_TRUE(Play(
        player, [&] { return player.HumanToAct(); }, 240))
        << player.Describe();
    ASSERT_TRUE(Shot(base + "match.png"));
    // The window's close box.
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    Frames(3);
    EXPECT_TRUE(engine->quitting());
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
