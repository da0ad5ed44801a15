/*
 * Converts a list of input events to line-based text and back, and moves that text to and from
 * disk. Saving builds the whole text in memory and then writes it; loading reads the whole file
 * and hands it to the parser, which splits each line into words and checks them before adding an
 * entry. Both directions share one table of event names, so the writer and the parser agree on the
 * spelling. Parsing is all or nothing: the first wrong line is logged and discards the entries
 * read so far.
 */
#include "engine/input/InputRecording.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace Engine
{

namespace
{

// Parse compares the whole first line with this, so changing it makes every file saved earlier
// unreadable.
constexpr std::string_view Header = "oskelle input recording 1";

using T = InputEvent::Type;

struct Kind
{
    T type;
    std::string_view name;
};
// Needs a row for each InputEvent::Type, with a unique name free of spaces, because Words splits
// at them. A type without a row would be written as "?", which Parse rejects as an unknown event.
constexpr Kind Kinds[] = {
    {T::KeyDown, "key-down"},         {T::KeyUp, "key-up"},
    {T::MouseMove, "mouse-move"},     {T::MouseButtonDown, "mouse-down"},
    {T::MouseButtonUp, "mouse-up"},   {T::TouchDown, "touch-down"},
    {T::TouchMove, "touch-move"},     {T::TouchUp, "touch-up"},
    {T::TouchCancel, "touch-cancel"}, {T::Text, "text"},
};

std::string_view NameOf(T type)
{
    for (const Kind& k : Kinds)
        if (k.type == type)
            return k.name;
    return "?";
}

// Converts a word only if all of it is a number: "12x" stops at the x and gives none, as do an
// empty word and a value out of range for N.
template <typename N> std::optional<N> Read(std::string_view word)
{
    N value{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    // from_chars accepts "inf" and "nan" for floating-point types, so they are turned away here.
    if constexpr (std::is_floating_point_v<N>)
        if (!std::isfinite(value))
            return std::nullopt;
    return value;
}

/// The words of a line; the rest of the line after `text` is one word.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    while (!line.empty())
    {
        std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string_view::npos)
            break;
        line = line.substr(start);
        if (line.front() == '#')
            break;
        // The third word of a text event is a JSON string that may hold spaces or '#', so it must
        // not be split: `55 text "a b"` gives `55`, `text` and `"a b"`.
        if (words.size() == 2 && words[1] == "text")
        {
            std::size_t end = line.find_last_not_of(" \t\r");
            words.push_back(line.substr(0, end + 1));
            break;
        }
        std::size_t end = line.find_first_of(" \t\r");
        words.push_back(line.substr(0, end));
        line = end == std::string_view::npos ? std::string_view() : line.substr(end);
    }
    return words;
}

} // namespace

// Compares every event field, including those ToText leaves out for the type. A key event that
// carries a position therefore differs from its copy after a round trip through text.
bool InputRecording::Entry::operator==(const Entry& o) const
{
    const InputEvent &a = event, &b = o.event;
    return frame == o.frame && a.type == b.type && a.key == b.key && a.button == b.button && a.touchId == b.touchId &&
           a.position.x == b.position.x && a.position.y == b.position.y && a.text == b.text;
}

std::string InputRecording::ToText() const
{
    std::string out = std::string(Header) + "\n";
    for (const Entry& e : entries)
    {
        const InputEvent& v = e.event;
        out += fmt::format("{} {}", e.frame, NameOf(v.type));
        switch (v.type)
        {
        case T::KeyDown:
        case T::KeyUp:
            out += fmt::format(" {}", KeyCodeName(v.key));
            break;
        case T::MouseMove:
            out += fmt::format(" {} {}", v.position.x, v.position.y);
            break;
        case T::MouseButtonDown:
        case T::MouseButtonUp:
            out += fmt::format(" {} {} {}", v.button, v.position.x, v.position.y);
            break;
        case T::Text:
            // JSON escaping turns a line break in the typed text into \n, which keeps the event on
            // one line. The text must be valid UTF-8, as dump() throws otherwise.
            out += " " + nlohmann::json(v.text).dump();
            break;
        // The four touch types share this layout, as they do in Parse.
        default:
            out += fmt::format(" {} {} {}", v.touchId, v.position.x, v.position.y);
            break;
        }
        out += '\n';
    }
    return out;
}

std::optional<InputRecording> InputRecording::Parse(std::string_view text, std::string_view source)
{
    InputRecording recording;
    int lineNumber = 0;
    auto fail = [&](std::string_view why)
    {
        Log::Error("Input recording {}: line {}: {}; nothing is replayed", source, lineNumber, why);
        return std::nullopt;
    };
    bool headerSeen = false;
    while (!text.empty())
    {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The header is compared as a whole line, so a file with CRLF line ends would fail without
        // this.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!headerSeen)
        {
            if (line != Header)
                return fail(fmt::format("not an input recording (the first line is not \"{}\")", Header));
            headerSeen = true;
            continue;
        }
        std::vector<std::string_view> w = Words(line);
        if (w.empty())
            continue;
        Entry e;
        // The size check also protects the later use of w[1].
        auto frame = w.size() >= 2 ? Read<long long>(w[0]) : std::nullopt;
        if (!frame || *frame < 0)
            return fail("expected \"<frame> <event> ...\" with a frame number");
        // Equal frames are allowed, as several events can fall in one frame: 12, 12, 13 passes,
        // while 13, 12 fails.
        if (!recording.entries.empty() && *frame < recording.entries.back().frame)
            return fail(fmt::format("frame {} comes after frame {}", *frame, recording.entries.back().frame));
        e.frame = *frame;
        const Kind* kind = nullptr;
        for (const Kind& k : Kinds)
            if (k.name == w[1])
                kind = &k;
        if (!kind)
            return fail(fmt::format("unknown event \"{}\"", w[1]));
        e.event.type = kind->type;
        // Reads two words without checking that they exist, so each caller tests w.size() first.
        auto point = [&](std::size_t at)
        {
            auto x = Read<float>(w[at]), y = Read<float>(w[at + 1]);
            if (x && y)
                e.event.position = Vector2{*x, *y};
            return x && y;
        };
        bool ok = false;
        switch (kind->type)
        {
        case T::KeyDown:
        case T::KeyUp:
            if (w.size() == 3)
                if (auto key = KeyCodeFromName(w[2]); key && *key != KeyCode::None)
                    e.event.key = *key, ok = true;
            break;
        case T::MouseMove:
            ok = w.size() == 4 && point(2);
            break;
        case T::MouseButtonDown:
        case T::MouseButtonUp:
            if (auto b = w.size() == 5 ? Read<int>(w[2]) : std::nullopt; b && *b >= 0 && *b <= 2)
                e.event.button = *b, ok = point(3);
            break;
        case T::Text:
        {
            // With exceptions turned off, bad or absent JSON gives a discarded value, which
            // is_string() refuses just like a valid non-string such as 12.
            auto parsed = nlohmann::json::parse(w.size() == 3 ? w[2] : std::string_view(), nullptr, false);
            if (parsed.is_string())
                e.event.text = parsed.get<std::string>(), ok = true;
            break;
        }
        default:
            if (auto id = w.size() == 5 ? Read<std::int64_t>(w[2]) : std::nullopt)
                e.event.touchId = *id, ok = point(3);
            break;
        }
        if (!ok)
            return fail(fmt::format("the \"{}\" event's values are wrong", kind->name));
        recording.entries.push_back(std::move(e));
    }
    // Only zero-length text gets here, since even a lone line break enters the loop and fails the
    // header check.
    if (!headerSeen)
    {
        Log::Error("Input recording {}: the file is empty; nothing is replayed", source);
        return std::nullopt;
    }
    return recording;
}

std::optional<InputRecording> InputRecording::Load(const std::filesystem::path& file)
{
    auto text = Files::ReadText(file);
    if (!text)
    {
        Log::Error("Input recording {} cannot be read; nothing is replayed", file.string());
        return std::nullopt;
    }
    // Parse logs its own failures, with the path as the source, so nothing is logged again here.
    return Parse(*text, file.string());
}

bool InputRecording::Save(const std::filesystem::path& file) const
{
    if (Files::WriteText(file, ToText()))
        return true;
    Log::Error("Input recording {} cannot be written", file.string());
    return false;
}

} // namespace Engine
