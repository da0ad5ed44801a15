#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8
{

/// The code points of a UTF-8 text. Every byte that does not begin a well-formed sequence (stray continuation
/// bytes, overlong forms, surrogates, values past U+10FFFF, cut-off sequences) becomes one U+FFFD.
std::u32string Decode(std::string_view text);

/// The code point at byte `at` (below text.size()), moving `at` past it; a byte that begins no well-formed
/// sequence reads as U+FFFD and moves `at` by one, as in Decode.
char32_t Next(std::string_view text, std::size_t& at);

/// Whether every byte of the text belongs to a well-formed sequence.
bool IsValid(std::string_view text);

/// Appends the UTF-8 form of one code point; a value that is no code point is written as U+FFFD.
void Append(std::string& out, char32_t c);

std::string Encode(std::u32string_view text);

} // namespace Engine::Utf8
