/*
 * Turns mono float samples into a complete Ogg Vorbis stream held in memory. libvorbis makes the
 * packets and libogg gathers them into pages, which Append copies to the result. The order is
 * fixed: set up the encoder, emit the three header packets, feed sample blocks, signal the end,
 * drain, then clear everything. If the encoder rejects the settings, the result is empty.
 */
#include "OggWriter.h"

#include <algorithm>
#include <vorbis/vorbisenc.h>

namespace rs {
namespace {

// A page comes as two separate buffers owned by libogg, which later calls reuse, so both are
// copied at once, header first.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<std::uint8_t> OggWriter::EncodeMono(std::span<const float> samples, int sampleRate,
                                                float quality) {
    std::vector<std::uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "rs_soundsynth");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x52535146);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces out a page that is not yet full. Vorbis requires the audio to begin on a
    // fresh page after the headers.
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page);
    }

    constexpr std::size_t kBlock = 1024;
    std::size_t next = 0;
    bool ended = false;
    while (!ended) {
        const std::size_t count = std::min(kBlock, samples.size() - next);
        // Writing zero samples tells libvorbis that the input is over. With 2500 samples the
        // counts are 1024, 1024, 452 and then 0; empty input gets here on the first pass.
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (std::size_t i = 0; i < count; ++i) {
                buffer[0][i] = std::clamp(samples[next + i], -1.0f, 1.0f);
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            next += count;
        }
        // The encoder buffers samples until it has a whole block, so one write may yield no block
        // or several.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
        if (count == 0) {
            // Pushes out packets that still wait in a partly filled page.
            while (ogg_stream_flush(&stream, &page) != 0) {
                Append(out, page);
            }
            ended = true;
        }
    }
    // Cleared in the reverse order of setup, since the block depends on the dsp state and that on
    // the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace rs
