#include "engine/core/Json.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

namespace Engine::Json
{
namespace
{

/// The deepest nesting of arrays and objects in the text, stopping as soon as it passes `limit`. Brackets
/// inside strings and comments do not count. One pass over the text: the parser's own callback, which could
/// do this, makes the library rescan the enclosing array at the end of every value (quadratic time).
int NestingDepth(std::string_view text, int limit)
{
    int depth = 0, deepest = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
    {
        char c = text[i];
        switch (c)
        {
        case '[':
        case '{':
            if (++depth > deepest)
            {
                deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
            break;
        case ']':
        case '}':
            --depth;
            break;
        case '"':
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            break;
        case '/':
            if (i + 1 < n && text[i + 1] == '/')
            {
                size_t end = text.find('\n', i + 2);
                i = end == std::string_view::npos ? n : end;
            }
            else if (i + 1 < n && text[i + 1] == '*')
            {
                size_t end = text.find("*/", i + 2);
                i = end == std::string_view::npos ? n : end + 1;
            }
            break;
        default:
            break;
        }
    }
    return deepest;
}

} // namespace

std::optional<nlohmann::json> Parse(std::string_view text, std::string* error, const Limits& limits)
{
    if (text.size() > limits.maxBytes)
    {
        if (error)
            *error = fmt::format("the document is {} bytes, more than the limit of {}", text.size(), limits.maxBytes);
        return std::nullopt;
    }
    if (NestingDepth(text, limits.maxDepth) > limits.maxDepth)
    {
        if (error)
            *error = fmt::format("nesting deeper than {} levels", limits.maxDepth);
        return std::nullopt;
    }
    try
    {
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
    }
    catch (const nlohmann::json::exception& e)
    {
        if (error)
            *error = e.what();
    }
    return std::nullopt;
}

std::optional<nlohmann::json> ParseOrLog(std::string_view text, std::string_view source, const Limits& limits)
{
    std::string error;
    auto doc = Parse(text, &error, limits);
    if (!doc)
        Log::Error("{} is not a valid JSON document: {}", source, error);
    return doc;
}

std::optional<nlohmann::json> Load(const std::filesystem::path& file, const Limits& limits)
{
    auto text = Files::ReadText(file, nullptr, limits.maxBytes);
    if (!text)
        return std::nullopt;
    return ParseOrLog(*text, file.string(), limits);
}

} // namespace Engine::Json
