/*
 * Encodes audio to an OGG Vorbis file and decodes one back to floats. Writing is a chain: samples
 * go to the Vorbis analyser, come out as blocks, become packets, are gathered into Ogg pages and
 * reach the disk through WritePage. Reading leaves that chain to vorbisfile and interleaves what
 * it returns. Failures are reported by the return value, with a message in error.
 */
#include "tools/soundgen/OggFile.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace soundgen {

namespace {

// Lets unique_ptr close the file on each return path. It is not called for a null pointer, so a
// failed open is no problem.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A short write of either part counts as failure, and the body is not tried once the header has
// failed.
bool WritePage(std::FILE* out, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out) ==
               static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out) ==
               static_cast<std::size_t>(page.body_len);
}

}  // namespace

bool WriteOgg(const Audio& audio, const std::string& path, float quality, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, audio.channels, kSampleRate, quality) != 0) {
        // The info struct must be cleared even when setup fails. The file closes by itself.
        vorbis_info_clear(&info);
        error = "the Vorbis encoder refused the settings for " + path;
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the files the same from build to build.
    ogg_stream_init(&stream, 0x50c0de);

    bool ok = true;
    ogg_page page;
    {
        ogg_packet header, commentPacket, code;
        vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &code);
        // Vorbis needs its three header packets first and in this order. The flush below forces
        // them out, so that audio begins on a fresh page.
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &commentPacket);
        ogg_stream_packetin(&stream, &code);
        while (ok && ogg_stream_flush(&stream, &page) != 0) ok = WritePage(out.get(), page);
    }
    const std::size_t frames = audio.frames();
    const auto channels = static_cast<std::size_t>(audio.channels);
    constexpr std::size_t kChunk = 4096;
    std::size_t at = 0;
    bool done = false;
    while (ok && !done) {
        // For 10000 frames the chunks are 4096, 4096, 1808 and then 0. The zero tells the encoder
        // that the input has ended, and the last blocks come out after it.
        const std::size_t n = std::min(kChunk, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) {
                // The encoder wants one array per channel, while the clip stores its channels
                // interleaved.
                for (std::size_t c = 0; c < channels; ++c)
                    buffer[c][i] = audio.samples[(at + i) * channels + c];
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        // A chunk may yield no block or several, so all that is ready is drained before more is
        // fed in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ok && ogg_stream_pageout(&stream, &page) != 0) {
                    ok = WritePage(out.get(), page);
                    // The page marked as end of stream ends the outer loop; running out of samples
                    // does not, because encoded data may still be waiting.
                    if (ogg_page_eos(&page) != 0) done = true;
                }
            }
        }
    }
    // Released in the reverse order of setup, since the block refers to the analyser and the
    // analyser to the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (!ok) error = "cannot write " + path;
    return ok;
}

std::optional<Audio> ReadOgg(const std::string& path, std::string& error) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        error = "not a readable OGG Vorbis file: " + path;
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&file, -1);
    Audio audio;
    audio.channels = info->channels;
    // Clips must already be at the program's rate, as nothing here resamples. The decoder is
    // cleared before returning, on this path and the others after a successful open.
    if (info->rate != kSampleRate) {
        ov_clear(&file);
        error = path + " is not at " + std::to_string(kSampleRate) + " Hz";
        return std::nullopt;
    }
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns up to 4096 frames and often fewer; 0 is the end and a negative value is an
        // error. The arrays belong to the decoder, so they are copied before the next call.
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ov_clear(&file);
            error = "damaged OGG Vorbis data in " + path;
            return std::nullopt;
        }
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < audio.channels; ++c) audio.samples.push_back(pcm[c][i]);
        }
    }
    ov_clear(&file);
    return audio;
}

}  // namespace soundgen
