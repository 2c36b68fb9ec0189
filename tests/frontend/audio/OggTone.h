// Writes a mono Ogg Vorbis file of a 440 Hz tone with libvorbisenc, so the OGG
// path is tested without a binary fixture in the tree.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vorbis/vorbisenc.h>

namespace audiotest {

// Synthesizes a sine wave block by block, encodes it with Vorbis and writes the resulting Ogg
// pages to the file, creating parent folders first. Samples become blocks, blocks become packets,
// and packets gather in the stream until a page can be written. The result is false when the file
// cannot be opened or the encoder refuses the settings.
inline bool writeOggTone(const std::filesystem::path& file, double seconds, double amplitude) {
    std::filesystem::create_directories(file.parent_path());
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) {
        return false;
    }
    const long rate = 44100;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.6f) != 0) {
        std::fclose(out);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number only has to tell streams in one file apart, and there is just one here.
    ogg_stream_init(&os, 1);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    auto writePage = [&] {
        std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
    };
    // Forces the three headers onto pages of their own, because Vorbis audio must begin on a fresh
    // page.
    while (ogg_stream_flush(&os, &page) != 0) {
        writePage();
    }
    const long total = static_cast<long>(seconds * static_cast<double>(rate));
    // The test is <= so that one more pass runs with n at 0 to signal the end. For 0.25 seconds,
    // 11025 samples go in as ten blocks of 1024, one of 785, then the empty one.
    for (long done = 0; done <= total;) {
        const long n = std::min<long>(1024, total - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i) {
                // The phase comes from the position in the whole tone, so blocks join without a
                // click.
                buffer[0][i] = static_cast<float>(
                    amplitude * std::sin(2 * M_PI * 440.0 * static_cast<double>(done + i) /
                                         static_cast<double>(rate)));
            }
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n)); // 0 marks the end
        // One write may release no block or several, hence the draining loops.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    writePage();
                }
            }
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    // Writes out packets still waiting for a page to fill.
    while (ogg_stream_flush(&os, &page) != 0) {
        writePage();
    }
    // Takes the encoder apart in reverse order, since the block and the analysis state depend on
    // the info cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(out);
    return true;
}

} // namespace audiotest
