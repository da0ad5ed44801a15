#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Engine
{

/// A streaming writer of JSON text, values appended in the order they are given: compact (no white space) by
/// default, or indented (each member and element on a line of its own, `indent` spaces a level, ": " after
/// keys, empty objects and arrays as "{}" and "[]"). It writes into its own buffer, which keeps its capacity
/// across Clear(), so a file written again and again costs no allocation once the buffer has grown. The caller
/// keeps the calls well formed (a Key before every value inside an object, matching Begin/End); the writer only
/// places the commas and the white space.
class JsonWriter
{
public:
    JsonWriter() = default;
    explicit JsonWriter(size_t reserveBytes) { _buffer.resize(reserveBytes); }
    /// An indented writer with `indent` spaces a level; 0 writes compactly.
    static JsonWriter Indented(int indent = 4)
    {
        JsonWriter w;
        w._indent = indent > 0 ? indent : 0;
        return w;
    }

    JsonWriter& BeginObject() { return Open('{'); }
    JsonWriter& EndObject() { return Close('}'); }
    JsonWriter& BeginArray() { return Open('['); }
    JsonWriter& EndArray() { return Close(']'); }

    /// The name of the next member of the current object.
    JsonWriter& Key(std::string_view key)
    {
        Separate();
        Quoted(key);
        Put(':');
        if (_indent)
        {
            Put(' ');
            _afterKey = true;
        }
        _needComma = false;
        return *this;
    }

    /// A string value. Control characters, quotes and backslashes are escaped; bytes that are not valid
    /// UTF-8 are written as U+FFFD, so every readback of the text succeeds.
    JsonWriter& String(std::string_view value)
    {
        Separate();
        Quoted(value);
        _needComma = true;
        return *this;
    }
    JsonWriter& Bool(bool value) { return Scalar(value ? "true" : "false"); }
    JsonWriter& Int(std::int64_t value);
    /// The shortest decimal that reads back to the same 32-bit float; NaN and infinities, which JSON cannot
    /// hold, are written as null.
    JsonWriter& Float(float value);
    /// The same for a 64-bit double.
    JsonWriter& Double(double value);
    JsonWriter& Null() { return Scalar("null"); }

    /// The text so far; valid until the next call that writes.
    std::string_view Text() const { return {_buffer.data(), _size}; }
    /// Hands the text over and leaves the writer empty.
    std::string Take();
    /// Empties the text, keeping the buffer's capacity.
    void Clear();

private:
    void Separate()
    {
        if (_needComma)
            Put(',');
        if (_indent)
            NewLine();
    }
    /// Indented form: the line break and indentation before a member or element (none right after a key).
    void NewLine();
    /// Makes room for `n` more bytes.
    char* Room(size_t n)
    {
        if (_buffer.size() - _size < n)
            Grow(n);
        return _buffer.data() + _size;
    }
    void Grow(size_t n);
    /// A value written as it is.
    JsonWriter& Scalar(std::string_view text);
    void Put(char c) { *Room(1) = c, ++_size; }
    void Append(std::string_view s);
    JsonWriter& Open(char c)
    {
        Separate();
        Put(c);
        ++_depth;
        _needComma = false;
        return *this;
    }
    JsonWriter& Close(char c)
    {
        --_depth;
        if (_indent && _needComma)
            NewLine(); // a container with members ends on a line of its own
        Put(c);
        _needComma = true;
        return *this;
    }

    /// Which bytes a JSON string holds as they are: not control characters, quotes, backslashes or non-ASCII.
    static constexpr auto PlainBytes = []
    {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c)
            plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
        return plain;
    }();

    /// The quoted text; the usual case, nothing to escape, in one copy.
    void Quoted(std::string_view s)
    {
        size_t plain = 0;
        while (plain < s.size() && PlainBytes[static_cast<unsigned char>(s[plain])])
            ++plain;
        char* out = Room(s.size() + 2);
        out[0] = '"';
        std::memcpy(out + 1, s.data(), plain);
        _size += plain + 1;
        if (plain < s.size())
            QuotedRest(s, plain);
        Put('"');
    }
    /// Escapes the text from `from` on.
    void QuotedRest(std::string_view s, size_t from);

    std::string _buffer; // its size is the capacity; the text is the first _size bytes
    size_t _size = 0;
    bool _needComma = false;
    /// Spaces a level of the indented form; 0 for compact text.
    int _indent = 0;
    int _depth = 0;
    bool _afterKey = false;
};

} // namespace Engine
