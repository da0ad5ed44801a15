/*
 * Holds RGBA pictures in memory and moves them to and from encoded files through SDL and
 * SDL_image. Loading runs from file bytes to an SDL surface in whatever format the decoder gives,
 * then through FromSurface into tightly packed rows. Encoding goes the other way: ToSurface copies
 * the pixels, and the encoder writes into a byte vector through a custom SDL stream. Temporary
 * surfaces are freed here once their pixels have been copied or encoded.
 */
#include "engine/render/Picture.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Engine
{
namespace
{

/// An SDL stream that appends what is written to a byte vector, so encoders never touch the file system.
struct VectorStream
{
    // Not owned: the vector must outlive the stream, and so must this struct, since SDL keeps only
    // a pointer to it.
    std::vector<std::uint8_t>* bytes;
    Sint64 position = 0;
};

Sint64 StreamSize(SDL_RWops* rw)
{
    return static_cast<Sint64>(static_cast<VectorStream*>(rw->hidden.unknown.data1)->bytes->size());
}

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence)
{
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? s->position
                                          : static_cast<Sint64>(s->bytes->size());
    if (base + offset < 0)
        return -1;
    // Positions beyond the end are allowed; the next write then grows the vector and leaves zeros
    // in the gap.
    s->position = base + offset;
    return s->position;
}

size_t StreamRead(SDL_RWops*, void*, size_t, size_t)
{
    // The stream is for writing only, so a read reports that nothing was read.
    return 0;
}

size_t StreamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count)
{
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    size_t n = size * count;
    size_t end = static_cast<size_t>(s->position) + n;
    // Grows only when the write passes the end, so an encoder may seek back and patch earlier
    // bytes without losing the tail. With 10 bytes and position 8, writing 4 resizes to 12 and
    // overwrites the last 2.
    if (s->bytes->size() < end)
        s->bytes->resize(end);
    std::memcpy(s->bytes->data() + s->position, data, n);
    s->position = static_cast<Sint64>(end);
    return count;
}

int StreamClose(SDL_RWops* rw)
{
    // Frees only SDL's handle; the bytes stay with whoever opened the stream.
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* OpenVectorStream(VectorStream& stream)
{
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return nullptr;
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &stream;
    return rw;
}

} // namespace

// Negative sizes become 0, which gives an empty picture without pixels.
Picture::Picture(int w, int h, std::uint32_t rgba) : width(std::max(w, 0)), height(std::max(h, 0))
{
    pixels.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(x, y, rgba);
}

std::uint32_t Picture::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const std::uint8_t* p = Pixel(x, y);
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void Picture::Set(int x, int y, std::uint32_t rgba)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    std::uint8_t* p = Pixel(x, y);
    // Red sits in the highest byte: 0xFF8000FF is stored as 255, 128, 0, 255, and At puts it
    // together in the same order.
    p[0] = std::uint8_t(rgba >> 24);
    p[1] = std::uint8_t(rgba >> 16);
    p[2] = std::uint8_t(rgba >> 8);
    p[3] = std::uint8_t(rgba);
}

std::optional<Picture> Picture::FromSurface(SDL_Surface* surface)
{
    if (!surface)
        return std::nullopt;
    // RGBA32 means the byte order r, g, b, a on every platform, which is the layout of `pixels`.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba)
    {
        Log::Error("Cannot convert picture: {}", SDL_GetError());
        return std::nullopt;
    }
    Picture image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4, while the
    // picture's rows have no padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.Pixel(0, y), static_cast<std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::optional<Picture> Picture::Decode(std::span<const std::uint8_t> bytes, std::string_view source)
{
    std::string error;
    // Passing an error pointer selects the overload that does not log, so a failure is logged
    // once, here, with its source.
    auto image = Decode(bytes, source, &error);
    if (!image)
        Log::Error("Cannot read picture {}: {}", source, error);
    return image;
}

std::optional<Picture> Picture::Decode(std::span<const std::uint8_t> bytes, std::string_view, std::string* error)
{
    auto fail = [&](std::string why) -> std::optional<Picture>
    {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty())
        return fail("no data");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, even when decoding fails.
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface)
        return fail(IMG_GetError());
    auto image = FromSurface(surface);
    SDL_FreeSurface(surface);
    if (!image)
        return fail("its pixels cannot be converted");
    return image;
}

std::optional<Picture> Picture::Load(const std::filesystem::path& file)
{
    auto bytes = Files::ReadBytes(file);
    if (!bytes)
    {
        Log::Error("Cannot read picture {}: the file is missing", file.string());
        return std::nullopt;
    }
    return Decode(*bytes, file.string());
}

SDL_Surface* Picture::ToSurface() const
{
    // The fields are public, so `pixels` may be shorter than the size says; the row copies would
    // then read past its end.
    if (IsEmpty() || pixels.size() < static_cast<size_t>(width) * height * 4)
        return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch, Pixel(0, y),
                    static_cast<size_t>(width) * 4);
    return surface;
}

std::vector<std::uint8_t> Picture::Encode(PictureFormat format, int quality) const
{
    std::vector<std::uint8_t> bytes;
    SDL_Surface* surface = ToSurface();
    if (!surface)
    {
        Log::Error("Cannot encode an empty picture");
        return bytes;
    }
    // Lives on the stack together with `bytes`, which is enough because the save calls below close
    // the stream (their 1) before returning.
    VectorStream stream{&bytes};
    SDL_RWops* rw = OpenVectorStream(stream);
    // Stays -1 when no stream could be opened, so that case takes the failure path below.
    int result = -1;
    if (rw)
        result = format == PictureFormat::Png ? IMG_SavePNG_RW(surface, rw, 1)
                                              : IMG_SaveJPG_RW(surface, rw, 1, std::clamp(quality, 1, 100));
    SDL_FreeSurface(surface);
    if (result != 0)
    {
        Log::Error("Cannot encode picture as {}: {}", format == PictureFormat::Png ? "PNG" : "JPEG", IMG_GetError());
        // Drops partly written output, because Save takes an empty result as the sign of failure.
        bytes.clear();
    }
    return bytes;
}

bool Picture::Save(const std::filesystem::path& file, PictureFormat format, int quality) const
{
    auto bytes = Encode(format, quality);
    return !bytes.empty() && Files::WriteBytes(file, bytes);
}

PictureDifference Compare(const Picture& a, const Picture& b, int tolerance)
{
    PictureDifference d;
    // Also guards the loop below, which uses one index for both pixel arrays.
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
    {
        d.maxChannelDifference = 255;
        d.pixelsOverTolerance = static_cast<size_t>(std::max(a.width * a.height, b.width * b.height));
        return d;
    }
    for (size_t i = 0; i < a.pixels.size(); i += 4)
    {
        // A pixel is judged by its worst channel and counted once: differences of 3, 0, 5 and 0
        // make 5, which counts at tolerance 4 but not at 5.
        int worst = 0;
        for (size_t c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
        d.maxChannelDifference = std::max(d.maxChannelDifference, worst);
        if (worst > tolerance)
            ++d.pixelsOverTolerance;
    }
    return d;
}

} // namespace Engine
