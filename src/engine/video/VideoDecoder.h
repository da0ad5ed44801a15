#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace Engine
{

/// One decoded video picture: 8-bit RGBA pixels (alpha 255), rows from the top down, the layout of the
/// renderer's pictures, so it uploads to a texture as it is.
struct VideoFrame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; ///< width * height * 4 bytes: r, g, b, a
    double time = 0;                  ///< seconds from the start of the video at which it shows

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    /// The pixel as 0xRRGGBBAA; 0 outside the picture.
    std::uint32_t At(int x, int y) const;
};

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
    /// Converts the picture being shown to RGBA into `out` (reusing its memory). False when there is none.
    bool CopyPicture(VideoFrame& out);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
