/*
 * Describes a picture to draw into, raising any side below 1 to 1.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine
{

RenderTexture::RenderTexture(int width, int height, std::string name)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _name(std::move(name))
{
    // Logs the member, as the parameter was moved from.
    if (width < 1 || height < 1)
        Log::Warning("Render texture {} of {} x {} pixels is made {} x {}", _name, width, height, _width, _height);
}

} // namespace Engine
