#pragma once

#include "engine/text/Font.h"

#include <string>
#include <string_view>

namespace Engine
{

/// What shows a text in a font (an interface Text, a world TextMesh): the typed way code reads and changes
/// what it shows, instead of reaching for registered fields.
class TextDisplay
{
public:
    virtual ~TextDisplay() = default;

    /// The text as it is shown, rich-text tags included.
    virtual const std::string& GetText() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual const Font& GetFont() const = 0;
    virtual void SetFont(const Font& font) = 0;
};

} // namespace Engine
