#pragma once

#include "engine/input/Input.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

/// Every input event of a run with the frame it took effect in, as the input subsystem records and replays
/// it. The file is text, a header line and then one event a line, frames in order:
///
///     oskelle input recording 1
///     12 touch-down 1 640 360      # frame, event, finger, screen pixels from the lower-left corner
///     13 touch-up 1 640 360
///     40 key-down Space            # keys by KeyCodeFromName
///     41 mouse-down 0 100.5 20     # mouse buttons: 0 primary, 1 secondary, 2 middle
///     55 text "a b"                # typed text as a JSON string
///
/// Numbers are written in their shortest exact form, so a replay feeds the game the very same values.
class InputRecording
{
public:
    struct Entry
    {
        /// World time's frame count at the start of the frame the event went in.
        long long frame = 0;
        InputEvent event;
        bool operator==(const Entry& o) const;
    };

    std::vector<Entry> entries;

    /// The recording as file text.
    std::string ToText() const;
    /// None, logged with `source` and the line, when the text is not a recording or a line is wrong.
    static std::optional<InputRecording> Parse(std::string_view text, std::string_view source);
    /// None, logged, when the file cannot be read or parsed.
    static std::optional<InputRecording> Load(const std::filesystem::path& file);
    /// Replaces the file atomically; false, logged, when it cannot be written.
    bool Save(const std::filesystem::path& file) const;
};

} // namespace Engine
