#pragma once

#include <string>

namespace Engine
{

/// A picture cameras draw into, described apart from any renderer: each renderer that draws into it or shows
/// it makes its own backend texture of this size on first use and keeps it while this object lives. Loaded
/// as an asset from "<path>.rendertexture.json" ({"width": 256, "height": 256}) or made by code.
class RenderTexture
{
public:
    RenderTexture(int width, int height, std::string name = {});

    /// Size in pixels, at least 1 x 1.
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }

private:
    int _width;
    int _height;
    std::string _name;
};

} // namespace Engine
