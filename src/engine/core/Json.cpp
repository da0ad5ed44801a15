#include "engine/core/Json.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

namespace Engine::Json
{
namespace
{

struct TooDeep
{
};

} // namespace

std::optional<nlohmann::json> Parse(std::string_view text, std::string* error, const Limits& limits)
{
    if (text.size() > limits.maxBytes)
    {
        if (error)
            *error = fmt::format("the document is {} bytes, more than the limit of {}", text.size(), limits.maxBytes);
        return std::nullopt;
    }
    const int maxDepth = limits.maxDepth;
    auto guard = [maxDepth](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > maxDepth)
            throw TooDeep{};
        return true;
    };
    try
    {
        return nlohmann::json::parse(text.begin(), text.end(), guard, true, true);
    }
    catch (const TooDeep&)
    {
        if (error)
            *error = fmt::format("nesting deeper than {} levels", maxDepth);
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
    auto text = Files::ReadText(file);
    if (!text)
        return std::nullopt;
    return ParseOrLog(*text, file.string(), limits);
}

} // namespace Engine::Json
