/*
 * Splits marked-up text into plain code points and a style index for each of them. Parse walks the
 * decoded text, lets b, i and color tags change the running state, and copies everything else,
 * unknown or unmatched tags included, as visible text. Distinct styles are stored once and shared
 * by index. ParseColor reads the value of a color tag and can also be called by itself.
 */
#include "engine/text/RichText.h"

#include "engine/text/Utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Engine
{

namespace
{
// Values are 0xRRGGBB. Names are compared exactly, so "Red" is not found.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 22> NamedColors = {{
    {"aqua", 0x00ffff},     {"black", 0x000000},   {"blue", 0x0000ff},   {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},  {"grey", 0x808080},   {"lightblue", 0xadd8e6},
    {"lime", 0x00ff00},     {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},   {"olive", 0x808000},
    {"orange", 0xffa500},   {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0}, {"teal", 0x008080},
    {"white", 0xffffff},    {"yellow", 0xffff00},
}};

// Counted in code points between the angle brackets. A "<" whose ">" is further away is plain
// text.
constexpr size_t LongestTag = 32;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

float Channel(int value)
{
    return static_cast<float>(value) / 255.0f;
}

// The tag inside "<…>" as ASCII text, or empty when it holds anything else.
std::string TagText(std::u32string_view inside)
{
    std::string out;
    for (char32_t c : inside)
    {
        // The empty result matches no tag, so Parse keeps the brackets and their content as text.
        if (c >= 0x80 || c < 0x20)
            return {};
        out.push_back(static_cast<char>(c));
    }
    return out;
}
} // namespace

// Writes color only when it returns true; on failure the caller's value is untouched.
bool RichText::ParseColor(std::string_view text, Color& color)
{
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    if (!text.empty() && text[0] == '#')
    {
        const std::string_view hex = text.substr(1);
        int digits[8];
        // Reads no more than the array holds; longer input is turned down by the switch on the
        // length.
        for (size_t i = 0; i < hex.size() && i < 8; ++i)
            if ((digits[i] = HexDigit(hex[i])) < 0)
                return false;
        auto pair = [&](int i) { return digits[i] * 16 + digits[i + 1]; };
        // One digit stands for itself doubled: f gives 15 * 17 = 255, the same as ff, and 8 gives
        // 136, the same as 88.
        auto single = [&](int i) { return digits[i] * 17; };
        switch (hex.size())
        {
        case 3:
        case 4:
            color = {Channel(single(0)), Channel(single(1)), Channel(single(2)),
                     hex.size() == 4 ? Channel(single(3)) : 1.0f};
            return true;
        case 6:
        case 8:
            color = {Channel(pair(0)), Channel(pair(2)), Channel(pair(4)), hex.size() == 8 ? Channel(pair(6)) : 1.0f};
            return true;
        default:
            return false;
        }
    }
    for (const auto& [name, rgb] : NamedColors)
    {
        if (name == text)
        {
            color = {Channel((rgb >> 16) & 0xff), Channel((rgb >> 8) & 0xff), Channel(rgb & 0xff), 1.0f};
            return true;
        }
    }
    return false;
}

RichText RichText::Parse(std::string_view utf8, Color baseColor, bool tags)
{
    RichText out;
    const std::u32string source = Utf8::Decode(utf8);
    // Style 0 is the base style, which current refers to until a tag changes it.
    out.styles.push_back({.color = baseColor});
    out.text.reserve(source.size());
    out.styleOf.reserve(source.size());

    // The innermost open color is at the back. The base color is not popped, so back() has a value
    // to return.
    std::vector<Color> colors{baseColor};
    // Counters instead of flags let tags nest: after <b><b></b> the text is still bold.
    int bold = 0;
    int italic = 0;
    std::uint16_t current = 0;
    // Looks for an equal style before adding one, so "a<b>b</b>c" needs two styles and gets the
    // indices 0, 1, 0.
    auto restyle = [&]
    {
        const Style style{.color = colors.back(), .bold = bold > 0, .italic = italic > 0};
        auto it = std::find(out.styles.begin(), out.styles.end(), style);
        if (it == out.styles.end())
        {
            // Keeps every index within the 16 bits of styleOf.
            if (out.styles.size() >= 0xFFFF)
                return; // a pathological number of distinct styles keeps the last one
            it = out.styles.insert(out.styles.end(), style);
        }
        current = static_cast<std::uint16_t>(it - out.styles.begin());
    };

    for (size_t i = 0; i < source.size(); ++i)
    {
        if (tags && source[i] == U'<')
        {
            const size_t close = source.find(U'>', i + 1);
            if (close != std::u32string::npos && close - i - 1 <= LongestTag)
            {
                const std::string tag = TagText(std::u32string_view(source).substr(i + 1, close - i - 1));
                bool taken = true;
                Color color;
                // A closing tag with nothing open fails its condition and falls through to the
                // last branch, so it stays visible.
                if (tag == "b")
                    ++bold;
                else if (tag == "/b" && bold > 0)
                    --bold;
                else if (tag == "i")
                    ++italic;
                else if (tag == "/i" && italic > 0)
                    --italic;
                else if (tag.starts_with("color=") && ParseColor(std::string_view(tag).substr(6), color))
                    colors.push_back(color);
                else if (tag == "/color" && colors.size() > 1)
                    colors.pop_back();
                else
                    taken = false;
                if (taken)
                {
                    restyle();
                    // The loop's own increment then steps past the ">".
                    i = close;
                    continue;
                }
            }
        }
        // Both vectors grow together, so styleOf[k] is the style of text[k].
        out.text.push_back(source[i]);
        out.styleOf.push_back(current);
    }
    return out;
}

} // namespace Engine
