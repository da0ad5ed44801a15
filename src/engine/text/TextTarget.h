#pragma once

#include <string_view>

namespace Engine
{

/// Something that shows one text: an interface text widget, a text mesh in the world, a rich-text mesh.
/// Components that display a text implement it, so game code can print into any of them alike.
class TextTarget
{
public:
    virtual ~TextTarget() = default;
    /// Replaces the text shown; it may hold the colour, bold and italic tags of the text engine.
    virtual void SetText(std::string_view text) = 0;
};

} // namespace Engine
