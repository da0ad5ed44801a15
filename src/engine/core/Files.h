#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

/// The persistent data folder: where progress, preferences and value files are kept.
/// Chosen, first match wins, by Set (the "--data-dir" flag), the environment variable OSKELLE_DATA_DIR,
/// $XDG_DATA_HOME/oskelle, or ~/.local/share/oskelle. Created on first use.
class DataFolder
{
public:
    static const std::filesystem::path& Path();
    static void Set(const std::filesystem::path& folder);
    /// The full path of a file directly in the data folder.
    static std::filesystem::path File(std::string_view name) { return Path() / std::filesystem::path(name); }
    /// Forgets the chosen folder so the next Path() resolves it again.
    static void Reset();
};

/// Whole-file reading and writing. Every write replaces the file atomically: the bytes go to a temporary
/// file in the same folder, are flushed to disk and renamed over the old file, and the folder is flushed.
/// The replaced version is kept beside the file (PreviousVersion), so a reader that finds the newest
/// version unreadable can go on from the one before.
class Files
{
public:
    /// The whole file, or none when it is missing or cannot be read (the latter is logged).
    static std::optional<std::string> ReadText(const std::filesystem::path& file);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file);

    /// Reads the file and, when it is missing or `valid` rejects it, falls back to its previous version
    /// with a warning. `fromPrevious` tells which one was returned.
    static std::optional<std::string> ReadTextOrPrevious(const std::filesystem::path& file,
                                                         const std::function<bool(std::string_view)>& valid,
                                                         bool* fromPrevious = nullptr);

    /// Atomic replacement as described above; false when the file could not be written, in which case the old
    /// file is untouched. The reason is logged as an error, or handed to `error` for the caller to report.
    static bool WriteText(const std::filesystem::path& file, std::string_view text, std::string* error = nullptr);
    static bool WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                           std::string* error = nullptr);

    /// Where the version replaced by the last write is kept.
    static std::filesystem::path PreviousVersion(const std::filesystem::path& file);

    /// Moves a file that cannot be used out of the way under a distinct name ("<name>.<reason>-<time>"),
    /// so nothing is lost and a later write does not replace it. Returns the new path.
    static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file,
                                                          std::string_view reason = "corrupt");

    /// Removes the file and its previous version; true when neither remains.
    static bool Remove(const std::filesystem::path& file);

    /// Test hook: called during a write after half of the bytes reached the temporary file.
    static void SetMidWriteHookForTests(std::function<void()> hook);
};

} // namespace Engine
