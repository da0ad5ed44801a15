#include "engine/core/JsonWriter.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <iterator>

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

} // namespace

JsonWriter& JsonWriter::BeginObject()
{
    Separate();
    _out.push_back('{');
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    _out.push_back('}');
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::BeginArray()
{
    Separate();
    _out.push_back('[');
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    _out.push_back(']');
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key)
{
    Separate();
    AppendQuoted(_out, key);
    _out.push_back(':');
    _needComma = false;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value)
{
    Separate();
    AppendQuoted(_out, value);
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value)
{
    Separate();
    _out.append(value ? "true" : "false");
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value)
{
    Separate();
    fmt::format_to(std::back_inserter(_out), "{}", value);
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::Float(float value)
{
    if (!std::isfinite(value))
        return Null();
    Separate();
    // The shortest text that reads back to the same float. Readers parse numbers as doubles first, and for a
    // very few floats (±7.038531e-26) the shortest text then rounds to a neighbour; those get 9 significant
    // digits, which reach every float through a double (checked over all finite floats).
    char buffer[32];
    auto shortest = fmt::format_to_n(buffer, sizeof buffer, "{}", value);
    double back = 0;
    std::from_chars(buffer, shortest.out, back);
    if (value == 0 && std::signbit(value))
        _out.append("-0.0"); // "-0" would be read as the integer 0
    else if (static_cast<float>(back) == value)
        _out.append(buffer, shortest.out);
    else
        fmt::format_to(std::back_inserter(_out), "{:.9g}", value);
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::Double(double value)
{
    if (!std::isfinite(value))
        return Null();
    Separate();
    fmt::format_to(std::back_inserter(_out), "{}", value);
    _needComma = true;
    return *this;
}

JsonWriter& JsonWriter::Null()
{
    Separate();
    _out.append("null");
    _needComma = true;
    return *this;
}

std::string JsonWriter::Take()
{
    std::string text = std::move(_out);
    _out.clear();
    _needComma = false;
    return text;
}

void JsonWriter::Clear()
{
    _out.clear();
    _needComma = false;
}

void JsonWriter::AppendQuoted(std::string& out, std::string_view value)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    size_t i = 0;
    const size_t n = value.size();
    while (i < n)
    {
        // Copy the longest run of characters that need no escaping in one go.
        size_t run = i;
        while (run < n)
        {
            auto c = static_cast<unsigned char>(value[run]);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                break;
            ++run;
        }
        out.append(value.data() + i, run - i);
        i = run;
        if (i >= n)
            break;
        auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80)
        {
            size_t len = Utf8SequenceLength(value, i);
            if (len == 0)
            {
                out.append("\xEF\xBF\xBD");
                ++i;
            }
            else
            {
                out.append(value.data() + i, len);
                i += len;
            }
            continue;
        }
        switch (c)
        {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            out.append("\\u00");
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
            break;
        }
        ++i;
    }
    out.push_back('"');
}

} // namespace Engine
