#pragma once

#include "engine/core/TextPieces.h"
#include "engine/expr/Expression.h"
#include "leveldata/HoldItem.h"
#include "leveldata/SceneData.h"
#include "leveldata/StateHistory.h"
#include "leveldata/TaskData.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Oskelle
{

/// A level's logic and its save game: a tree of tasks, each a small state machine, with the level's progress.
///
/// Tasks are addressed by paths of task IDs joined by "/" (the root's path is empty); a state's full name is
/// the task's path, "." and the state ID ("room/door.open"; the root's states begin with "."). A state
/// changes through a named trigger, the next trigger or settling, which takes automatic transitions one at
/// a time until none is enabled. Conditions are boolean formulas over full state names (&&, ||, !, (), ==,
/// !=), which may be written relative to the task that owns the transition.
///
/// The whole record is written to the level data file (the data folder, the asset's name, ".json") after
/// every state change. Main thread only. Callbacks run inside a change, before the file is written, and may
/// trigger other changes: every operation here tolerates that re-entry.
///
/// The tree is compiled on first use after a change of its shape: every condition into a program over state
/// slots, every task's candidates sorted, and which conditions read which task, so that a change re-checks
/// only the transitions whose conditions name a changed task. The operations here keep the compiled tree up
/// to date; code that changes tasks through the record's fields instead (a state, a transition, a child)
/// calls TreeChanged() afterwards.
class LevelData
{
public:
    /// Called with the changed task and its new state ID. The task reference is valid during the call only.
    using StateCallback = std::function<void(TaskData&, const std::string&)>;

    /// One state variable: a state's full name and whether its task is in it.
    struct StringBool
    {
        std::string name;
        bool value = false;
        bool operator==(const StringBool&) const = default;
    };

    /// One state change as Platform::stateChanged reports it.
    struct StateChange
    {
        enum class Cause
        {
            Trigger,       ///< a named or next trigger along a transition; `detail` the state asked for
            ForcedTrigger, ///< a forced trigger without a transition; `detail` the state asked for
            Automatic,     ///< settling; `detail` the automatic transition's condition (may be empty)
            Set,           ///< a direct DoUpdateState
        };
        std::string path;
        std::string from;
        std::string to;
        Cause cause = Cause::Set;
        std::string detail;
    };

    /// What the level logic asks of the running game. Level-editing tools run outside play and leave it as
    /// it is; the game sets `inPlay` when its frame loop starts and `activeSceneName` to the scene manager's.
    struct Platform
    {
        /// In play, entering a "test" or "score" state records history and a "finished" state blocks triggers.
        bool inPlay = false;
        /// The active scene's name, recorded in snapshots; none gives an empty name.
        std::function<std::string()> activeSceneName;
        /// Told after every state change, once the file is written. Designer tools watch the logic through it.
        std::function<void(const LevelData&, const StateChange&)> stateChanged;
    };
    static Platform platform;

    // Saved fields, in the order of the level data file.

    /// Format version of the saved file; a file of another version is replaced by the asset's content.
    std::string version = "1.0.0";
    /// Scene in which the level begins.
    std::string launchScene;
    /// -1 locked, 0 unlocked and not begun, 1 in progress, 2 finished.
    std::int32_t status = -1;
    /// Set at reset to the millisecond tick count; nothing reads it.
    std::int32_t seed = 0;
    TaskData rootTask;
    /// Checkpoints: the "INIT" snapshot and one per "test" state entered in play.
    std::vector<StateHistory> historyList;
    /// Carried for level-editing tools; the game neither reads nor changes it.
    std::vector<StateHistory> debugHistoryList;
    /// "<path>.<stateID>" of every scoring state reached.
    std::vector<std::string> scoreTasks;
    std::vector<HoldItem> holdItems;
    std::vector<SceneData> sceneDataList;
    /// The resume point.
    StateHistory currentHistory;

    // Not saved.

    /// The asset's name ("intro_task"); names the level data file.
    std::string name;
    /// Writes the level data file; unset means an atomic replacement by Engine::Files' file writer. Benchmarks
    /// set it to measure the main thread's part without the disk, tests to keep the texts in memory.
    std::function<bool(const std::filesystem::path&, const Engine::TextPieces&)> fileWriter;

    template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
    {
        field("version", self.version);
        field("launchScene", self.launchScene);
        field("status", self.status);
        field("seed", self.seed);
        field("rootTask", self.rootTask);
        field("historyList", self.historyList);
        field("debugHistoryList", self.debugHistoryList);
        field("scoreTasks", self.scoreTasks);
        field("holdItems", self.holdItems);
        field("sceneDataList", self.sceneDataList);
        field("currentHistory", self.currentHistory);
    }

    /// `taskID` when `parentPath` is empty, else `parentPath` + "/" + `taskID`.
    static std::string GetValidatePath(std::string_view parentPath, std::string_view taskID);
    /// The task's path from its own `parentPath` and `taskID`; empty for none.
    static std::string GetPath(const TaskData* taskData);
    /// All segments but the last; empty for a path of fewer than two segments.
    static std::string GetParentPath(std::string_view path);
    static std::string GetTaskIDFromPath(std::string_view path);
    static std::vector<std::string> GetTaskIDsFromPaths(const std::vector<std::string>& paths);

    /// The root for an empty path; else the walk down by task ID, first match at each level; null when a
    /// segment is not found. Valid until the tree's structure changes.
    TaskData* GetTaskDataFromPath(std::string_view path);
    const TaskData* GetTaskDataFromPath(std::string_view path) const;
    bool IsTaskDataExistedFromPath(std::string_view path) const { return GetTaskDataFromPath(path) != nullptr; }
    /// Inserts `taskData` at `path`, creating missing parents. A node already there is replaced; its children
    /// move under the new node, which goes to the end of its siblings. The node's `taskID` and `parentPath`
    /// stay as the caller set them.
    void SetTaskDataToPath(TaskData taskData, std::string_view path);
    /// The parent of the node the segments name, created on the way where missing.
    TaskData& FindOrCreateParentTask(const std::vector<std::string>& pathSegments);
    /// Removes the node and its subtree when both it and its parent exist.
    void RemoveTaskDataFromPath(std::string_view path);
    /// Visits `root` and its descendants breadth first. `visit` may change the visited node, its children
    /// included, but not the children lists of other nodes.
    void BreadthFirstTraversal(TaskData* root, const std::function<void(TaskData&)>& visitAction);
    void BreadthFirstTraversal(const TaskData* root, const std::function<void(const TaskData&)>& visitAction) const;
    /// Every node's path, breadth first; the first is the root's empty path.
    std::vector<std::string> GetAllPaths() const;
    std::vector<std::string> GetAllChildPaths(std::string_view path) const;
    /// The paths of the children of the node's parent (the root when that is not found), the node included.
    std::vector<std::string> GetAllSiblingPaths(std::string_view path) const;
    /// `path` itself when empty, else its parent path; then its child paths. For level-editing tools.
    std::vector<std::string> GetAllValidPathsFromPath(std::string_view path) const;
    /// Breadth first, each node once for every state whose tag contains `tag`.
    std::vector<TaskData*> GetAllTaskDataWithTag(std::string_view tag);
    /// The number of entries GetAllTaskDataWithTag(tag) gives: states whose tag contains `tag`.
    std::size_t CountTaskDataWithTag(std::string_view tag) const;
    /// "inventory1", "inventory2", "inventory3". For level-editing tools.
    static std::vector<std::string> AllInventoryTaskID();
    /// Empties every node's transitions. A level-editing operation.
    void DeteteTransitionAll();

    static TaskData::State* GetState(TaskData* taskData, std::string_view stateID);
    static const TaskData::State* GetState(const TaskData* taskData, std::string_view stateID);
    static const TaskData::State* GetCurrentState(const TaskData* taskData);
    static bool IsStateExisted(const TaskData* taskData, std::string_view vairable);
    static bool IsStateContainTag(const TaskData* taskData, std::string_view vairable, std::string_view tagName);
    static std::vector<std::string> GetAllStateID(const TaskData* taskData);
    /// The transitions leaving `stateID` in list order, with the reverses of mutual ones (priority 0). An
    /// automatic mutual transition whose two conditions are not both set and different offers no reverse and
    /// logs the dead-lock error.
    std::vector<TaskData::Transition> GetTransitionsWithPrevStateID(const TaskData* taskData,
                                                                    std::string_view stateID) const;
    std::vector<TaskData::Transition> GetNextTransitions(const TaskData* taskData) const;
    /// The transitions entering `stateID`, mirroring GetTransitionsWithPrevStateID.
    std::vector<TaskData::Transition> GetTransitionsWithNextState(const TaskData* taskData,
                                                                  std::string_view stateID) const;
    std::vector<TaskData::Transition> GetPrevTransitions(const TaskData* taskData) const;

    /// Resolves a name relative to `taskData` to a full state name ("open", "THIS.open", "PARENT.lit",
    /// ".lit", "key.taken", "lock.shut", "hall/lamp.on").
    std::string GetValidVariableString(const TaskData* taskData, std::string_view variableName) const;
    /// Every identifier-like word of the condition, in order, repeats included.
    static std::vector<std::string> GetDependentVariableStrings(std::string_view condition);
    std::vector<std::string> GetValidDependentVariableStrings(const TaskData* taskData,
                                                              std::string_view condition) const;
    /// The condition with each identifier rewritten to its full name.
    std::string GetValidCondition(const TaskData* taskData, std::string_view condition) const;
    /// Every "/" and "." made "_": the form in which names reach the expression evaluator.
    static std::string MakeComputerable(std::string_view v);
    /// Every state of every node, breadth first, with whether it is current.
    std::vector<StringBool> GetAllStateVariables() const;
    /// Whether the transition's condition holds now. Never throws: an undefined name, a condition that does
    /// not parse or a result that is not a boolean is logged and does not hold.
    bool ComputeStateCondition(const TaskData* taskData, const TaskData::Transition& transition) const;
    /// Evaluates `expression` (full names) with the given names true and false. For level-editing tools.
    bool EvaluateExpression(std::string_view expression, const std::set<std::string>& trueVariables,
                            const std::set<std::string>& falseVariables) const;
    /// Every set of true names under which the condition holds, over all 2^n assignments of its n names;
    /// empty with 31 or more names. For level-editing tools.
    std::vector<std::set<std::string>> ExtractTrueVariables(const TaskData* taskData,
                                                            std::string_view expression) const;

    /// The named trigger: moves the task that `vairable` names (resolved relative to `senderTaskData`) to the
    /// named state along a transition whose condition holds, or directly when forced and no transition toward
    /// it is blocked. Then settles. True when a state changed. `doStateUpdateCallBack0` reports the triggered
    /// change, `doStateUpdateCallBack1` every change of the settling.
    bool Trigger(const TaskData* senderTaskData, std::string_view vairable, bool force,
                 const StateCallback& doStateUpdateCallBack0 = {}, const StateCallback& doStateUpdateCallBack1 = {});
    /// The next trigger: follows the best enabled event transition of `td` through the named trigger.
    bool Trigger(TaskData* td, bool force, const StateCallback& doStateUpdateCallBack0 = {},
                 const StateCallback& doStateUpdateCallBack1 = {});
    /// One state change: history in play, the new states, the callback, the file, the log line.
    void DoUpdateState(TaskData* taskData, std::string nextStateID, const StateCallback& doStateUpdateCallBack);
    /// Settles the whole tree: one automatic transition a pass, each pass from the root, at most 101 passes.
    void UpdateAutoTrasitionStateDataAll(const StateCallback& doStateUpdateCallBack);

    /// Forgets the compiled tree after tasks were changed through their fields; it is compiled again on next
    /// use. Not needed after the operations of this class, which keep it up to date.
    void TreeChanged();

    /// data folder / name + ".json".
    std::filesystem::path FilePath() const;
    /// Writes the whole record to the level data file, replacing it atomically. Inside a change (a trigger
    /// and its settling, callbacks included) the write waits for the change to end, so the file only ever
    /// holds settled states: one write per settled change.
    void Save();
    void Save(const std::filesystem::path& savePath);
    void Load();
    /// Reads the file over this record when it carries this record's version, and settles it (a run may
    /// have ended in the middle of a change); otherwise (no file, another version) writes this record to it.
    /// A file that cannot be read or is not a level record (IsLevelRecord) is damage, not a version: it is
    /// kept aside, an error names it, and the level goes on from the file's previous version when that is a
    /// good record of this version, else from this record.
    LevelData& Load(const std::filesystem::path& loadPath);
    /// Whether the text is a level record: a JSON object with a text "version" whose fields have their
    /// types. False with the reason otherwise.
    static bool IsLevelRecord(std::string_view text, std::string* error = nullptr);
    /// The text between the quotes after the first "\"version\":"; none without that marker.
    static std::optional<std::string> ExtractVersionFromJson(std::string_view json);
    /// The record as the compact text of the level data file. Valid until the next call.
    std::string_view ToJson() const;
    /// The same text in pieces, as Save hands it over: only the pieces of the tasks and snapshots that changed
    /// since the last call are made again. Valid until the next call or Save.
    const Engine::TextPieces& ToJsonPieces() const;
    /// Reads a level record over this one (fields missing from the text keep their values). All or nothing:
    /// false, with the reason, for a text that is not JSON or not a level record.
    bool ReadJson(std::string_view text, std::string* error = nullptr);
    /// A level data asset (a level record, comments allowed) named `assetName`; none, logged, when unusable.
    static std::optional<LevelData> FromAsset(std::string_view assetName, std::string_view text);
    /// FromAsset of a file, named after the file without ".json".
    static std::optional<LevelData> LoadAssetFile(const std::filesystem::path& file);

    /// Every task to its first state (a task without states gets "actived"), settled; lists emptied, status
    /// locked, a fresh "INIT" snapshot as the resume point and only checkpoint; saved.
    void ResetData();
    /// A snapshot of the tree (or of `StateIDs` when given) with copies of the given lists; any may be null.
    StateHistory CreateHistory(std::string_view historyName, std::string_view sceneName, std::string_view entryName,
                               const std::vector<SceneData>* sceneDataList,
                               const std::vector<std::string>* finishedTasks, const std::vector<HoldItem>* holdItems,
                               const std::vector<std::string>* StateIDs) const;
    StateHistory CreateHistory(const StateHistory& history) const;
    /// Stores a copy in place of an entry with the same name, else at the end. Always true.
    static bool PushHistory(const StateHistory& history, std::vector<StateHistory>& list);
    /// Puts a snapshot's task states, scene placements and score back; no settling, no callbacks, no save.
    void RecoverHistory(const StateHistory& history);
    std::vector<StateHistory> DeepCopyHistoryList(const std::vector<StateHistory>& historySrc) const;
    static bool CompareStateIDs(const std::vector<std::string>& list1, const std::vector<std::string>& list2);

    /// Whether the current state is one of the task's states; this and the checks below serve level-editing tools.
    static bool CheckValidCurrentStateID(const TaskData* taskData);
    /// False, with an error naming each duplicated ID, when two states share an ID.
    static bool CheckStateDuplicated(const TaskData* taskData);
    /// Every resolved name of the condition, "_prev_equal" names aside, is an existing state, and the game's
    /// parser reads the condition.
    bool CheckValidCondition(const TaskData* taskData, std::string_view condition) const;
    /// All checks over one task; logs the first failure.
    bool CheckValidTaskData(const TaskData* taskData) const;

private:
    /// A transition as a candidate: the transition itself or its mutual reverse, without copying it.
    struct Candidate
    {
        const TaskData::Transition* transition;
        bool reversed;

        const std::string& Next() const { return reversed ? transition->prevStateID : transition->nextStateID; }
        const std::string& Prev() const { return reversed ? transition->nextStateID : transition->prevStateID; }
        const std::string& Condition() const { return reversed ? transition->condition1 : transition->condition; }
        const std::string& Condition1() const { return reversed ? transition->condition : transition->condition1; }
        std::int32_t Priority() const { return reversed ? 0 : transition->priority; }
        TaskData::Transition Copy() const;
    };

    /// The candidates leaving (or entering) `stateID` in list order, logging the dead-lock errors unless
    /// `quiet`. True when there was a dead-lock error.
    bool CollectCandidates(const TaskData& taskData, std::string_view stateID, bool leaving,
                           std::vector<Candidate>& out, bool quiet = false) const;
    /// Copies of the candidates, reverses made into transitions of their own.
    std::vector<TaskData::Transition> CopyCandidates(const TaskData* taskData, std::string_view stateID,
                                                     bool leaving) const;
    /// Stably sorts candidates by priority, highest first.
    static void SortCandidates(std::vector<Candidate>& candidates);
    /// Appends the full name that GetValidVariableString gives.
    void AppendValidVariableString(const TaskData* taskData, std::string_view name, std::string& out) const;
    /// The state that a state variable's full name names, with its task; null when no state has that name.
    const TaskData::State* FindStateVariable(std::string_view fullName, const TaskData** task) const;
    /// The value of a state variable by its full name; none when no state has that name.
    std::optional<bool> StateVariable(std::string_view fullName) const;
    /// ComputeStateCondition for a condition text and the target state it guards, read afresh from the tree;
    /// `parsed`, when given, is the parsed form of the condition's resolved text.
    bool ConditionHolds(const TaskData* taskData, std::string_view condition, std::string_view nextStateID,
                        const Engine::Expr::Expression* parsed = nullptr) const;
    /// The resolved text of a condition in the form the evaluator reads, and its identifiers' full names.
    void ResolveCondition(const TaskData* taskData, std::string_view condition, std::string& resolved,
                          std::string& ids, std::vector<std::pair<size_t, size_t>>& idSpans) const;
    /// Whether a candidate's condition holds, through its compiled form when the task has one.
    bool CandidateHolds(const TaskData* taskData, const Candidate& candidate) const;
    /// The candidates leaving the task's current state, sorted: the compiled list when there is one that
    /// logs nothing, else made afresh into `scratch`. Valid until the tree changes.
    const std::vector<Candidate>& SortedNextCandidates(const TaskData& taskData, std::vector<Candidate>& scratch) const;
    /// One task of a settling pass, looked up by its path: fires its first enabled automatic transition.
    bool SettleTask(const std::string& path, const StateCallback& doStateUpdateCallBack);
    StateHistory Snapshot(std::string_view historyName) const;

    /// Marks a change in progress for its lifetime; the outermost one writes the file if a save waited.
    class ChangeScope
    {
    public:
        explicit ChangeScope(LevelData& level) : _level(level) { ++_level._changeDepth; }
        ~ChangeScope();
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        LevelData& _level;
    };

    /// The cause DoUpdateState reports to Platform::stateChanged; set by the triggers and settling just before.
    StateChange::Cause _changeCause = StateChange::Cause::Set;
    std::string _changeDetail;
    class Index;
    class FileText;
    /// Holds what is made from the tree and points into it (the compiled tree, the file's text). A copy or a
    /// moved-to record starts without one, since what it holds points into the tree it was made from.
    template <typename T> struct Unshared
    {
        std::shared_ptr<T> held;
        Unshared() = default;
        Unshared(const Unshared&) {}
        Unshared(Unshared&&) noexcept {}
        Unshared& operator=(const Unshared&)
        {
            held.reset();
            return *this;
        }
        Unshared& operator=(Unshared&&) noexcept
        {
            held.reset();
            return *this;
        }
    };
    /// In debug builds, asserts that the tree was not changed behind the compiled tree's back.
    void VerifyCompiled() const;
    /// The compiled tree, made when there is none.
    const std::shared_ptr<Index>& Compiled() const;

    /// The file's text, kept in pieces between writes; made on first use.
    FileText& Text() const;

    mutable Unshared<Index> _index;
    mutable Unshared<FileText> _text;
    /// The whole text ToJson() gives.
    mutable std::string _joined;
    /// ChangeScopes open; a save asked for inside one waits for the outermost to end.
    int _changeDepth = 0;
    bool _savePending = false;
};

} // namespace Oskelle
