#pragma once

#include <string>
#include <string_view>

namespace Engine
{

/// Text as a quoted string of Graphviz's DOT language, for the tools that draw graphs: quotes and
/// backslashes are escaped (so none turns into one of DOT's label escapes) and line breaks become "\n".
inline std::string DotQuote(std::string_view s)
{
    std::string out = "\"";
    for (char c : s)
    {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        if (c == '\n')
            out.append("\\n");
        else
            out.push_back(c);
    }
    out.push_back('"');
    return out;
}

} // namespace Engine
