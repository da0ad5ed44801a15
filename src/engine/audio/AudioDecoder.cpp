/*
 * Decodes a sound file with FFmpeg into mono float samples. It opens the container, picks an audio
 * stream and opens a decoder for it, then sends that stream's packets to the decoder and drains
 * the finished frames into the result after each one. A decoding error drops the samples gathered
 * so far and returns a reason instead. Library calls go through the table behind Av(), which may
 * be used only once MediaLibraries::Get() has been found not null.
 */
#include "engine/audio/AudioDecoder.h"

#include "engine/audio/MediaLibraries.h"

#include <cstdint>
#include <cstring>

namespace Engine
{

namespace
{

/// The media libraries' functions, found when a sound or video is first decoded (the video decoder's table).
const MediaLibraries& Av() { return *MediaLibraries::Get(); }

/// Sample `i` of channel `c` of a decoded frame as a float, full scale at 1.
float SampleAt(const AVFrame* f, int c, int i, int channels)
{
    const AVSampleFormat format = AVSampleFormat(f->format);
    const bool planar = Av().av_sample_fmt_is_planar(format);
    // Planar frames keep one array per channel, packed ones interleave the channels: with 2
    // channels, sample 3 of channel 1 is at 3 * 2 + 1 = 7.
    const int index = planar ? i : i * channels + c;
    const std::uint8_t* data = f->extended_data[planar ? c : 0];
    // Asking for the packed form lets the planar and packed variants of a format share one case.
    switch (Av().av_get_packed_sample_fmt(format))
    {
    case AV_SAMPLE_FMT_U8:
        // Unsigned samples rest at 128, so 0 becomes -1 and 255 just under 1.
        return (float(data[index]) - 128.0f) / 128.0f;
    case AV_SAMPLE_FMT_S16:
        return float(reinterpret_cast<const std::int16_t*>(data)[index]) / 32768.0f;
    case AV_SAMPLE_FMT_S32:
        // Dividing as a double keeps all 32 bits until the single rounding to float.
        return float(double(reinterpret_cast<const std::int32_t*>(data)[index]) / 2147483648.0);
    case AV_SAMPLE_FMT_S64:
        return float(double(reinterpret_cast<const std::int64_t*>(data)[index]) / 9223372036854775808.0);
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float*>(data)[index];
    case AV_SAMPLE_FMT_DBL:
        return float(reinterpret_cast<const double*>(data)[index]);
    default:
        // A format not listed above is read as silence, not reported as an error.
        return 0;
    }
}

std::string Reason(const char* what, int code) { return std::string(what) + " (" + Av().ErrorText(code) + ")"; }

// Owns the FFmpeg objects of one decode, so that each early return frees them. The free functions
// accept members that are still null. Its destructor uses Av(), so it may be created only after
// the table has been checked.
struct Decoding
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~Decoding()
    {
        Av().av_frame_free(&frame);
        Av().av_packet_free(&packet);
        Av().avcodec_free_context(&codec);
        Av().avformat_close_input(&format);
    }
};

} // namespace

std::optional<DecodedAudio> DecodeAudio(const std::filesystem::path& file, std::string* error)
{
    auto fail = [&](std::string reason) -> std::optional<DecodedAudio>
    {
        if (error)
            *error = file.string() + ": " + reason;
        return std::nullopt;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return fail("the file is missing");
    if (!MediaLibraries::Get())
        return fail("the media libraries cannot be loaded");
    Decoding d;
    // When opening fails FFmpeg leaves d.format null, so the destructor has nothing to close.
    int r = Av().avformat_open_input(&d.format, file.string().c_str(), nullptr, nullptr);
    if (r < 0)
        return fail(Reason("cannot be opened", r));
    if ((r = Av().avformat_find_stream_info(d.format, nullptr)) < 0)
        return fail(Reason("has no readable streams", r));
    const AVCodec* decoder = nullptr;
    // The two -1 leave the choice of stream to FFmpeg, which also fills in a matching decoder.
    const int stream = Av().av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        return fail("has no audio stream that can be decoded");
    d.codec = Av().avcodec_alloc_context3(decoder);
    d.packet = Av().av_packet_alloc();
    d.frame = Av().av_frame_alloc();
    if (!d.codec || !d.packet || !d.frame)
        return fail("cannot be decoded (out of memory)");
    // The || stops at the first failure, so r holds the code of the call that failed.
    if ((r = Av().avcodec_parameters_to_context(d.codec, d.format->streams[stream]->codecpar)) < 0 ||
        (r = Av().avcodec_open2(d.codec, decoder, nullptr)) < 0)
        return fail(Reason("cannot be decoded", r));

    DecodedAudio out;
    out.frequency = d.codec->sample_rate;
    if (out.frequency <= 0)
        return fail("has no sample rate");
    // Appends the frames the decoder has ready. EAGAIN means it wants more input and EOF that it
    // has finished; both count as success.
    auto drain = [&]() -> bool
    {
        for (;;)
        {
            const int got = Av().avcodec_receive_frame(d.codec, d.frame);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return false;
            // A frame without a channel count is read as mono, which also keeps the average below
            // from dividing by zero.
            const int channels = d.frame->ch_layout.nb_channels > 0 ? d.frame->ch_layout.nb_channels : 1;
            for (int i = 0; i < d.frame->nb_samples; ++i)
            {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += SampleAt(d.frame, c, i, channels);
                // Averaging keeps the mix within full scale: 0.5 and -0.1 give 0.2.
                out.samples.push_back(sum / float(channels));
            }
            Av().av_frame_unref(d.frame);
        }
    };
    while ((r = Av().av_read_frame(d.format, d.packet)) >= 0)
    {
        if (d.packet->stream_index == stream)
        {
            const int sent = Av().avcodec_send_packet(d.codec, d.packet);
            // The decoder keeps its own reference to data it still needs, so the packet can be
            // released at once and reused for the next read.
            Av().av_packet_unref(d.packet);
            if (sent < 0 && sent != AVERROR(EAGAIN))
                return fail(Reason("is damaged", sent));
            if (!drain())
                return fail("is damaged");
        }
        else
            Av().av_packet_unref(d.packet);
    }
    // A null packet marks the end of input and makes the decoder release frames it was holding
    // back; without it the end of the sound could be lost.
    Av().avcodec_send_packet(d.codec, nullptr);
    if (!drain())
        return fail("is damaged");
    return out;
}

} // namespace Engine
