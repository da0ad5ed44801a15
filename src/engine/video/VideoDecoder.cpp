/*
 * Decodes a video's pictures in time order through FFmpeg and converts the shown one to RGBA. The
 * public methods forward to an Impl that exists only while a file is open. Show does the main
 * work: it seeks if needed, then decodes until the picture after the wanted one is known, which is
 * held back as pending. Times given to and returned by the class count from the start of the
 * stream, whatever timestamp the file begins with.
 */
#include "engine/video/VideoDecoder.h"

#include "engine/core/Log.h"

#include "engine/audio/MediaLibraries.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace Engine
{

namespace
{

/// FFmpeg's own console messages are off: every failure is reported through the engine's log instead.
void QuietLibraries(const MediaLibraries& av)
{
    // The log level belongs to the whole process, so setting it for the first decoder serves all
    // later ones.
    static std::once_flag once;
    std::call_once(once, [&av] { av.av_log_set_level(AV_LOG_QUIET); });
}

/// Seeking is cheaper than decoding forward past this many seconds.
constexpr double kSeekAhead = 2.0;

} // namespace

// Owns the FFmpeg objects of one file. The frames stay allocated throughout, so haveCurrent and
// havePending, not the pointers, tell whether they hold a picture.
struct VideoDecoder::Impl
{
    explicit Impl(const MediaLibraries& libraries) : av(libraries) {}

    const MediaLibraries& av;
    std::filesystem::path file;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr; ///< the picture shown
    AVFrame* pending = nullptr; ///< the next picture, decoded ahead
    SwsContext* scaler = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    // The stream's first timestamp in seconds: TimeOf subtracts it and Seek adds it back.
    double startTime = 0;
    double length = 0;
    double frameRate = 0;
    double currentTime = 0, pendingTime = 0;
    bool haveCurrent = false, havePending = false;
    bool drained = false; ///< the decoder was told the file ended
    bool ended = false;   ///< and gave out its last picture
    bool failed = false;  ///< a decoding failure was reported
    std::uint64_t serial = 0;

    // These calls accept null, so this also cleans up after an Open that stopped halfway.
    ~Impl()
    {
        av.sws_freeContext(scaler);
        av.av_frame_free(&current);
        av.av_frame_free(&pending);
        av.av_packet_free(&packet);
        av.avcodec_free_context(&codec);
        av.avformat_close_input(&format);
    }

    bool Fail(std::string_view what, int code)
    {
        Log::Error("Video \"{}\": {}: {}", file.string(), what, av.ErrorText(code));
        return false;
    }

    bool Open()
    {
        // With an error code the check returns false on a file system error instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
        {
            Log::Error("Video \"{}\": the file is missing", file.string());
            return false;
        }
        int r = av.avformat_open_input(&format, file.string().c_str(), nullptr, nullptr);
        if (r < 0)
            return Fail("cannot be opened", r);
        // Some containers do not describe their streams fully in the header, so packets are read
        // ahead to fill in the rest.
        if ((r = av.avformat_find_stream_info(format, nullptr)) < 0)
            return Fail("has no readable streams", r);
        const AVCodec* decoder = nullptr;
        stream = av.av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder)
            return Fail("has no video stream that can be decoded", stream < 0 ? stream : AVERROR_DECODER_NOT_FOUND);
        AVStream* s = format->streams[stream];
        codec = av.avcodec_alloc_context3(decoder);
        packet = av.av_packet_alloc();
        current = av.av_frame_alloc();
        pending = av.av_frame_alloc();
        if (!codec || !packet || !current || !pending)
            return Fail("cannot be decoded", AVERROR(ENOMEM));
        // The stream's parameters must be in the context before it is opened, as the decoder sets
        // itself up from them.
        if ((r = av.avcodec_parameters_to_context(codec, s->codecpar)) < 0 ||
            (r = av.avcodec_open2(codec, decoder, nullptr)) < 0)
            return Fail("cannot be decoded", r);
        if (codec->width <= 0 || codec->height <= 0)
            return Fail("has no picture size", AVERROR_INVALIDDATA);
        timeBase = s->time_base;
        startTime = s->start_time != AV_NOPTS_VALUE ? s->start_time * av_q2d(timeBase) : 0;
        // The container's duration is in microseconds, so 12500000 gives 12.5 seconds; the
        // stream's own, in its time base, is the second choice. With neither, length stays 0 and
        // Show sets no upper limit.
        if (format->duration > 0)
            length = static_cast<double>(format->duration) / AV_TIME_BASE;
        else if (s->duration > 0)
            length = s->duration * av_q2d(timeBase);
        AVRational rate = av.av_guess_frame_rate(format, s, nullptr);
        frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
        return true;
    }

    double TimeOf(const AVFrame* f) const
    {
        // With a time base of 1/90000 and a start of 0.5, timestamp 180000 becomes 1.5 seconds. A
        // picture without any timestamp takes the time of the current one.
        int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        return pts == AV_NOPTS_VALUE ? currentTime : pts * av_q2d(timeBase) - startTime;
    }

    /// Decodes the next picture into `pending`; false at the end or on a failure.
    bool DecodeNext()
    {
        // One packet can yield no picture or several, so the decoder is asked for a picture first
        // and fed only when it wants more input.
        for (;;)
        {
            int r = av.avcodec_receive_frame(codec, pending);
            if (r == 0)
                return true;
            if (r == AVERROR_EOF)
            {
                ended = true;
                return false;
            }
            if (r != AVERROR(EAGAIN))
                return Report("a picture cannot be decoded", r);
            // After draining there is nothing left to feed, so a decoder that still asks for input
            // counts as finished; otherwise the loop would not end.
            if (drained)
            {
                ended = true;
                return false;
            }
            r = av.av_read_frame(format, packet);
            if (r < 0)
            {
                // Any read error is taken as the end of the file. The null packet makes the
                // decoder give out the pictures it was still holding back.
                drained = true;
                av.avcodec_send_packet(codec, nullptr);
                continue;
            }
            // Packets of other streams, such as audio, are read and dropped.
            if (packet->stream_index == stream)
                r = av.avcodec_send_packet(codec, packet);
            av.av_packet_unref(packet);
            if (r < 0 && r != AVERROR(EAGAIN))
                return Report("a packet cannot be decoded", r);
        }
    }

    // Logs only the first failure, since failed is never cleared. ended is cleared by Seek, so
    // decoding can be tried again after one.
    bool Report(std::string_view what, int code)
    {
        if (!failed)
            Fail(what, code);
        failed = true;
        ended = true;
        return false;
    }

    bool Seek(double seconds)
    {
        // Rounded down so the target never lies after the wanted time: 2.0 seconds with a start of
        // 0.5 and a time base of 1/90000 gives 225000.
        int64_t target = static_cast<int64_t>(std::floor((seconds + startTime) / av_q2d(timeBase)));
        int r = av.av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD);
        if (r < 0)
            r = av.av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        if (r < 0)
            return Report("cannot seek", r);
        // The decoder still holds pictures from the old position and may be draining; flushing
        // drops them and lets it take packets again.
        av.avcodec_flush_buffers(codec);
        haveCurrent = havePending = drained = ended = false;
        return true;
    }

    bool Show(double seconds)
    {
        seconds = std::max(0.0, seconds);
        if (length > 0)
            seconds = std::min(seconds, length);
        // Absorbs rounding, so asking for a picture's own time shows that picture and not the one
        // before it.
        const double eps = 1e-6;
        // With the current picture at 5.0 and the next at 5.04, asking for 6.0 decodes forward and
        // 9.0 seeks. If the next starts at 8.5, a long still, 9.0 needs no seek. The first call
        // never seeks.
        if (haveCurrent && (seconds < currentTime - eps || seconds > currentTime + kSeekAhead))
        {
            // Backwards, or far ahead with no picture on the way: go to the key picture before the time.
            if (seconds < currentTime - eps || !havePending || pendingTime + kSeekAhead < seconds)
                if (!Seek(seconds))
                    return false;
        }
        for (;;)
        {
            // With pictures at 0, 0.04 and 0.08, Show(0.05) takes 0, then 0.04, and stops with
            // 0.08 pending. Without a current picture the first one is taken whatever its time,
            // which also starts the walk from the key picture after a seek.
            if (havePending && (!haveCurrent || pendingTime <= seconds + eps))
            {
                // Swapping the pointers avoids copying pixels; the old picture's buffers are then
                // let go.
                std::swap(current, pending);
                av.av_frame_unref(pending);
                currentTime = TimeOf(current);
                haveCurrent = true;
                havePending = false;
                // Pictures passed over on the way count too, so one Show may raise this by more
                // than one.
                ++serial;
                continue;
            }
            if (havePending || ended || !DecodeNext())
                break;
            pendingTime = TimeOf(pending);
            havePending = true;
        }
        return haveCurrent;
    }

    bool Copy(Picture& out)
    {
        if (!haveCurrent)
            return false;
        int w = current->width, h = current->height;
        // The context is kept while size and format stay the same and rebuilt when they change.
        // Both are read from the frame, as they can change within a stream.
        scaler = av.sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(current->format), w, h, AV_PIX_FMT_RGBA,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            return Report("a picture cannot be converted", AVERROR(EINVAL));
        out.width = w;
        out.height = h;
        // The cast comes first so the product is not computed in int. A 1920 by 1080 picture takes
        // 8294400 bytes, in rows of 7680 without padding.
        out.pixels.resize(static_cast<size_t>(w) * h * 4);
        uint8_t* planes[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
        int strides[4] = {w * 4, 0, 0, 0};
        av.sws_scale(scaler, current->data, current->linesize, 0, h, planes, strides);
        return true;
    }
};

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete Impl.
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;
VideoDecoder::VideoDecoder(VideoDecoder&&) noexcept = default;
VideoDecoder& VideoDecoder::operator=(VideoDecoder&&) noexcept = default;

bool VideoDecoder::Open(const std::filesystem::path& file)
{
    _impl.reset();
    const MediaLibraries* av = MediaLibraries::Get();
    if (!av)
    {
        Log::Error("Video \"{}\": cannot be opened without the video libraries", file.string());
        return false;
    }
    QuietLibraries(*av);
    _impl = std::make_unique<Impl>(*av);
    _impl->file = file;
    if (!_impl->Open())
    {
        // An Impl that failed to open is not kept, so a non-null _impl means its codec exists;
        // width and height rely on that.
        _impl.reset();
        return false;
    }
    return true;
}

void VideoDecoder::Close()
{
    _impl.reset();
}
bool VideoDecoder::IsOpen() const
{
    return _impl != nullptr;
}
double VideoDecoder::length() const
{
    return _impl ? _impl->length : 0;
}
double VideoDecoder::frameRate() const
{
    return _impl ? _impl->frameRate : 0;
}
int VideoDecoder::width() const
{
    return _impl ? _impl->codec->width : 0;
}
int VideoDecoder::height() const
{
    return _impl ? _impl->codec->height : 0;
}
bool VideoDecoder::Show(double seconds)
{
    return _impl && _impl->Show(seconds);
}
bool VideoDecoder::HasPicture() const
{
    return _impl && _impl->haveCurrent;
}
double VideoDecoder::pictureTime() const
{
    return _impl ? _impl->currentTime : 0;
}
std::uint64_t VideoDecoder::pictureSerial() const
{
    // Starts again at 0 with each opened file, so equal serials from two files do not mean the
    // same picture.
    return _impl ? _impl->serial : 0;
}
bool VideoDecoder::CopyPicture(Picture& out)
{
    return _impl && _impl->Copy(out);
}

} // namespace Engine
