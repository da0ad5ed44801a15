#include "engine/text/Graphemes.h"

#include "engine/text/Utf16Text.h"
#include "engine/text/Utf8.h"

#include <algorithm>

namespace Engine
{

namespace
{
// Cluster starts from ICU; without ICU every code point is a cluster of its own. `next(i)` steps past the code
// point at position i, `size` is the text's length in positions.
template <typename Text, typename Next> std::vector<std::size_t> StartsOf(Text text, std::size_t size, Next next)
{
    std::vector<std::size_t> starts;
    if (size == 0)
        return starts;
    starts.reserve(size);
    starts.push_back(0);
    if (icu::BreakIterator* iterator = Utf16Text::ClusterIterator())
    {
        Utf16Text(text).ForEachBoundary(*iterator,
                                        [&](std::size_t b)
                                        {
                                            if (b < size && b > starts.back())
                                                starts.push_back(b);
                                        });
        return starts;
    }
    for (std::size_t i = next(0); i < size; i = next(i))
        starts.push_back(i);
    return starts;
}
} // namespace

std::vector<std::size_t> Graphemes::Starts(std::u32string_view text)
{
    return StartsOf(text, text.size(), [](std::size_t i) { return i + 1; });
}

std::vector<std::size_t> Graphemes::Starts(std::string_view utf8)
{
    return StartsOf(utf8, utf8.size(),
                    [utf8](std::size_t i)
                    {
                        Utf8::Next(utf8, i);
                        return i;
                    });
}

std::size_t Graphemes::Count(std::string_view utf8)
{
    return Starts(utf8).size();
}

std::size_t Graphemes::Floor(const std::vector<std::size_t>& starts, std::size_t position)
{
    auto it = std::upper_bound(starts.begin(), starts.end(), position);
    return it == starts.begin() ? 0 : *(it - 1);
}

} // namespace Engine
