#pragma once

#include "engine/render/Picture.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace Engine
{

/// Decodes the pictures of a video file (any container and codec FFmpeg's libraries read) in time order,
/// seeking when asked for an earlier time or one far ahead. No audio. Not thread-safe; one owner.
class VideoDecoder
{
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(VideoDecoder&&) noexcept;
    VideoDecoder& operator=(VideoDecoder&&) noexcept;

    /// Opens a file; false (logged as an error naming the file) when it is missing, unreadable, has no video
    /// stream or no decoder for it. Closes what was open before in any case.
    bool Open(const std::filesystem::path& file);
    void Close();
    bool IsOpen() const;

    double length() const;    ///< seconds; 0 when nothing is open
    double frameRate() const; ///< frames per second; 0 when unknown
    int width() const;
    int height() const;

    /// Moves the decoder to the picture shown at `seconds`: the last one starting at or before it (the first
    /// one for a time before all of them), the time clamped to the video. False when nothing is open or no
    /// picture can be decoded there (a decoding failure is logged once per file).
    bool Show(double seconds);
    /// Whether a picture is being shown, and its time.
    bool HasPicture() const;
    double pictureTime() const;
    /// Counts the pictures shown so far: it changes whenever Show moves to another picture.
    std::uint64_t pictureSerial() const;
    /// Converts the picture being shown to RGBA (alpha 255) into `out`, reusing its memory. False when there
    /// is none.
    bool CopyPicture(Picture& out);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
