#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Oskelle
{

/// Keeps, per level, how long the player has played it, how often and why it was failed and which hints were
/// used. The level's controller makes one each time a level scene starts and drives it from the scene's life.
///
/// The records of all levels live in one indented JSON file, "level_tracking_data.json" in the data folder,
/// read whole for every look-up and replaced (atomically) for every save. Play time is game time: the scaled
/// clock of the running world, so time spent frozen does not count. The current level is the game-wide
/// services' current level. Main thread only.
class LevelTracker
{
public:
    struct FailRecord
    {
        /// The failure reason; unique within a level's records.
        std::string failedName;
        std::int32_t count = 0;

        template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
        {
            field("failedName", self.failedName);
            field("count", self.count);
        }
    };
    struct HintRecord
    {
        /// Unique within a level's records together with `status`.
        std::string hintName;
        /// The game records "used".
        std::string status;
        std::int32_t count = 0;

        template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
        {
            field("hintName", self.hintName);
            field("status", self.status);
            field("count", self.count);
        }
    };
    struct LevelRecord
    {
        /// Seconds.
        float playTime = 0;
        std::vector<FailRecord> failRecords;
        std::vector<HintRecord> hintRecords;

        template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
        {
            field("playTime", self.playTime);
            field("failRecords", self.failRecords);
            field("hintRecords", self.hintRecords);
        }
    };
    struct LevelEntry
    {
        /// Unique within the file.
        std::string levelName;
        LevelRecord data;

        template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
        {
            field("levelName", self.levelName);
            field("data", self.data);
        }
    };
    struct LevelTrackingData
    {
        std::vector<LevelEntry> levels;

        template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
        {
            field("levels", self.levels);
        }
    };

    /// Seconds of game time; the running world's scaled clock unless a test gives another.
    using Clock = std::function<double()>;

    explicit LevelTracker(Clock clock = {});

    /// The data folder's "level_tracking_data.json".
    static std::filesystem::path TrackingFilePath();

    /// Loads the current level's stored record and, unless tracking already, starts the clock.
    void StartTracking();
    /// When tracking: adds the running interval unless paused, saves and stops.
    void StopTracking();
    /// When tracking and not paused: adds the running interval and pauses.
    void PauseTracking();
    /// When tracking and paused: the clock runs again from now.
    void ResumeTracking();
    /// When tracking: one more failure of that reason, saved.
    void RecordFail(const std::string& reason);
    /// When tracking: one more hint of that name and status, saved.
    void RecordHint(const std::string& hintName, const std::string& status);

    /// Seconds: live for the level being tracked (the running interval included unless paused), else stored (0
    /// for a level without an entry).
    float GetPlayTime(const std::string& levelName) const;
    int GetFailedCount(const std::string& levelName) const;
    int GetHintCount(const std::string& levelName) const;
    std::vector<FailRecord> GetFailRecords(const std::string& levelName) const;
    std::vector<HintRecord> GetHintRecords(const std::string& levelName) const;

    /// Clears the live state (not tracking afterwards) and stores an empty record for the level.
    void ResetTracking(const std::string& levelName);

    /// The whole file; new empty data (logged) when it is missing, empty, without levels or not JSON.
    static LevelTrackingData LoadTrackingData();
    /// The stored record of that level, or a new empty one (not stored).
    static LevelRecord LoadLevelData(const std::string& levelName);
    /// Replaces or appends that level's entry in the file and writes it.
    static void SaveLevelData(const std::string& levelName, const LevelRecord& data);
    /// Writes the live record of the current level into the file; the running interval is not in it.
    void _SaveToJson();

    bool isTracking() const { return _isTracking; }
    bool IsPaused() const { return isPaused; }

private:
    double Now() const;
    /// Whether `levelName` is the level being tracked now.
    bool IsLive(const std::string& levelName) const;
    static int Sum(const std::vector<FailRecord>& records);
    static int Sum(const std::vector<HintRecord>& records);
    /// The time since the last start or resume is added to the play time.
    void AddRunningInterval();

    Clock _clock;
    /// Game time at the last start or resume, in seconds.
    double _stratTrackingTime = 0;
    float _accumulatedPlaytime = 0;
    bool _isTracking = false;
    bool isPaused = false;
    std::vector<FailRecord> _failRecords;
    std::vector<HintRecord> _hintRecords;
};

} // namespace Oskelle
