// SPDX-License-Identifier: GPL-3.0-or-later
// The video module: VideoDecoder on FFmpeg's demuxer and decoders of Smacker files.
#include "forms/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cstring>
#include <stdexcept>

namespace tazek::Tool {

namespace {

// Each deleter passes the address of its own copy of the pointer, because these libav free
// functions take a pointer to the pointer. The unique_ptr aliases below then free each object
// exactly once, when the owner goes out of scope.
struct FormatCloser
{
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecFreer
{
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketFreer
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Picture = std::unique_ptr<AVFrame, FrameFreer>;

// Turns a negative libav error code into its text. check appends this text to each message it
// throws.
std::string reason(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(error, text, sizeof text);
    return text;
}

// One stream of a Smacker file with its decoder; every other stream is skipped unread.
class Stream
{
public:
    // If the file has no stream of the requested type, the constructor returns early with index_
    // at -1 and no codec. Callers must test present() before calling codec() or next().
    Stream(const std::string& path, AVMediaType type) : path_(path)
    {
        AVFormatContext* format = nullptr;
        // Only the Smacker demuxer: nothing else is probed for, whatever the file holds.
        check(avformat_open_input(&format, path.c_str(), av_find_input_format("smk"), nullptr), "cannot open");
        // format_ takes the context as soon as the open succeeds, so any later throw from check
        // still closes the input.
        format_.reset(format);
        const AVCodec* decoder = nullptr;
        // Returns a negative code when no stream of `type` exists. Otherwise it also fills
        // `decoder` with that stream's decoder.
        index_ = av_find_best_stream(format, type, -1, -1, &decoder, 0);
        if (index_ < 0)
            return;
        // Every other stream is marked to be discarded, so the demuxer drops its packets instead
        // of handing them to send.
        for (unsigned int i = 0; i < format->nb_streams; ++i)
            format->streams[i]->discard = int(i) == index_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        codec_.reset(avcodec_alloc_context3(decoder));
        if (!codec_)
            throw std::runtime_error("'" + path + "' could not be decoded: out of memory");
        // Copies the stream's parameters (size, pixel or sample format, extradata) into the codec
        // before it is opened; avcodec_open2 must come after this.
        check(avcodec_parameters_to_context(codec_.get(), format->streams[index_]->codecpar), "bad stream");
        check(avcodec_open2(codec_.get(), decoder, nullptr), "cannot decode");
    }

    bool present() const { return index_ >= 0; }
    // Dereferences codec_, which is set only when present() is true.
    const AVCodecContext& codec() const { return *codec_; }

    // The next decoded frame into `frame`, or false at the end of the stream.
    bool next(AVFrame* frame)
    {
        // EAGAIN means the decoder wants more input, so one more packet is sent and the receive is
        // retried. Once send has passed the null packet at the end of the file, the decoder drains
        // its buffered frames and then reports AVERROR_EOF.
        for (;;) {
            const int received = avcodec_receive_frame(codec_.get(), frame);
            if (received == 0)
                return true;
            if (received == AVERROR_EOF)
                return false;
            if (received != AVERROR(EAGAIN))
                check(received, "damaged frame");
            send();
        }
    }

private:
    // Only negative results are errors; zero and positive values pass through.
    void check(int result, const std::string& what) const
    {
        if (result < 0)
            throw std::runtime_error("'" + path_ + "' could not be decoded: " + what + ": " + reason(result));
    }

    // Hands the decoder its next packet, or the end of the stream.
    void send()
    {
        // Packets of other streams are skipped until one of ours has been sent. At the end of the
        // file, a null packet tells the decoder to flush.
        for (;;) {
            const int read = av_read_frame(format_.get(), packet_.get());
            if (read == AVERROR_EOF) {
                check(avcodec_send_packet(codec_.get(), nullptr), "damaged end");
                return;
            }
            check(read, "damaged frame");
            const bool ours = packet_->stream_index == index_;
            const int sent = ours ? avcodec_send_packet(codec_.get(), packet_.get()) : 0;
            // The packet is unreferenced before its result is checked, so it is empty both for the
            // next av_read_frame and when check throws.
            av_packet_unref(packet_.get());
            check(sent, "damaged frame");
            if (ours)
                return;
        }
    }

    std::string path_;
    Format format_;
    Codec codec_;
    // One packet is allocated per Stream and reused for every read.
    Packet packet_{av_packet_alloc()};
    int index_ = -1;
};

class LibavVideoDecoder : public VideoDecoder
{
public:
    // path_ is declared before pictures_, so it is already built when pictures_ opens the file
    // with it.
    explicit LibavVideoDecoder(std::string path) : path_(std::move(path)), pictures_(path_, AVMEDIA_TYPE_VIDEO)
    {
        if (!pictures_.present())
            throw std::runtime_error("'" + path_ + "' could not be decoded: it has no pictures");
    }

    // Rows are copied one at a time because linesize may include padding. For example, with width
    // 3 and linesize 32, row 2 is read from byte 64 and written at byte 6.
    bool read(Frame& frame) override
    {
        if (!pictures_.next(picture_.get()))
            return false;
        const AVFrame& picture = *picture_;
        if (picture.format != AV_PIX_FMT_PAL8)
            throw std::runtime_error("'" + path_ + "' has pictures that are not palette indices");
        frame.width = static_cast<uint32_t>(picture.width);
        frame.height = static_cast<uint32_t>(picture.height);
        frame.pixels.resize(size_t(frame.width) * frame.height);
        for (uint32_t y = 0; y < frame.height; ++y)
            std::memcpy(frame.pixels.data() + size_t(y) * frame.width, picture.data[0] + y * picture.linesize[0],
                        frame.width);
        // Native 32-bit words of alpha, red, green and blue.
        const auto* palette = reinterpret_cast<const uint32_t*>(picture.data[1]);
        // The palette in data[1] holds 256 native words laid out as alpha, red, green, blue. Each
        // word is rewritten as RGBA bytes, so 0xFF102030 becomes 0x10, 0x20, 0x30, 0xFF.
        for (unsigned int i = 0; i < 256; ++i) {
            const uint32_t colour = palette[i];
            frame.colors[4 * i] = static_cast<uint8_t>(colour >> 16);
            frame.colors[4 * i + 1] = static_cast<uint8_t>(colour >> 8);
            frame.colors[4 * i + 2] = static_cast<uint8_t>(colour);
            frame.colors[4 * i + 3] = static_cast<uint8_t>(colour >> 24);
        }
        return true;
    }

    Sound sound() override
    {
        // A second Stream on the same file reads the audio, so the picture stream's position is
        // untouched. With no audio stream, an empty Sound is returned.
        Stream audio(path_, AVMEDIA_TYPE_AUDIO);
        Sound sound;
        if (!audio.present())
            return sound;
        const AVCodecContext& codec = audio.codec();
        const auto format = static_cast<AVSampleFormat>(codec.sample_fmt);
        if (format != AV_SAMPLE_FMT_U8 && format != AV_SAMPLE_FMT_S16)
            throw std::runtime_error("'" + path_ + "' has sound in a sample format that is not supported");
        sound.rate = static_cast<uint32_t>(codec.sample_rate);
        sound.channels = static_cast<unsigned int>(codec.ch_layout.nb_channels);
        sound.bits = format == AV_SAMPLE_FMT_U8 ? 8 : 16;
        Picture frame(av_frame_alloc());
        while (audio.next(frame.get())) {
            // U8 and S16 are packed formats, so data[0] holds the samples of all channels
            // interleaved. For example, 1024 samples in stereo at 16 bits give 1024 × 2 × 2 = 4096
            // bytes.
            const size_t bytes = size_t(frame->nb_samples) * sound.channels * (sound.bits / 8);
            const auto* data = reinterpret_cast<const char*>(frame->data[0]);
            sound.samples.insert(sound.samples.end(), data, data + bytes);
        }
        return sound;
    }

private:
    std::string path_;
    Stream pictures_;
    Picture picture_{av_frame_alloc()};
};

} // namespace

} // namespace tazek::Tool

// Returns a decoder that the caller owns. On any std::exception it returns nullptr and copies the
// message into `error`, which snprintf truncates to errorSize.
extern "C" __attribute__((visibility("default"))) tazek::Tool::VideoDecoder*
tazek_video_decoder(const char* path, char* error, size_t errorSize)
{
    // A library prints nothing: the reasons travel in the messages.
    av_log_set_level(AV_LOG_QUIET);
    try {
        return new tazek::Tool::LibavVideoDecoder(path);
    } catch (const std::exception& e) {
        std::snprintf(error, errorSize, "%s", e.what());
        return nullptr;
    }
}
