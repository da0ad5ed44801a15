#pragma once

#include "engine/math/Math.h"
#include "engine/render/Picture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{

class Texture;

/// A pass over the whole of what a target holds, drawn after a camera. Per pixel, channel by channel, with
/// the colour c running from 0 to 1 and in this order:
///  1. the multiply picture, stretched over the target: c *= m * k + 1 - ma * k, for its colour m, its
///     alpha ma and k = multiplyAmount (an opaque picture at amount 1 gives c *= m);
///  2. the colour range: c = lift + c * scale (blacks go to `lift`, whites to `lift + scale`);
///  3. the overlay picture, stretched over the target, laid over with its alpha times overlayAmount;
///  4. grain: c *= 1 - noiseAmount * n, n from the built-in noise picture, one noise pixel every
///     `noiseGrain` target pixels, shifted by the offsets.
/// The alpha of the target keeps its value, except where the overlay covers it.
struct ScreenPass
{
    std::shared_ptr<const Picture> multiply;
    float multiplyAmount = 1;
    Color scale = Color::White(); ///< r, g, b used, each 0..1, with lift + scale at most 1
    Color lift = Color::Clear();  ///< r, g, b used
    std::shared_ptr<const Picture> overlay;
    float overlayAmount = 1;
    float noiseAmount = 0; ///< 0..1
    int noiseGrain = 1;    ///< target pixels per noise pixel, at least 1
    int noiseOffsetX = 0;  ///< noise pixels
    int noiseOffsetY = 0;

    /// The textures of the pictures, for backends that draw the pass in layers; set by the Renderer.
    const Texture* multiplyTexture = nullptr;
    const Texture* overlayTexture = nullptr;
    const Texture* noiseTexture = nullptr;

    /// Whether the pass leaves every pixel as it is.
    bool IsIdentity() const;

    /// Side in pixels of the square noise picture, which repeats.
    static constexpr int NoiseSize = 128;
    /// The grain the pass draws: grey pixels of value 255 - n (n 0..255, from a fixed hash), opaque. The same
    /// picture for the run.
    static const std::shared_ptr<const Picture>& NoisePicture();
};

/// The pass computed pixel by pixel in one sweep, for pictures in memory (the software backend): the same
/// picture as drawing it in layers, within rounding. The pictures stretched to the target's size are kept
/// between frames while they, the amounts and the size stay the same. Main thread only.
class ScreenPassSweep
{
public:
    /// Applies the pass to `rows` rows of pixels starting at row `firstRow` of a target `width` x `height`;
    /// `pixels` holds those rows in B, G, R, A byte order (ARGB8888 words), `pitch` bytes a row. Call Begin first
    /// for each frame's pass.
    void Begin(const ScreenPass& pass, int width, int height);
    void ApplyRows(std::uint8_t* pixels, int pitch, int firstRow, int rows);

private:
    void Stretch(const ScreenPass& pass, const std::uint8_t lift[4]);

    int _width = 0, _height = 0;
    // The pictures stretched to the target, R, G, B, A, before their amounts.
    std::vector<std::uint8_t> _multiplyStretched, _overlayStretched;
    // What the pictures and the lift make of each pixel, 4 bytes a pixel in B, G, R, A order: the steps before the
    // grain give c * weight * scale + base.
    std::vector<std::uint8_t> _weight, _base;
    std::weak_ptr<const Picture> _multiplySource, _overlaySource;
    std::uint8_t _multiplyAmount = 0, _overlayAmount = 0, _lift[4] = {};
    bool _hasMultiply = false, _hasOverlay = false;
    // This frame's uniforms, one row long (4 bytes a pixel) so the sweep reads them as plain arrays.
    std::vector<std::uint8_t> _scaleRow;
    std::uint8_t _noiseFactor[256] = {}; ///< 255 * (1 - amount * n / 255) by n
    /// The grain of target row `y`, 4 bytes a pixel, made on first use in a frame.
    const std::uint8_t* NoiseRow(int y);

    std::vector<int> _noiseColumn;          ///< byte offset into a noise row, by target column
    std::vector<std::uint8_t> _noiseRows;   ///< a target row of grain for each noise row, 4 bytes a pixel
    std::vector<bool> _noiseRowMade;        ///< by noise row, this frame
    std::vector<std::uint8_t> _noWhite;     ///< a row of 255: no grain
    int _grain = 1, _offsetY = 0;
    bool _noise = false, _range = false;
};

} // namespace Engine
