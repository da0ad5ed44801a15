/*
 * Measures how long a level is played and counts its failures and hints, keeping one record per
 * level in a single JSON file. StartTracking takes the current level's stored record into memory,
 * so totals carry on from earlier visits; pausing and stopping fold the running stretch of time
 * into the total. Recording, pausing and stopping do nothing unless tracking is on. A save reads
 * the whole file, replaces one level's entry and writes everything back, which keeps the other
 * levels' entries. Queries answer from memory for the level being tracked and from the file
 * otherwise.
 */
#include "level/LevelTracker.h"

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/world/World.h"
#include "services/GlobalObject.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <numeric>

namespace Oskelle
{

namespace
{
constexpr std::string_view TrackingFileName = "level_tracking_data.json";
/// The file's indentation, in spaces a level.
constexpr int Indent = 4;

// Asked afresh at each use and not remembered by the tracker, so a save goes to the level that is
// current at that moment.
std::string CurrentLevelName()
{
    GlobalObject* services = GlobalObject::Instance();
    return services ? services->GetCurrentLevelName() : std::string();
}

/// The tracking data a text holds: an object with a list of levels, each of the record types.
bool Parse(std::string_view text, LevelTracker::LevelTrackingData& out, std::string* problem = nullptr)
{
    std::string reason;
    auto json = Engine::Json::Parse(text, &reason);
    // The order matters: the member test needs an object, and the lookup of "levels" needs the
    // member to exist. ReadOver then checks the records themselves and supplies its own reason.
    if (!json)
        reason = "not valid JSON: " + reason;
    else if (!json->is_object() || !json->contains("levels") || !(*json)["levels"].is_array())
        reason = "it has no list of levels";
    else if (Engine::JsonRecord::ReadOver(*json, out, &reason))
        return true;
    if (problem)
        *problem = std::move(reason);
    return false;
}

// The pointer leads into data.levels, so it holds only until that vector grows or is destroyed. If
// a name occurs twice, the first entry is the one used.
LevelTracker::LevelEntry* EntryOf(LevelTracker::LevelTrackingData& data, const std::string& levelName)
{
    auto it = std::find_if(data.levels.begin(), data.levels.end(),
                           [&](const LevelTracker::LevelEntry& e) { return e.levelName == levelName; });
    return it == data.levels.end() ? nullptr : &*it;
}

// Keeps one entry per level name: a known level is replaced where it stands, a new one goes to the
// end.
void PutEntry(LevelTracker::LevelTrackingData& data, const std::string& levelName, LevelTracker::LevelRecord record)
{
    if (LevelTracker::LevelEntry* entry = EntryOf(data, levelName))
        entry->data = std::move(record);
    else
        data.levels.push_back({.levelName = levelName, .data = std::move(record)});
}

/// Replaces the file; on failure the error "Failed to save tracking data to <path>: <reason>" and false.
bool WriteTrackingFile(const std::string& text)
{
    const std::filesystem::path path = LevelTracker::TrackingFilePath();
    std::string error;
    if (Engine::Files::WriteText(path, text, &error))
        return true;
    Engine::Log::Error("Failed to save tracking data to " + path.string() + ": " + error);
    return false;
}
} // namespace

LevelTracker::LevelTracker(Clock clock) : _clock(std::move(clock)) {}

std::filesystem::path LevelTracker::TrackingFilePath()
{
    return Engine::DataFolder::File(TrackingFileName);
}

// The clock given at construction takes precedence; otherwise time is the current world's frame
// time, or 0 when there is no world.
double LevelTracker::Now() const
{
    if (_clock)
        return _clock();
    Engine::World* world = Engine::World::Current();
    return world ? world->time().frameTime() : 0;
}

// Tells whether the members in memory speak for this level. If not, the queries must go to the
// file.
bool LevelTracker::IsLive(const std::string& levelName) const
{
    return _isTracking && levelName == CurrentLevelName();
}

// Adds up the counts, not the records: two reasons with counts 2 and 3 give 5.
int LevelTracker::Sum(const std::vector<FailRecord>& records)
{
    return std::accumulate(records.begin(), records.end(), 0, [](int n, const FailRecord& r) { return n + r.count; });
}

int LevelTracker::Sum(const std::vector<HintRecord>& records)
{
    return std::accumulate(records.begin(), records.end(), 0, [](int n, const HintRecord& r) { return n + r.count; });
}

// Moves the mark to now after adding, so no stretch is counted twice. With 40 accumulated, the
// mark at 100 and the clock at 130, the total becomes 70 and the mark 130.
void LevelTracker::AddRunningInterval()
{
    const double now = Now();
    // The subtraction is done in double and only the difference is narrowed, so a large clock
    // value costs no precision.
    _accumulatedPlaytime += static_cast<float>(now - _stratTrackingTime);
    _stratTrackingTime = now;
}

void LevelTracker::StartTracking()
{
    const std::string levelName = CurrentLevelName();
    LevelRecord record = LoadLevelData(levelName);
    _accumulatedPlaytime = record.playTime;
    _failRecords = std::move(record.failRecords);
    _hintRecords = std::move(record.hintRecords);
    if (_isTracking)
        return;
    _stratTrackingTime = Now();
    _isTracking = true;
    isPaused = false;
    Engine::Log::Info("Started tracking for {0}. Initial playTime: {1}, failedCount: {2}, hintCount: {3}", levelName,
                      _accumulatedPlaytime, Sum(_failRecords), Sum(_hintRecords));
}

// A second call finds tracking off and writes nothing.
void LevelTracker::StopTracking()
{
    if (!_isTracking)
        return;
    // While paused, the time up to the pause is already in the total. Otherwise the running
    // stretch must be added before the save, which writes the accumulated time as it stands.
    if (!isPaused)
        AddRunningInterval();
    _SaveToJson();
    _isTracking = false;
    Engine::Log::Info("Stopped tracking. Saved playTime: {0}, failedCount: {1}, hintCount: {2}", _accumulatedPlaytime,
                      Sum(_failRecords), Sum(_hintRecords));
}

void LevelTracker::PauseTracking()
{
    if (!_isTracking || isPaused)
        return;
    AddRunningInterval();
    isPaused = true;
    Engine::Log::Info("Paused tracking. Current playTime: {0}", _accumulatedPlaytime);
}

void LevelTracker::ResumeTracking()
{
    if (!_isTracking || !isPaused)
        return;
    // A new mark leaves the pause out of the total: paused at 50, resumed at 80 and stopped at 90,
    // only the last 10 are added.
    _stratTrackingTime = Now();
    isPaused = false;
    Engine::Log::Info("Resumed tracking.");
}

void LevelTracker::RecordFail(const std::string& reason)
{
    if (!_isTracking)
        return;
    auto it = std::find_if(_failRecords.begin(), _failRecords.end(),
                           [&](const FailRecord& r) { return r.failedName == reason; });
    if (it != _failRecords.end())
        ++it->count;
    else
        _failRecords.push_back({.failedName = reason, .count = 1});
    // Saved at once, so the count does not depend on StopTracking being reached.
    _SaveToJson();
    Engine::Log::Info("Recorded failure: {0}. Total failed count: {1}", reason, Sum(_failRecords));
}

void LevelTracker::RecordHint(const std::string& hintName, const std::string& status)
{
    if (!_isTracking)
        return;
    // Name and status together identify a record, so one hint with two statuses has two records,
    // each with its own count.
    auto it = std::find_if(_hintRecords.begin(), _hintRecords.end(),
                           [&](const HintRecord& r) { return r.hintName == hintName && r.status == status; });
    if (it != _hintRecords.end())
        ++it->count;
    else
        _hintRecords.push_back({.hintName = hintName, .status = status, .count = 1});
    _SaveToJson();
    Engine::Log::Info("Recorded hint: {0} - {1}. Total hint count: {2}", hintName, status, Sum(_hintRecords));
}

// For the tracked level the running stretch is added to the result only, leaving total and mark
// unchanged. While paused the mark is out of date, so the total is returned alone.
float LevelTracker::GetPlayTime(const std::string& levelName) const
{
    if (!IsLive(levelName))
        return LoadLevelData(levelName).playTime;
    return isPaused ? _accumulatedPlaytime : _accumulatedPlaytime + static_cast<float>(Now() - _stratTrackingTime);
}

int LevelTracker::GetFailedCount(const std::string& levelName) const
{
    return Sum(GetFailRecords(levelName));
}

int LevelTracker::GetHintCount(const std::string& levelName) const
{
    return Sum(GetHintRecords(levelName));
}

// Returns a copy, so changing the result does not touch the tracker's own records.
std::vector<LevelTracker::FailRecord> LevelTracker::GetFailRecords(const std::string& levelName) const
{
    return IsLive(levelName) ? _failRecords : LoadLevelData(levelName).failRecords;
}

std::vector<LevelTracker::HintRecord> LevelTracker::GetHintRecords(const std::string& levelName) const
{
    return IsLive(levelName) ? _hintRecords : LoadLevelData(levelName).hintRecords;
}

// Also turns tracking off; StartTracking is needed before anything is recorded again.
void LevelTracker::ResetTracking(const std::string& levelName)
{
    _accumulatedPlaytime = 0;
    _failRecords.clear();
    _hintRecords.clear();
    _isTracking = false;
    isPaused = false;
    // The level keeps its entry in the file, now holding a default record.
    SaveLevelData(levelName, LevelRecord{});
    Engine::Log::Info("Reset tracking for " + levelName);
}

LevelTracker::LevelTrackingData LevelTracker::LoadTrackingData()
{
    const std::filesystem::path path = TrackingFilePath();
    auto record = Engine::Files::ReadRecord(path, [](std::string_view text, std::string& problem)
                                            {
                                                // Only tests whether the text is usable; the
                                                // accepted text is parsed again into the result
                                                // below.
                                                LevelTrackingData probe;
                                                return Parse(text, probe, &problem);
                                            });
    using From = Engine::Files::Record::From;
    LevelTrackingData data;
    switch (record.from)
    {
    case From::Missing:
        Engine::Log::Info("No tracking file found at " + path.string() + ". Creating new data.");
        return {};
    case From::File:
        // The result needs no check, as this text has already passed the same Parse in the
        // callback.
        Parse(record.text, data);
        break;
    case From::Previous:
    case From::Nothing:
    {
        // Damage: the file was moved aside, never to be written over or to become the previous version.
        const std::string keptAs = record.keptAs ? record.keptAs->string() : std::string("it is (it could not be moved)");
        // With no previous version to fall back on, tracking begins again from empty data.
        if (record.from == From::Nothing)
        {
            Engine::Log::Error("The tracking file {} is unusable ({}); it is kept as {}", path.string(), record.problem,
                               keptAs);
            Engine::Log::Warning("Tracking data at " + path.string() + " was empty or invalid. Returning new data.");
            return {};
        }
        Engine::Log::Error("The tracking file {} is unusable ({}); it is kept as {} and tracking goes on from its "
                           "previous version",
                           path.string(), record.problem, keptAs);
        Parse(record.text, data);
        // The previous version takes the file's place, so a run that only reads it loses nothing.
        WriteTrackingFile(record.text);
        break;
    }
    }
    Engine::Log::Info("Loaded tracking data from {0}. Levels: {1}", path.string(), data.levels.size());
    return data;
}

// A level without an entry gets a default record, so a first visit needs no special case.
LevelTracker::LevelRecord LevelTracker::LoadLevelData(const std::string& levelName)
{
    LevelTrackingData data = LoadTrackingData();
    if (LevelEntry* entry = EntryOf(data, levelName))
        return std::move(entry->data);
    return {};
}

void LevelTracker::SaveLevelData(const std::string& levelName, const LevelRecord& record)
{
    LevelTrackingData data = LoadTrackingData();
    PutEntry(data, levelName, record);
    const std::string text = Engine::JsonRecord::ToJson(data, Indent);
    Engine::Log::Info("Saving reset data for " + levelName + ": " + text);
    WriteTrackingFile(text);
}

void LevelTracker::_SaveToJson()
{
    const std::string levelName = CurrentLevelName();
    LevelTrackingData data = LoadTrackingData();
    // These lists serve the log line only.
    std::vector<std::string> failed, hints;
    for (const FailRecord& r : _failRecords)
        failed.push_back(fmt::format("{0}: {1}", r.failedName, r.count));
    for (const HintRecord& r : _hintRecords)
        hints.push_back(fmt::format("{0} ({1}): {2}", r.hintName, r.status, r.count));
    Engine::Log::Info(fmt::format("Preparing to save for {0}: playTime={1}, ", levelName, _accumulatedPlaytime) +
                      fmt::format("failed=[{}], hint=[{}]", fmt::join(failed, ", "), fmt::join(hints, ", ")));
    // Puts copies of the members into the freshly read data, so tracking continues with its own
    // records after the save.
    PutEntry(data, levelName,
             LevelRecord{.playTime = _accumulatedPlaytime, .failRecords = _failRecords, .hintRecords = _hintRecords});
    const std::string text = Engine::JsonRecord::ToJson(data, Indent);
    Engine::Log::Info("Generated JSON: " + text);
    // A failed write has already logged its error in WriteTrackingFile.
    if (WriteTrackingFile(text))
        Engine::Log::Info("Successfully saved tracking data to " + TrackingFilePath().string());
}

} // namespace Oskelle
