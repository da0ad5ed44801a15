#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Engine
{

/// Reads the fields of a hand-written animation asset (clip, controller, timeline), reporting every problem as
/// an error that names the asset kind and its source: `Animation clip "walk.json": ...`. A field of the wrong
/// type is reported and read as its fallback; nothing here throws.
class AssetReader
{
public:
    AssetReader(std::string_view kind, std::string source, std::filesystem::path folder = {})
        : _kind(kind), _source(std::move(source)), _folder(std::move(folder))
    {
    }

    void Error(std::string_view problem) const;
    const std::string& source() const { return _source; }
    /// The folder relative references in this asset are resolved against.
    const std::filesystem::path& folder() const { return _folder; }
    std::filesystem::path Resolve(std::string_view reference) const;

    /// The member `key` of `object` when present; a present member of the wrong type is reported.
    double Number(const nlohmann::json& object, std::string_view key, double fallback, std::string_view where) const;
    bool Flag(const nlohmann::json& object, std::string_view key, bool fallback, std::string_view where) const;
    std::string Text(const nlohmann::json& object, std::string_view key, std::string_view fallback,
                     std::string_view where) const;
    /// The array member `key`, or none (absent is silent, another type is reported).
    const nlohmann::json* Array(const nlohmann::json& object, std::string_view key, std::string_view where) const;

    /// Reads and parses an asset file; none (reported) when it is missing or not a JSON object.
    static std::optional<nlohmann::json> LoadObject(std::string_view kind, const std::filesystem::path& file);

private:
    std::string _kind;
    std::string _source;
    std::filesystem::path _folder;
};

/// The value that a name stands for in a table of (name, value) pairs, or none.
template <typename E, size_t N>
std::optional<E> FindChoice(const std::pair<std::string_view, E> (&choices)[N], std::string_view name)
{
    for (const auto& [text, value] : choices)
        if (text == name)
            return value;
    return std::nullopt;
}

} // namespace Engine
