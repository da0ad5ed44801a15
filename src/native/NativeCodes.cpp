/*
 * Packs the records exchanged with the native layer into single strings and reads them back. Code
 * joins the fields with separators and escapes nothing, so Parse relies on where a separator
 * stands, and each type has its own rule for extra ones. A malformed coin request gives no value;
 * the other Parse methods fill a record as far as the text allows.
 */
#include "native/NativeCodes.h"

#include "engine/core/Log.h"

#include <charconv>

namespace Oskelle
{
namespace
{

// from_chars stops at the first character that does not fit, so the end check turns "12a" away;
// overflow comes back as an error. A leading space or "+" is refused too.
std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::string CoinRequest::Code() const
{
    return placementId + ";" + std::to_string(count) + ";" + text + ";" + std::to_string(type);
}

std::optional<CoinRequest> CoinRequest::Parse(std::string_view code)
{
    // For "p;5;a;b;1" the separators used are at 1, 3 and 7, which gives placement "p", count 5,
    // text "a;b" and type 1.
    size_t first = code.find(';');
    size_t second = first == std::string_view::npos ? first : code.find(';', first + 1);
    size_t last = code.rfind(';');
    // Equal positions mean only two separators, as in "p;5;1", so no text field exists.
    if (second == std::string_view::npos || last == second)
    {
        Engine::Log::Warning("Malformed coin request '{}'", code);
        return std::nullopt;
    }
    auto count = ParseInt(code.substr(first + 1, second - first - 1));
    auto type = ParseInt(code.substr(last + 1));
    if (!count || !type)
    {
        Engine::Log::Warning("Malformed coin request '{}'", code);
        return std::nullopt;
    }
    return CoinRequest{.placementId = std::string(code.substr(0, first)),
                       .count = *count,
                       .text = std::string(code.substr(second + 1, last - second - 1)),
                       .type = *type};
}

CoinAnswer CoinAnswer::Parse(std::string_view code)
{
    size_t split = code.find(';');
    if (split == std::string_view::npos)
    {
        Engine::Log::Warning("Malformed coin answer '{}'", code);
        return CoinAnswer{.placementId = std::string(code)};
    }
    return CoinAnswer{.placementId = std::string(code.substr(0, split)), .result = std::string(code.substr(split + 1))};
}

AnalyticsEvent& AnalyticsEvent::Add(std::string_view field, std::string_view value)
{
    fields.emplace_back(field, value);
    return *this;
}

std::string AnalyticsEvent::Code() const
{
    std::string code = name;
    for (const auto& [field, value] : fields)
        code += ":" + field + "," + value;
    return code;
}

AnalyticsEvent AnalyticsEvent::Parse(std::string_view code)
{
    AnalyticsEvent event;
    size_t end = code.find(':');
    // Without ":" the end is npos: the whole code becomes the name and the loop is skipped.
    event.name = code.substr(0, end);
    while (end != std::string_view::npos)
    {
        size_t start = end + 1;
        end = code.find(':', start);
        // For the last field end is npos, and substr cuts the oversized length to what remains.
        std::string_view field = code.substr(start, end - start);
        size_t comma = field.find(',');
        if (comma == std::string_view::npos)
            event.fields.emplace_back(field, "");
        else
            event.fields.emplace_back(field.substr(0, comma), field.substr(comma + 1));
    }
    return event;
}

std::string SharedContent::Code() const
{
    return title + "|" + text + "|" + picturePath + "|" + address;
}

SharedContent SharedContent::Parse(std::string_view code)
{
    SharedContent content;
    std::string* parts[] = {&content.title, &content.text, &content.picturePath, &content.address};
    size_t start = 0;
    int found = 0;
    while (found < 4)
    {
        // The fourth field is not searched, so a "|" inside the address survives. "a|b" fills
        // title and text and leaves found at 2.
        size_t end = found < 3 ? code.find('|', start) : std::string_view::npos;
        *parts[found++] = code.substr(start, end - start); // the last field runs to the end of the code
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    if (found < 4)
        Engine::Log::Warning("Shared content '{}' has {} fields, expected 4", code, found);
    return content;
}

} // namespace Oskelle
