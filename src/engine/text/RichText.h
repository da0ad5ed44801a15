#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

/// A text with its markup taken out: the code points to draw and the colour and emphasis of each.
/// Tags: <color=#rrggbb>, <color=#rrggbbaa> (also #rgb, #rgba and colour names such as red or orange) closed
/// by </color>, <b>…</b> and <i>…</i>. Tags nest; one that is malformed, unknown or closes nothing stays in the
/// text as it was written, and one never closed lasts to the end.
struct RichText
{
    struct Style
    {
        Color color;
        bool bold = false;
        bool italic = false;
        bool operator==(const Style&) const = default;
    };

    std::u32string text;
    /// Per code point of `text`, an index into `styles`; styles[0] is the base style.
    std::vector<std::uint16_t> styleOf;
    std::vector<Style> styles;

    /// Reads the markup when `tags` is on; otherwise every character is kept in the base colour.
    static RichText Parse(std::string_view utf8, Color baseColor, bool tags = true);
    /// A colour written as "#rrggbb", "#rrggbbaa", "#rgb", "#rgba" or by name; false when it is none of these.
    static bool ParseColor(std::string_view text, Color& color);
};

} // namespace Engine
