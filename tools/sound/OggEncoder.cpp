// Ogg Vorbis encoding through libvorbisenc.
#include "tools/sound/OggEncoder.h"

#include <vorbis/vorbisenc.h>

namespace tools::sound {

namespace {

// Encodes interleaved float samples into an Ogg Vorbis stream held in memory. The three Vorbis
// header packets go out first, then the samples are fed in chunks; after each chunk the finished
// blocks are drained into packets, and the packets into pages appended to the output. An empty
// chunk tells the encoder that the input is over, and the loop ends with the page marked as the
// end of the stream.
constexpr int kSerial = 0x5eed;
constexpr int kChunkFrames = 1024;

void AppendPage(const ogg_page& page, std::vector<uint8_t>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool EncodeOgg(const std::vector<float>& frames, int iChannels, int iRate, float fQuality, std::vector<uint8_t>& out) {
    out.clear();
    // Also keeps the division by the channel count below from dividing by zero.
    if (iChannels < 1 || iRate < 1) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, iChannels, iRate, fQuality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerial);

    // The headers are flushed onto pages of their own, since Vorbis in Ogg requires the audio to
    // begin on a fresh page.
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);

    // Rounds down, so an incomplete last frame is dropped: 5 stereo samples make 2 frames.
    size_t uFrames = frames.size() / size_t(iChannels);
    size_t uDone = 0;
    bool bEnd = false;
    while (!bEnd) {
        size_t uChunk = uFrames - uDone < size_t(kChunkFrames) ? uFrames - uDone : size_t(kChunkFrames);
        if (uChunk == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            // The encoder wants one array per channel, so the interleaved samples are separated
            // here.
            float** ppBuffer = vorbis_analysis_buffer(&dsp, int(uChunk));
            for (size_t i = 0; i < uChunk; ++i)
                for (int c = 0; c < iChannels; ++c)
                    ppBuffer[c][i] = frames[(uDone + i) * size_t(iChannels) + size_t(c)];
            vorbis_analysis_wrote(&dsp, int(uChunk));
            uDone += uChunk;
        }
        // A chunk need not match a block: it may complete none, one or several, so this drains
        // until no block is ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (!bEnd && ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(page, out);
                    if (ogg_page_eos(&page)) bEnd = true;
                }
            }
        }
    }
    // Cleared in the reverse order of their setup, since the block refers to the dsp state and
    // that state to the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

}  // namespace tools::sound
