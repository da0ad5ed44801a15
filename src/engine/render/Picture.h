#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace Engine
{

enum class PictureFormat
{
    Png,
    Jpeg
};

/// A picture in memory: 8-bit RGBA pixels (straight alpha), rows from the top down.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; ///< width * height * 4 bytes: r, g, b, a

    Picture() = default;
    /// A picture of this size filled with one colour.
    Picture(int w, int h, std::uint32_t rgba = 0);

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    std::uint8_t* Pixel(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const std::uint8_t* Pixel(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    /// The pixel as 0xRRGGBBAA; 0 outside the picture.
    std::uint32_t At(int x, int y) const;
    /// Sets a pixel; ignored outside the picture.
    void Set(int x, int y, std::uint32_t rgba);

    /// Decodes a PNG, JPEG or any other format SDL_image reads; none (logged with `source`) when it cannot.
    static std::optional<Picture> Decode(std::span<const std::uint8_t> bytes, std::string_view source = "image");
    /// The same without logging: the reason goes to `error`.
    static std::optional<Picture> Decode(std::span<const std::uint8_t> bytes, std::string_view source,
                                         std::string* error);
    /// Reads and decodes a picture file; none (logged) when it is missing or unreadable.
    static std::optional<Picture> Load(const std::filesystem::path& file);
    /// Copies an SDL surface of any pixel format; none (logged) for a null or unconvertible surface.
    static std::optional<Picture> FromSurface(SDL_Surface* surface);

    /// The encoded file bytes; JPEG quality runs from 1 to 100. Empty (logged) on failure.
    std::vector<std::uint8_t> Encode(PictureFormat format, int quality = 75) const;
    /// Encodes and writes the file atomically through Files; false (logged) on failure.
    bool Save(const std::filesystem::path& file, PictureFormat format, int quality = 75) const;

    /// A new SDL surface (RGBA32) holding a copy of the pixels; the caller frees it. Null when empty.
    SDL_Surface* ToSurface() const;
};

/// The largest difference of any channel between two pictures of the same size, and how many pixels
/// differ by more than `tolerance`; pictures of different sizes count every pixel as different.
struct PictureDifference
{
    int maxChannelDifference = 0;
    size_t pixelsOverTolerance = 0;
};
PictureDifference Compare(const Picture& a, const Picture& b, int tolerance);

} // namespace Engine
