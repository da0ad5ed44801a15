/*
 * Reads typed fields out of parsed JSON objects and logs each problem with the asset's kind and
 * source in front. LoadObject comes first and needs no reader, as it yields the document the
 * fields are then read from. The field readers share one pattern: an absent key gives the fallback
 * silently, a wrong type is logged and gives the fallback too, so loading goes on after a mistake.
 */
#include "engine/anim/AssetReader.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace Engine
{

namespace
{
// With key "speed" and where "state Walk" this gives 'speed' of state Walk; an empty where leaves
// just the quoted key.
std::string Place(std::string_view where, std::string_view key)
{
    return where.empty() ? fmt::format("'{}'", key) : fmt::format("'{}' of {}", key, where);
}
} // namespace

void AssetReader::Error(std::string_view problem) const
{
    Log::Error("{} \"{}\": {}", _kind, _source, problem);
}

// An absolute reference ignores the folder, and without a folder a relative one is returned
// unchanged.
std::filesystem::path AssetReader::Resolve(std::string_view reference) const
{
    std::filesystem::path p{std::string(reference)};
    return p.is_absolute() || _folder.empty() ? p : _folder / p;
}

double AssetReader::Number(const nlohmann::json& object, std::string_view key, double fallback,
                           std::string_view where) const
{
    // On a JSON value that is not an object, find returns end(), so this gives the fallback
    // without a report.
    auto it = object.find(key);
    if (it == object.end())
        return fallback;
    // Integers pass this test as well and are converted to double below.
    if (!it->is_number())
    {
        Error(Place(where, key) + " must be a number");
        return fallback;
    }
    return it->get<double>();
}

bool AssetReader::Flag(const nlohmann::json& object, std::string_view key, bool fallback, std::string_view where) const
{
    auto it = object.find(key);
    if (it == object.end())
        return fallback;
    // The numbers 0 and 1 are not accepted as flags.
    if (!it->is_boolean())
    {
        Error(Place(where, key) + " must be true or false");
        return fallback;
    }
    return it->get<bool>();
}

std::string AssetReader::Text(const nlohmann::json& object, std::string_view key, std::string_view fallback,
                              std::string_view where) const
{
    auto it = object.find(key);
    if (it == object.end())
        return std::string(fallback);
    if (!it->is_string())
    {
        Error(Place(where, key) + " must be a text");
        return std::string(fallback);
    }
    return it->get<std::string>();
}

const nlohmann::json* AssetReader::Array(const nlohmann::json& object, std::string_view key,
                                         std::string_view where) const
{
    auto it = object.find(key);
    if (it == object.end())
        return nullptr;
    if (!it->is_array())
    {
        Error(Place(where, key) + " must be a list");
        return nullptr;
    }
    // Points into the caller's document, so it is good only while that document lives unchanged.
    return &*it;
}

std::optional<nlohmann::json> AssetReader::LoadObject(std::string_view kind, const std::filesystem::path& file)
{
    // The error_code overload keeps a failed file query from throwing; a folder or an unreadable
    // path is reported as missing too.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
    {
        Log::Error("{} \"{}\": the file is missing", kind, file.string());
        return std::nullopt;
    }
    auto json = Json::Load(file); // logs a broken document itself
    if (!json)
        return std::nullopt;
    if (!json->is_object())
    {
        Log::Error("{} \"{}\": not a JSON object", kind, file.string());
        return std::nullopt;
    }
    return json;
}

} // namespace Engine
