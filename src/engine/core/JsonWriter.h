#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine
{

/// A streaming writer of compact JSON text: no white space, values appended in the order they are given.
/// It writes into its own buffer, which keeps its capacity across Clear(), so a file written again and again
/// costs no allocation once the buffer has grown. The caller keeps the calls well formed (a Key before every
/// value inside an object, matching Begin/End); the writer only places the commas.
class JsonWriter
{
public:
    JsonWriter() = default;
    explicit JsonWriter(size_t reserveBytes) { _out.reserve(reserveBytes); }

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    /// The name of the next member of the current object.
    JsonWriter& Key(std::string_view key);

    /// A string value. Control characters, quotes and backslashes are escaped; bytes that are not valid
    /// UTF-8 are written as U+FFFD, so every readback of the text succeeds.
    JsonWriter& String(std::string_view value);
    JsonWriter& Bool(bool value);
    JsonWriter& Int(std::int64_t value);
    /// The shortest decimal that reads back to the same 32-bit float; NaN and infinities, which JSON cannot
    /// hold, are written as null.
    JsonWriter& Float(float value);
    /// The same for a 64-bit double.
    JsonWriter& Double(double value);
    JsonWriter& Null();

    const std::string& Text() const { return _out; }
    /// Hands the text over and leaves the writer empty.
    std::string Take();
    /// Empties the text, keeping the buffer's capacity.
    void Clear();

    /// Appends `value` to `out` as a quoted JSON string (the escaping of String()).
    static void AppendQuoted(std::string& out, std::string_view value);

private:
    void Separate()
    {
        if (_needComma)
            _out.push_back(',');
    }

    std::string _out;
    bool _needComma = false;
};

} // namespace Engine
