#include "engine/core/JsonWriter.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace Engine
{
namespace
{

/// Length of the valid UTF-8 sequence that starts at `s[i]` (a byte of 0x80 or more), or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view s, size_t i)
{
    auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    auto cont = [&](size_t k) { return (byte(k) & 0xC0u) == 0x80u; };
    unsigned c = byte(i);
    if (c >= 0xC2 && c <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF)
    {
        unsigned c1 = byte(i + 1);
        unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
        unsigned hi = c == 0xED ? 0x9F : 0xBF; // no UTF-16 surrogates
        return c1 >= lo && c1 <= hi && cont(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4)
    {
        unsigned c1 = byte(i + 1);
        unsigned lo = c == 0xF0 ? 0x90 : 0x80;
        unsigned hi = c == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        return c1 >= lo && c1 <= hi && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

/// The shortest text that reads back to the same finite number; negative zero is "-0.0", since "-0" would be
/// read as the integer 0.
template <typename T> std::string_view Shortest(char (&buffer)[32], T value)
{
    if (value == 0 && std::signbit(value))
        return "-0.0";
    return {buffer, static_cast<size_t>(fmt::format_to_n(buffer, sizeof buffer, "{}", value).out - buffer)};
}

} // namespace

void JsonWriter::Grow(size_t n)
{
    size_t capacity = std::max(_buffer.size() * 2, _size + n);
    _buffer.resize(std::max<size_t>(capacity, 256));
}

void JsonWriter::Append(std::string_view s)
{
    std::memcpy(Room(s.size()), s.data(), s.size());
    _size += s.size();
}

JsonWriter& JsonWriter::Scalar(std::string_view text)
{
    Separate();
    Append(text);
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value)
{
    char buffer[24];
    return Scalar({buffer, static_cast<size_t>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer)});
}

JsonWriter& JsonWriter::Float(float value)
{
    if (!std::isfinite(value))
        return Null();
    // Readers parse numbers as doubles first, and for a very few floats (±7.038531e-26) the shortest text then
    // rounds to a neighbour; those get 9 significant digits, which reach every float through a double
    // (checked over all finite floats).
    char buffer[32];
    std::string_view text = Shortest(buffer, value);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (static_cast<float>(back) != value)
        text = {buffer, static_cast<size_t>(fmt::format_to_n(buffer, sizeof buffer, "{:.9g}", value).out - buffer)};
    return Scalar(text);
}

JsonWriter& JsonWriter::Double(double value)
{
    if (!std::isfinite(value))
        return Null();
    char buffer[32];
    return Scalar(Shortest(buffer, value));
}

std::string JsonWriter::Take()
{
    _buffer.resize(_size);
    std::string text = std::move(_buffer);
    _buffer.clear();
    Clear();
    return text;
}

void JsonWriter::Clear()
{
    _size = 0;
    _needComma = false;
    _depth = 0;
    _afterKey = false;
}

void JsonWriter::NewLine()
{
    if (_afterKey)
    {
        _afterKey = false;
        return;
    }
    if (_depth <= 0 && _size == 0)
        return; // the top-level value starts the text
    const size_t spaces = static_cast<size_t>(_depth) * static_cast<size_t>(_indent);
    char* out = Room(spaces + 1);
    out[0] = '\n';
    std::memset(out + 1, ' ', spaces);
    _size += spaces + 1;
}

void JsonWriter::QuotedRest(std::string_view value, size_t i)
{
    static constexpr char hex[] = "0123456789abcdef";
    const size_t n = value.size();
    while (i < n)
    {
        auto c = static_cast<unsigned char>(value[i]);
        if (PlainBytes[c])
        {
            Put(value[i++]);
            continue;
        }
        if (c >= 0x80)
        {
            size_t len = Utf8SequenceLength(value, i);
            Append(len == 0 ? std::string_view("\xEF\xBF\xBD") : value.substr(i, len));
            i += len == 0 ? 1 : len;
            continue;
        }
        switch (c)
        {
        case '"':
            Append("\\\"");
            break;
        case '\\':
            Append("\\\\");
            break;
        case '\n':
            Append("\\n");
            break;
        case '\r':
            Append("\\r");
            break;
        case '\t':
            Append("\\t");
            break;
        case '\b':
            Append("\\b");
            break;
        case '\f':
            Append("\\f");
            break;
        default:
        {
            char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            Append({u, 6});
            break;
        }
        }
        ++i;
    }
}

} // namespace Engine
