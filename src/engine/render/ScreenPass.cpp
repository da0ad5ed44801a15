#include "engine/render/ScreenPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine
{
namespace
{

std::uint8_t Byte(float v)
{
    return Color::ToByte(v);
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

    /// Calls `f(at, sample)` for every target pixel, `at` its first byte in a 4-byte-a-pixel picture.
    template <typename F> void Each(F&& f) const
    {
        float sample[4];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                Sample(x, y, sample);
                f((size_t(y) * width + x) * 4, sample);
            }
    }
};

/// One row of the sweep: every byte of `c` (B, G, R, A of each pixel) through the steps, folded into
/// c * weight * scale + base, then the grain. Each product scales by (x + 1) / 256, which is exact at 0 and 255 and
/// within one level of x / 255 between. Plain arrays of bytes with 16-bit arithmetic, so the compiler runs it many
/// channels at a time.
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__)) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void SweepRow(std::uint8_t* __restrict c, const std::uint8_t* __restrict weight, const std::uint8_t* __restrict scale,
              const std::uint8_t* __restrict base, const std::uint8_t* __restrict noise, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint16_t t = c[i];
        t = std::uint16_t((t * weight[i] + t) >> 8);
        t = std::uint16_t(((t * scale[i] + t) >> 8) + base[i]);
        t = std::min<std::uint16_t>(t, 255);
        t = std::uint16_t((t * noise[i] + t) >> 8);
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

void ScreenPassSweep::Stretch(const ScreenPass& pass, const std::uint8_t lift[4])
{
    size_t bytes = size_t(_width) * _height * 4;
    bool sameSize = _weight.size() == bytes;
    auto sample = [&](const std::shared_ptr<const Picture>& picture, std::vector<std::uint8_t>& out)
    {
        out.assign(bytes, 0);
        Bilinear{*picture, _width, _height}.Each(
            [&](size_t at, const float* v)
            {
                for (int ch = 0; ch < 4; ++ch)
                    out[at + ch] = Byte(v[ch]);
            });
    };
    // The pictures are stretched again only when they or the size change; a change of amount or of the lift only
    // weighs them anew.
    std::uint8_t multiplyAmount = pass.multiply ? Byte(pass.multiplyAmount) : 0;
    std::uint8_t overlayAmount = pass.overlay ? Byte(pass.overlayAmount) : 0;
    bool hasMultiply = pass.multiply && !pass.multiply->IsEmpty() && multiplyAmount > 0;
    bool hasOverlay = pass.overlay && !pass.overlay->IsEmpty() && overlayAmount > 0;
    bool multiplyStretched = sameSize && _multiplySource.lock() == pass.multiply && !_multiplyStretched.empty();
    bool overlayStretched = sameSize && _overlaySource.lock() == pass.overlay && !_overlayStretched.empty();
    if (hasMultiply && !multiplyStretched)
        sample(pass.multiply, _multiplyStretched);
    if (hasOverlay && !overlayStretched)
        sample(pass.overlay, _overlayStretched);
    bool same = sameSize && multiplyStretched == hasMultiply && overlayStretched == hasOverlay &&
                hasMultiply == _hasMultiply && hasOverlay == _hasOverlay && multiplyAmount == _multiplyAmount &&
                overlayAmount == _overlayAmount && std::equal(lift, lift + 4, _lift);
    _hasMultiply = hasMultiply;
    _hasOverlay = hasOverlay;
    _multiplySource = pass.multiply;
    _overlaySource = pass.overlay;
    _multiplyAmount = multiplyAmount;
    _overlayAmount = overlayAmount;
    std::copy(lift, lift + 4, _lift);
    if (same)
        return;

    // Per channel, with the overlay's alpha a = oa * its amount and the multiply factor f = 1 - k * (ma - m):
    // weight = f * (1 - a) and base = lift * (1 - a) + o * a, so that the steps before the grain are
    // c * weight * scale + base. The alpha channel keeps its own: weight 1 - a, base a.
    _weight.assign(bytes, 255);
    _base.assign(bytes, 0);
    auto div255 = [](int x) { return (x + 127) / 255; };
    for (size_t at = 0; at < bytes; at += 4)
    {
        int a = 0, o[3] = {0, 0, 0};
        if (hasOverlay)
        {
            const std::uint8_t* p = &_overlayStretched[at];
            a = div255(p[3] * overlayAmount);
            for (int ch = 0; ch < 3; ++ch)
                o[ch] = div255(p[ch] * a);
        }
        for (int ch = 0; ch < 3; ++ch) // picture r, g, b into B, G, R order
        {
            int f = 255;
            if (hasMultiply)
            {
                const std::uint8_t* m = &_multiplyStretched[at];
                int d = (int(m[3]) - int(m[ch])) * multiplyAmount;
                f = std::clamp(255 - (d + (d >= 0 ? 127 : -127)) / 255, 0, 255);
            }
            _weight[at + 2 - ch] = std::uint8_t(div255(f * (255 - a)));
            _base[at + 2 - ch] = std::uint8_t(std::min(255, div255(lift[2 - ch] * (255 - a)) + o[ch]));
        }
        _weight[at + 3] = std::uint8_t(255 - a);
        _base[at + 3] = std::uint8_t(a);
    }
}

void ScreenPassSweep::Begin(const ScreenPass& pass, int width, int height)
{
    _width = std::max(width, 0);
    _height = std::max(height, 0);

    std::uint8_t scale[4] = {Byte(pass.scale.b), Byte(pass.scale.g), Byte(pass.scale.r), 255};
    std::uint8_t lift[4] = {Byte(pass.lift.b), Byte(pass.lift.g), Byte(pass.lift.r), 0};
    for (int ch = 0; ch < 3; ++ch) // whites go at most to full brightness
        scale[ch] = std::min<std::uint8_t>(scale[ch], std::uint8_t(255 - lift[ch]));
    Stretch(pass, lift);
    _scaleRow.resize(size_t(_width) * 4);
    for (size_t i = 0; i < _scaleRow.size(); ++i)
        _scaleRow[i] = scale[i % 4];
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
    // This frame's rows of grain are made as the sweep first needs each.
    _noiseRows.resize(size_t(_width) * 4 * ScreenPass::NoiseSize);
    _noiseRowMade.assign(ScreenPass::NoiseSize, false);
}

const std::uint8_t* ScreenPassSweep::NoiseRow(int y)
{
    int row = (y / _grain + _offsetY) % ScreenPass::NoiseSize;
    std::uint8_t* out = &_noiseRows[size_t(row) * _width * 4];
    if (!_noiseRowMade[size_t(row)])
    {
        _noiseRowMade[size_t(row)] = true;
        const std::uint8_t* line = ScreenPass::NoisePicture()->Pixel(0, row);
        for (int x = 0; x < _width; ++x)
        {
            std::uint32_t f = _noiseFactor[255 - line[_noiseColumn[size_t(x)]]];
            std::uint32_t word = f | f << 8 | f << 16 | 0xff000000u;
            std::memcpy(out + size_t(x) * 4, &word, 4);
        }
    }
    return out;
}

void ScreenPassSweep::ApplyRows(std::uint8_t* pixels, int pitch, int firstRow, int rows)
{
    if (_width <= 0 || (!_hasMultiply && !_hasOverlay && !_range && !_noise))
        return;
    if (_noWhite.size() != size_t(_width) * 4)
        _noWhite.assign(size_t(_width) * 4, 255);
    const size_t count = size_t(_width) * 4;
    for (int r = 0; r < rows; ++r)
    {
        int y = firstRow + r;
        if (y < 0 || y >= _height)
            continue;
        size_t at = size_t(y) * count;
        SweepRow(pixels + size_t(r) * pitch, &_weight[at], _scaleRow.data(), &_base[at],
                 _noise ? NoiseRow(y) : _noWhite.data(), int(count));
    }
}

} // namespace Engine
