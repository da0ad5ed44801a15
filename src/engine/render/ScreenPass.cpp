#include "engine/render/ScreenPass.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{

std::uint8_t Byte(float v)
{
    return Color::ToByte(v);
}

/// x / 255 rounded to nearest, for x up to 255 * 255 + 255.
inline std::uint16_t Div255(std::uint16_t x)
{
    x = std::uint16_t(x + 128);
    return std::uint16_t((x + (x >> 8)) >> 8);
}

/// A picture's channel sampled as a linear texture filter does over a target of `width` x `height`: the
/// target pixel's centre mapped into the picture, the four nearest texels weighed, edges clamped. Returns the
/// four channels, 0..1.
struct Bilinear
{
    const Picture& picture;
    int width, height;

    void Sample(int x, int y, float out[4]) const
    {
        float u = (float(x) + 0.5f) * float(picture.width) / float(width) - 0.5f;
        float v = (float(y) + 0.5f) * float(picture.height) / float(height) - 0.5f;
        float fu = std::floor(u), fv = std::floor(v);
        float au = u - fu, av = v - fv;
        int x0 = std::clamp(int(fu), 0, picture.width - 1), x1 = std::clamp(int(fu) + 1, 0, picture.width - 1);
        int y0 = std::clamp(int(fv), 0, picture.height - 1), y1 = std::clamp(int(fv) + 1, 0, picture.height - 1);
        const std::uint8_t *p00 = picture.Pixel(x0, y0), *p10 = picture.Pixel(x1, y0), *p01 = picture.Pixel(x0, y1),
                           *p11 = picture.Pixel(x1, y1);
        for (int c = 0; c < 4; ++c)
        {
            float top = float(p00[c]) + (float(p10[c]) - float(p00[c])) * au;
            float bottom = float(p01[c]) + (float(p11[c]) - float(p01[c])) * au;
            out[c] = (top + (bottom - top) * av) / 255.0f;
        }
    }
};

/// One row of the sweep: every byte of `c` (B, G, R, A of each pixel) through the four steps. Plain arrays of
/// bytes with 16-bit arithmetic, so the compiler runs it many channels at a time.
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__)) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void SweepRow(std::uint8_t* __restrict c, const std::uint8_t* __restrict factor, const std::uint8_t* __restrict scale,
              const std::uint8_t* __restrict lift, const std::uint8_t* __restrict keep,
              const std::uint8_t* __restrict over, const std::uint8_t* __restrict noise, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint16_t t = c[i];
        t = Div255(std::uint16_t(t * factor[i]));
        t = std::uint16_t(Div255(std::uint16_t(t * scale[i])) + lift[i]);
        t = std::min<std::uint16_t>(t, 255);
        t = std::uint16_t(Div255(std::uint16_t(t * keep[i])) + over[i]);
        t = std::min<std::uint16_t>(t, 255);
        t = Div255(std::uint16_t(t * noise[i]));
        c[i] = std::uint8_t(t);
    }
}

} // namespace

bool ScreenPass::IsIdentity() const
{
    bool range = Byte(scale.r) == 255 && Byte(scale.g) == 255 && Byte(scale.b) == 255 && Byte(lift.r) == 0 &&
                 Byte(lift.g) == 0 && Byte(lift.b) == 0;
    return range && (!multiply || Byte(multiplyAmount) == 0) && (!overlay || Byte(overlayAmount) == 0) &&
           Byte(noiseAmount) == 0;
}

const std::shared_ptr<const Picture>& ScreenPass::NoisePicture()
{
    static const std::shared_ptr<const Picture> noise = []
    {
        auto picture = std::make_shared<Picture>(NoiseSize, NoiseSize);
        for (int y = 0; y < NoiseSize; ++y)
            for (int x = 0; x < NoiseSize; ++x)
            {
                // A fixed integer hash of the position, so every run and both backends see the same grain.
                std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u;
                h ^= h >> 13;
                h *= 0x5bd1e995u;
                h ^= h >> 15;
                std::uint8_t n = std::uint8_t(h >> 24);
                std::uint8_t g = std::uint8_t(255 - n);
                std::uint8_t* p = picture->Pixel(x, y);
                p[0] = p[1] = p[2] = g;
                p[3] = 255;
            }
        return std::shared_ptr<const Picture>(std::move(picture));
    }();
    return noise;
}

void ScreenPassSweep::Stretch(const ScreenPass& pass)
{
    size_t bytes = size_t(_width) * _height * 4;
    std::uint8_t multiplyAmount = pass.multiply ? Byte(pass.multiplyAmount) : 0;
    std::uint8_t overlayAmount = pass.overlay ? Byte(pass.overlayAmount) : 0;
    bool sameSize = _factor.size() == bytes;
    bool multiplySame = sameSize && _hasMultiply == bool(pass.multiply) && multiplyAmount == _multiplyAmount &&
                        (!pass.multiply || _multiplySource.lock() == pass.multiply);
    bool overlaySame = sameSize && _hasOverlay == bool(pass.overlay) && overlayAmount == _overlayAmount &&
                       (!pass.overlay || _overlaySource.lock() == pass.overlay);
    if (!multiplySame)
    {
        _factor.assign(bytes, 255);
        _hasMultiply = pass.multiply && !pass.multiply->IsEmpty();
        _multiplySource = pass.multiply;
        _multiplyAmount = multiplyAmount;
        if (_hasMultiply)
        {
            float k = float(multiplyAmount) / 255.0f;
            Bilinear sample{*pass.multiply, _width, _height};
            float m[4];
            for (int y = 0; y < _height; ++y)
                for (int x = 0; x < _width; ++x)
                {
                    sample.Sample(x, y, m);
                    std::uint8_t* f = &_factor[(size_t(y) * _width + x) * 4];
                    for (int ch = 0; ch < 3; ++ch) // picture r, g, b into B, G, R order
                        f[2 - ch] = Byte(m[ch] * k + 1 - m[3] * k);
                    f[3] = 255;
                }
        }
    }
    if (!overlaySame)
    {
        _overlay.assign(bytes, 0);
        _keep.assign(bytes, 255);
        _hasOverlay = pass.overlay && !pass.overlay->IsEmpty();
        _overlaySource = pass.overlay;
        _overlayAmount = overlayAmount;
        if (_hasOverlay)
        {
            float k = float(overlayAmount) / 255.0f;
            Bilinear sample{*pass.overlay, _width, _height};
            float o[4];
            for (int y = 0; y < _height; ++y)
                for (int x = 0; x < _width; ++x)
                {
                    sample.Sample(x, y, o);
                    size_t at = (size_t(y) * _width + x) * 4;
                    float a = o[3] * k;
                    for (int ch = 0; ch < 3; ++ch)
                        _overlay[at + 2 - ch] = Byte(o[ch] * a);
                    _overlay[at + 3] = Byte(a);
                    std::uint8_t keep = Byte(1 - a);
                    std::fill_n(&_keep[at], 4, keep);
                }
        }
    }
}

void ScreenPassSweep::Begin(const ScreenPass& pass, int width, int height)
{
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    Stretch(pass);

    std::uint8_t scale[4] = {Byte(pass.scale.b), Byte(pass.scale.g), Byte(pass.scale.r), 255};
    std::uint8_t lift[4] = {Byte(pass.lift.b), Byte(pass.lift.g), Byte(pass.lift.r), 0};
    _scaleRow.resize(size_t(_width) * 4);
    _liftRow.resize(size_t(_width) * 4);
    for (size_t i = 0; i < _scaleRow.size(); ++i)
    {
        _scaleRow[i] = scale[i % 4];
        _liftRow[i] = lift[i % 4];
    }
    _range = scale[0] != 255 || scale[1] != 255 || scale[2] != 255 || lift[0] || lift[1] || lift[2];

    std::uint8_t amount = Byte(pass.noiseAmount);
    _noise = amount > 0;
    for (int n = 0; n < 256; ++n)
        // As a multiply layer of the grey grain picture (255 - n) tinted by the amount: 1 - amount * n.
        _noiseFactor[n] = Byte(1 - float(amount) / 255.0f * float(n) / 255.0f);
    _grain = std::max(pass.noiseGrain, 1);
    auto wrap = [](int v) { return ((v % ScreenPass::NoiseSize) + ScreenPass::NoiseSize) % ScreenPass::NoiseSize; };
    int offsetX = wrap(pass.noiseOffsetX);
    _offsetY = wrap(pass.noiseOffsetY);
    _noiseColumn.resize(size_t(_width));
    for (int x = 0; x < _width; ++x)
        _noiseColumn[size_t(x)] = ((x / _grain + offsetX) % ScreenPass::NoiseSize) * 4;
}

void ScreenPassSweep::ApplyRows(std::uint8_t* pixels, int pitch, int firstRow, int rows)
{
    if (_width <= 0 || (!_hasMultiply && !_hasOverlay && !_range && !_noise))
        return;
    const Picture& noise = *ScreenPass::NoisePicture();
    _noiseRow.resize(size_t(_width) * 4);
    std::fill(_noiseRow.begin(), _noiseRow.end(), std::uint8_t(255));
    const size_t count = size_t(_width) * 4;
    for (int r = 0; r < rows; ++r)
    {
        int y = firstRow + r;
        if (y < 0 || y >= _height)
            continue;
        if (_noise)
        {
            const std::uint8_t* line = noise.Pixel(0, (y / _grain + _offsetY) % ScreenPass::NoiseSize);
            for (int x = 0; x < _width; ++x)
            {
                std::uint8_t f = _noiseFactor[255 - line[_noiseColumn[size_t(x)]]];
                std::uint8_t* p = &_noiseRow[size_t(x) * 4];
                p[0] = p[1] = p[2] = f;
            }
        }
        size_t at = size_t(y) * count;
        SweepRow(pixels + size_t(r) * pitch, &_factor[at], _scaleRow.data(), _liftRow.data(), &_keep[at], &_overlay[at],
                 _noiseRow.data(), int(count));
    }
}

} // namespace Engine
