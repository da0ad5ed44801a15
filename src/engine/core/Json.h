#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Json
{

/// Bounds that make a hostile or broken document an error instead of a stack overflow or an exhausted heap.
struct Limits
{
    size_t maxBytes = 64u << 20;
    int maxDepth = 128;
};

/// Parses a whole JSON document; "//" and "/* */" comments are allowed. None on any error, with the
/// reason in `error` ("line 3, column 7: ..." where the parser knows it).
std::optional<nlohmann::json> Parse(std::string_view text, std::string* error = nullptr, const Limits& limits = {});

/// Parse, logging an error that names `source` when the text is not a valid document.
std::optional<nlohmann::json> ParseOrLog(std::string_view text, std::string_view source, const Limits& limits = {});

/// Reads and parses a whole file; a missing file is none without a message, a broken one is logged.
std::optional<nlohmann::json> Load(const std::filesystem::path& file, const Limits& limits = {});

} // namespace Engine::Json
