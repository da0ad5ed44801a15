#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace Engine
{

/// Grapheme clusters, ICU's extended grapheme clusters: what a reader takes for one character (a letter with
/// its combining marks, an emoji with a skin tone, a family joined by zero-width joiners, a flag of two
/// regional indicators, a Hangul syllable of jamo). Text is counted, typed, revealed and cut by them: a caret
/// or a cut between two code points of one cluster would show half a character.
class Graphemes
{
public:
    /// The code point index where each cluster begins, in increasing order; empty for empty text. The text's
    /// length ends the last cluster.
    static std::vector<std::size_t> Starts(std::u32string_view text);
    /// The byte offset where each cluster of a UTF-8 text begins, in increasing order. A byte that begins no
    /// well-formed sequence is a cluster of its own.
    static std::vector<std::size_t> Starts(std::string_view utf8);
    /// How many clusters a UTF-8 text holds.
    static std::size_t Count(std::string_view utf8);
    /// The greatest cluster start at or before `position`, or 0: where a caret or cut at `position` goes.
    /// `starts` is what Starts returned.
    static std::size_t Floor(const std::vector<std::size_t>& starts, std::size_t position);
};

} // namespace Engine
