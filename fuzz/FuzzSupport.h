#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

/// What every fuzz target shares: a quiet log, a folder of its own for the files it writes, and the way a
/// target reports a broken promise (a record that does not read back as it was written).
namespace Fuzz
{

/// Called at the start of every input; sets things up the first time: the log goes nowhere and the data
/// folder is <work>/data.
void Start();

/// The target's own folder, on a RAM disk when there is one, removed when the run ends.
const std::filesystem::path& WorkFolder();

/// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

/// Removes the files a loader kept aside in `folder` (their names have the file's name and a "." after it),
/// so that a long run does not fill the folder; the file itself and its previous version stay.
void RemoveKeptAside(const std::filesystem::path& folder, std::string_view fileName);

/// Prints what went wrong and aborts, which libFuzzer reports as a failing input.
[[noreturn]] void Fail(std::string_view what, std::string_view detail);

} // namespace Fuzz
