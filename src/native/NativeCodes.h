#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Oskelle
{

/// A rewarded-coin request: placement, count, text and type joined by ";".
struct CoinRequest
{
    std::string placementId;
    int count = 0;
    std::string text;
    int type = 0;

    std::string Code() const;
    /// The placement is everything before the first ";", the count the next field, the type the last
    /// field and the text all between, so a text with ";" in it survives. None, logged, when the code has
    /// fewer than four fields or a count or type that is not a decimal integer.
    static std::optional<CoinRequest> Parse(std::string_view code);
};

/// The answer to a coin request: placement ";" result; rewarded when the result is "yes".
struct CoinAnswer
{
    std::string placementId;
    std::string result;

    bool IsRewarded() const { return result == "yes"; }
    std::string Code() const { return placementId + ";" + result; }
    /// Splits at the first ";". A code without one is logged and read as that placement, not rewarded.
    static CoinAnswer Parse(std::string_view code);
};

/// An analytics event: its name, then for each field ":" name "," value
/// (level_start:level_id,2:level_duration,0).
struct AnalyticsEvent
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> fields;

    AnalyticsEvent& Add(std::string_view field, std::string_view value);
    std::string Code() const;
    /// Splits at ":" and each field at its first ","; a field without "," has an empty value.
    static AnalyticsEvent Parse(std::string_view code);
};

/// Shared content: product title, chapter title, picture path and web address joined by "|".
struct SharedContent
{
    std::string title;
    std::string text;
    std::string picturePath;
    std::string address;

    std::string Code() const;
    /// Splits at the first three "|"; missing fields stay empty and are logged as a warning.
    static SharedContent Parse(std::string_view code);
};

} // namespace Oskelle
