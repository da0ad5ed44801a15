#pragma once

#include "engine/core/TextPieces.h"

#include <cstddef>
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
/// version unreadable can go on from the one before. The disk is reached through FileCalls.
class Files
{
public:
    /// The readers refuse larger files unless the caller allows more.
    static constexpr std::size_t DefaultMaxBytes = std::size_t(64) << 20;

    /// Why a read gave nothing: the file is missing, or `reason` says why it cannot be read ("Permission
    /// denied", "it is not a regular file", "it is 1073741824 bytes, more than the limit of 67108864").
    struct ReadProblem
    {
        bool missing = false;
        std::string reason;
    };

    /// The whole file, or none: silently when it is missing, logged ("cannot read <file>: <reason>") when it
    /// cannot be read, is not a regular file (a folder, a pipe or a device, which are never read from, so
    /// nothing waits on them) or is larger than `maxBytes` (known before anything is read).
    static std::optional<std::string> ReadText(const std::filesystem::path& file, ReadProblem* problem = nullptr,
                                               std::size_t maxBytes = DefaultMaxBytes);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file,
                                                              ReadProblem* problem = nullptr,
                                                              std::size_t maxBytes = DefaultMaxBytes);

    /// What ReadRecord found.
    struct Record
    {
        enum class From
        {
            /// No file; its previous version is not consulted.
            Missing,
            /// The file itself.
            File,
            /// The file was unusable and its previous version is used.
            Previous,
            /// Neither the file nor its previous version is usable.
            Nothing,
        };
        From from = From::Missing;
        /// The text that was read (File, Previous).
        std::string text;
        /// Why the file was not used (Previous, Nothing).
        std::string problem;
        /// Where the unusable file was moved (Previous, Nothing); none when it could not be moved, in which
        /// case writes to the file are refused for the rest of the run.
        std::optional<std::filesystem::path> keptAs;
    };
    /// Reads a record file that the program rewrites whole (level data, values, preferences). `check` tells
    /// whether a text is a usable record and, when not, why. A file that cannot be read or that `check`
    /// rejects is damage: it is kept aside (KeepAside), so that no later write replaces it or turns it into
    /// the previous version, and the previous version is tried in its place. The caller logs the outcome.
    static Record ReadRecord(const std::filesystem::path& file,
                             const std::function<bool(std::string_view text, std::string& problem)>& check);

    /// Atomic replacement as described above; false when the file could not be written, in which case the old
    /// file is untouched. The reason is logged as an error, or handed to `error` for the caller to report.
    static bool WriteText(const std::filesystem::path& file, std::string_view text, std::string* error = nullptr);
    static bool WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                           std::string* error = nullptr);

    /// Hands the bytes to the file writer, a thread of its own that replaces the file as WriteText does, and
    /// returns at once: the caller never waits for the disk. At most one write of a file is in flight; bytes
    /// handed over while one is waiting replace the waiting ones, so the newest bytes always win. A failed
    /// write leaves the old file as it was, is logged (on the main thread, at the writer's next call from
    /// it) and is tried again with the newest bytes after a pause. Reading a file waits for its write.
    /// Main thread.
    static void WriteTextInBackground(const std::filesystem::path& file, std::string text);
    /// The same for a text in pieces, which the writer joins on its own thread: the caller's part costs no
    /// copy of the bytes, however large the file.
    static void WriteTextInBackground(const std::filesystem::path& file, TextPieces text);
    /// Waits until every write handed over so far has been tried, and logs what failed. Called on pause, focus
    /// loss, scene load and quit, so what the player did is on disk before the game may be stopped.
    static void FlushBackgroundWrites();
    /// Logs what the file writer has to say; the world calls it once a frame. Main thread.
    static void ReportBackgroundWrites();

    /// Where the version replaced by the last write is kept.
    static std::filesystem::path PreviousVersion(const std::filesystem::path& file);

    /// Moves a file that cannot be used out of the way under a distinct name ("<name>.<reason>-<time>"),
    /// so nothing is lost and a later write does not replace it. Returns the new path. When it cannot be
    /// moved, every later write to `file` in this run is refused (and logged), so it is never replaced.
    static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file,
                                                          std::string_view reason = "corrupt");

    /// Removes the file and its previous version; true when neither remains.
    static bool Remove(const std::filesystem::path& file);

    /// Test hook: called during a write after half of the bytes reached the temporary file.
    static void SetMidWriteHookForTests(std::function<void()> hook);
};

} // namespace Engine
