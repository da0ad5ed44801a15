/*
 * Reads and writes UTF-8 one code point at a time. All reading goes through Next, which takes
 * either a whole well-formed sequence or a single byte, so the loops in Decode and IsValid move
 * forward on bad input too. Writing goes through Append, which replaces what is no code point, so
 * Encode produces well-formed text from any values.
 */
#include "engine/text/Utf8.h"

namespace Engine::Utf8
{

namespace
{
constexpr char32_t Replacement = 0xFFFD;

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}
} // namespace

char32_t Next(std::string_view text, std::size_t& at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    const unsigned char b = p[at];
    if (b < 0x80)
    {
        ++at;
        return b;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // Continuation bytes, 0xC0, 0xC1 and everything from 0xF5 up match no branch and leave
    // `length` at 0, which makes them invalid below.
    if (b >= 0xC2 && b <= 0xDF)
    {
        length = 2, c = b & 0x1F, minimum = 0x80;
    }
    else if (b >= 0xE0 && b <= 0xEF)
    {
        length = 3, c = b & 0x0F, minimum = 0x800;
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
        length = 4, c = b & 0x07, minimum = 0x10000;
    }
    // The length is checked before the loop reads on, so a sequence cut off by the end of the text
    // is never read past it.
    bool valid = length > 0 && at + length <= n;
    for (int k = 1; valid && k < length; ++k)
    {
        valid = IsContinuation(p[at + k]);
        // Each byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
        c = (c << 6) | (p[at + k] & 0x3F);
    }
    // The minimum catches overlong forms: E0 80 AF decodes to 0x2F, below 0x800.
    valid = valid && c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    // After a failure only the first byte is skipped, so the next one gets its own chance: E4 41
    // reads as U+FFFD and then "A".
    at += valid ? length : 1;
    return valid ? c : Replacement;
}

bool IsValid(std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        size_t from = i;
        // A real U+FFFD takes three bytes; the replacement of a bad byte takes one.
        if (Next(text, i) == Replacement && i == from + 1)
            return false;
    }
    return true;
}

std::u32string Decode(std::string_view text)
{
    std::u32string out;
    // No text has more code points than bytes, so this never grows.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        out.push_back(Next(text, i));
    return out;
}

void Append(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = Replacement;
    if (c < 0x80)
    {
        out.push_back(static_cast<char>(c));
    }
    else if (c < 0x800)
    {
        // U+00E9 splits into 3 and 0x29, giving C3 A9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Encode(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        Append(out, c);
    return out;
}

} // namespace Engine::Utf8
