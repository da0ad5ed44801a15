// The level data file, reset, history and the checks of level-editing tools.
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "leveldata/LevelData.h"
#include "leveldata/LevelDataFileText.h"
#include "leveldata/LevelDataIndex.h"

#include <algorithm>
#include <chrono>
#include <deque>

using Engine::Files;
using Engine::Log;

namespace Oskelle
{
namespace
{

/// Copies of scene placements without the touch marker, which snapshots do not keep.
std::vector<SceneData> CopyPlacements(const std::vector<SceneData>& list)
{
    // The fields not named below keep their defaults in the copy, which is how the touch marker is
    // left out.
    std::vector<SceneData> copies;
    copies.reserve(list.size());
    for (const SceneData& s : list)
        copies.push_back({.sceneName = s.sceneName,
                          .playerLocalPosition = s.playerLocalPosition,
                          .playerLocalScale = s.playerLocalScale});
    return copies;
}

} // namespace

std::filesystem::path LevelData::FilePath() const
{
    return Engine::DataFolder::File(name + ".json");
}

void LevelData::Save()
{
    // The request is only noted here, however often it comes; the destructor of the outermost
    // ChangeScope carries it out.
    if (_changeDepth > 0)
    {
        _savePending = true;
        return;
    }
    Save(FilePath());
}

// With two scopes open, the inner one brings the depth from 2 to 1 and writes nothing, and the
// outer one brings it to 0 and writes once. The depth is lowered before Save is called, since Save
// would otherwise only postpone the write again.
LevelData::ChangeScope::~ChangeScope()
{
    if (--_level._changeDepth == 0 && _level._savePending)
    {
        _level._savePending = false;
        _level.Save();
    }
}

// Unlike Save() without a path, this does not look at the change depth: it hands the text over at
// once, even inside a change.
void LevelData::Save(const std::filesystem::path& savePath)
{
    const Engine::TextPieces& text = ToJsonPieces();
    if (fileWriter)
        fileWriter(savePath, text);
    else // the writer thread logs a failure and tries again; play goes on with the data in memory
        Files::WriteTextInBackground(savePath, text);
}

// Made on demand from const methods, which is why the holder is mutable. The same object is kept
// between calls so that it can reuse the pieces it has already made.
LevelData::FileText& LevelData::Text() const
{
    if (!_text.held)
        _text.held = std::make_shared<FileText>();
    return *_text.held;
}

const Engine::TextPieces& LevelData::ToJsonPieces() const
{
    return Text().Make(*this);
}

std::string_view LevelData::ToJson() const
{
    // The joined text lives in a member because the returned view points into it; the next call
    // overwrites it.
    ToJsonPieces().JoinInto(_joined);
    return _joined;
}

bool LevelData::ReadJson(std::string_view text, std::string* error)
{
    // The compiled tree points into the tasks that the read is about to replace, so it is dropped
    // first. It is dropped even when the text then turns out to be unusable, which costs no more
    // than compiling again.
    TreeChanged();
    std::string reason;
    auto doc = Engine::Json::Parse(text, &reason);
    if (!doc)
    {
        if (error)
            *error = "not valid JSON: " + reason;
        return false;
    }
    if (!Engine::JsonRecord::ReadOver(*doc, *this, &reason))
    {
        if (error)
            *error = "not a level record: " + reason;
        return false;
    }
    return true;
}

// A plain text search, not a parse, that expects the compact form. In {"version":"1.0.0"} the
// marker is found at 1 and is 10 characters long, so the value starts at 12 and ends before the
// quote at 17. With a space after the colon the start falls on the opening quote itself and the
// result is an empty text.
std::optional<std::string> LevelData::ExtractVersionFromJson(std::string_view json)
{
    constexpr std::string_view marker = "\"version\":";
    size_t at = json.find(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    // The value starts one character behind the marker, just after its opening quote.
    size_t start = at + marker.size() + 1;
    // The marker may be the very end of the text, which puts the start one past the size, where
    // substr would throw.
    if (start > json.size())
        return std::nullopt;
    size_t end = json.find('"', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(json.substr(start, end - start));
}

void LevelData::Load()
{
    Load(FilePath());
}

bool LevelData::IsLevelRecord(std::string_view text, std::string* error)
{
    std::string reason;
    auto doc = Engine::Json::Parse(text, &reason);
    // The order of the tests matters: the document is looked into only once it is known to be an
    // object, and "version" is read only once it is known to be there.
    if (!doc)
        reason = "not valid JSON: " + reason;
    else if (!doc->is_object() || !doc->contains("version") || !(*doc)["version"].is_string())
        reason = "not a level record: it has no version";
    else
    {
        // The fields are read over a throwaway record, so their types are checked by the same code
        // that ReadJson uses and no real level is touched.
        LevelData probe;
        if (Engine::JsonRecord::ReadOver(*doc, probe, &reason))
            return true;
        reason = "not a level record: " + reason;
    }
    if (error)
        *error = std::move(reason);
    return false;
}

// Three outcomes: a good file is read and not written back, a usable previous version is read and
// then written to the path, and in the other cases the record in memory stays and is written. Only
// data that was read is settled afterwards.
LevelData& LevelData::Load(const std::filesystem::path& loadPath)
{
    auto record = Files::ReadRecord(loadPath, [](std::string_view text, std::string& problem)
                                    { return IsLevelRecord(text, &problem); });
    using From = Files::Record::From;
    bool read = false;
    switch (record.from)
    {
    case From::Missing:
        break;
    case From::File:
        // A record of another version (its marker unreadable included) is replaced by the asset.
        read = ExtractVersionFromJson(record.text) == version && ReadJson(record.text);
        break;
    case From::Previous:
    case From::Nothing:
        // Damage, not a version: the file was kept aside, and the level goes on from the version the last
        // write replaced when that one is a good record of this version, else from the data in memory.
        read = record.from == From::Previous && ExtractVersionFromJson(record.text) == version &&
               ReadJson(record.text);
        Log::Error("The level data file {} is unusable ({}); it is kept as {} and the level goes on from {}",
                   loadPath.string(), record.problem,
                   record.keptAs ? record.keptAs->string() : std::string("it is (it could not be moved)"),
                   read ? "its previous version" : "the level's built-in data");
        break;
    }
    // After damage the path needs a good file again even when the previous version was read; only
    // a file read or refused in place is told apart by `read` alone.
    if (!read || record.from != From::File)
        Save(loadPath);
    // A run that ended in the middle of a change may have left a record that is not settled.
    if (read)
        UpdateAutoTrasitionStateDataAll(nullptr);
    return *this;
}

std::optional<LevelData> LevelData::FromAsset(std::string_view assetName, std::string_view text)
{
    // Reading over a new record means that fields the asset leaves out have their defaults, such
    // as status -1. The name is not among the saved fields and has to be set by hand.
    LevelData data;
    data.name = std::string(assetName);
    std::string reason;
    if (!data.ReadJson(text, &reason))
    {
        Log::Error("The level data asset {} is unusable: {}", assetName, reason);
        return std::nullopt;
    }
    return data;
}

std::optional<LevelData> LevelData::LoadAssetFile(const std::filesystem::path& file)
{
    Files::ReadProblem problem;
    auto text = Files::ReadText(file, &problem);
    if (!text)
    {
        if (problem.missing)
            Log::Error("The level data asset {} cannot be found", file.string());
        else
            Log::Error("The level data asset {} cannot be read: {}", file.string(), problem.reason);
        return std::nullopt;
    }
    // The stem drops the folder and the last extension: "levels/intro_task.json" is named
    // "intro_task".
    return FromAsset(file.stem().string(), *text);
}

// The order matters: tasks go to their first states, the tree settles, the lists are emptied, and
// only then is the "INIT" snapshot taken, so it holds the settled states. In play, settling can
// itself record history and score, which is why the lists are emptied after it and not before. The
// debug history is left alone.
void LevelData::ResetData()
{
    BreadthFirstTraversal(&rootTask,
                          [](TaskData& t)
                          {
                              // The front() calls below need at least one state.
                              if (t.states.empty())
                                  t.states.push_back({.stateID = "actived", .tag = "default"});
                              t.prevStateID = t.states.front().stateID;
                              t.currentStateID = t.states.front().stateID;
                          });
    UpdateAutoTrasitionStateDataAll(nullptr);
    Save();
    historyList.clear();
    scoreTasks.clear();
    holdItems.clear();
    sceneDataList.clear();
    status = -1;
    auto ticks =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    // Going through the unsigned type keeps the low 32 bits of the count: 3000000000 ms becomes
    // -1294967296.
    seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks.count()));
    // The null lists leave the snapshot's placements, score and items empty, and the null state
    // IDs make it read the tree.
    currentHistory = CreateHistory("INIT", launchScene, "Default", nullptr, nullptr, nullptr, nullptr);
    PushHistory(currentHistory, historyList);
    Save();
}

StateHistory LevelData::CreateHistory(std::string_view historyName, std::string_view sceneName,
                                      std::string_view entryName, const std::vector<SceneData>* sceneDataList_,
                                      const std::vector<std::string>* finishedTasks,
                                      const std::vector<HoldItem>* holdItems_,
                                      const std::vector<std::string>* StateIDs) const
{
    StateHistory h;
    h.name = std::string(historyName);
    h.sceneName = std::string(sceneName);
    h.entryName = std::string(entryName);
    // An empty list that is given still counts as given: the snapshot then has no state entries
    // and the tree is not read.
    if (StateIDs)
        h.stateIDs = *StateIDs;
    else
        BreadthFirstTraversal(&rootTask,
                              [&h](const TaskData& t)
                              {
                                  std::string path = GetPath(&t);
                                  // One entry holds both states with full names, previous first:
                                  // "room/door.shut;room/door.open" for a door that has just
                                  // opened. The root's path is empty, so its entry looks like
                                  // ".dark;.lit". RecoverHistory takes this format apart again.
                                  h.stateIDs.push_back(path + "." + t.prevStateID + ";" + path + "." +
                                                       t.currentStateID);
                              });
    if (sceneDataList_)
        h.sceneDataList = CopyPlacements(*sceneDataList_);
    if (finishedTasks)
        h.scoreTasks = *finishedTasks;
    if (holdItems_)
        h.holdItems = *holdItems_;
    return h;
}

StateHistory LevelData::CreateHistory(const StateHistory& history) const
{
    // The source's own state IDs are passed on, so the copy shows the tree as it was then, not as
    // it is now. Placements go through CopyPlacements and lose their touch marker here too.
    return CreateHistory(history.name, history.sceneName, history.entryName, &history.sceneDataList,
                         &history.scoreTasks, &history.holdItems, &history.stateIDs);
}

bool LevelData::PushHistory(const StateHistory& history, std::vector<StateHistory>& list)
{
    // Copied first, so that the argument may be an element of the list being changed.
    StateHistory copy = history;
    auto it = std::find_if(list.begin(), list.end(), [&](const StateHistory& h) { return h.name == copy.name; });
    if (it != list.end())
        *it = std::move(copy);
    else
        list.push_back(std::move(copy));
    return true;
}

// Each task looks for its own entry by path, and the first usable one wins. A task without an
// entry keeps its states, so a snapshot can be applied to a tree that has gained tasks since. The
// state IDs are taken as they stand, without checking that the task has them. Held items and
// status are not touched.
void LevelData::RecoverHistory(const StateHistory& history)
{
    BreadthFirstTraversal(&rootTask,
                          [&](TaskData& t)
                          {
                              // The closing dot keeps "room/door" from matching an entry of
                              // "room/door2". For the root the prefix is just ".", which only
                              // entries with an empty path begin with.
                              std::string prefix = GetPath(&t) + ".";
                              for (const std::string& entry : history.stateIDs)
                              {
                                  size_t semicolon = entry.find(';');
                                  std::string_view before = std::string_view(entry).substr(0, semicolon);
                                  if (!before.starts_with(prefix))
                                      continue;
                                  if (semicolon == std::string::npos)
                                      continue; // an entry without ";" is skipped
                                  std::string_view after = std::string_view(entry).substr(semicolon + 1);
                                  // Anything after a second ";" is ignored.
                                  after = after.substr(0, after.find(';'));
                                  // Cutting the prefix off a shorter text would throw. In
                                  // "room/door.shut;open" the second part has 4 characters and the
                                  // prefix "room/door." has 10, so the task is left as it is.
                                  if (after.size() < prefix.size())
                                  {
                                      Log::Warning("The history entry {} of {} is malformed; {} keeps its states",
                                                   entry, history.name, GetPath(&t));
                                      break;
                                  }
                                  // With the prefix "room/door.", the entry
                                  // "room/door.shut;room/door.open" gives the previous state
                                  // "shut" and the current state "open".
                                  t.prevStateID = std::string(before.substr(prefix.size()));
                                  t.currentStateID = std::string(after.substr(prefix.size()));
                                  // The states were written straight into the task, so an existing
                                  // compiled tree has to be told; without one there is nothing to
                                  // keep up to date.
                                  if (_index.held)
                                      _index.held->StateChanged(&t);
                                  break;
                              }
                          });
    sceneDataList = CopyPlacements(history.sceneDataList);
    scoreTasks = history.scoreTasks;
}

std::vector<StateHistory> LevelData::DeepCopyHistoryList(const std::vector<StateHistory>& historySrc) const
{
    std::vector<StateHistory> copies;
    copies.reserve(historySrc.size());
    for (const StateHistory& h : historySrc)
        copies.push_back(CreateHistory(h));
    return copies;
}

// The order counts as well as the content, so two snapshots are equal only when their entries
// follow in the same sequence.
bool LevelData::CompareStateIDs(const std::vector<std::string>& list1, const std::vector<std::string>& list2)
{
    return list1 == list2;
}

bool LevelData::CheckValidCurrentStateID(const TaskData* taskData)
{
    return taskData && IsStateExisted(taskData, taskData->currentStateID);
}

bool LevelData::CheckStateDuplicated(const TaskData* taskData)
{
    if (!taskData)
        return false;
    // Views into the task's own state IDs, valid because the task is not changed here. The second
    // list keeps an ID that occurs three times from being reported twice.
    std::vector<std::string_view> seen, duplicated;
    for (const TaskData::State& s : taskData->states)
    {
        if (std::find(seen.begin(), seen.end(), s.stateID) == seen.end())
            seen.push_back(s.stateID);
        else if (std::find(duplicated.begin(), duplicated.end(), s.stateID) == duplicated.end())
            duplicated.push_back(s.stateID);
    }
    if (duplicated.empty())
        return true;
    std::string message = "Erorr: Duplicate state names found:\n";
    for (std::string_view id : duplicated)
        message.append(id).append("\n");
    Log::Error(message);
    return false;
}

// An empty condition is valid, but a null task makes any condition invalid.
bool LevelData::CheckValidCondition(const TaskData* taskData, std::string_view condition) const
{
    if (!taskData)
        return false;
    for (const std::string& id : GetValidDependentVariableStrings(taskData, condition))
        if (id.find("_prev_equal") == std::string::npos && !StateVariable(id))
            return false;
    // The condition must also be one the game can read: the same parser as in play.
    return condition.empty() ||
           Engine::Expr::Expression::Parse(MakeComputerable(GetValidCondition(taskData, condition))).IsValid();
}

bool LevelData::CheckValidTaskData(const TaskData* taskData) const
{
    if (!taskData)
    {
        Log::Error("Invalid Task ID : ");
        return false;
    }
    if (!CheckValidCurrentStateID(taskData))
    {
        Log::Error("Invalid Current State ID : {}", taskData->currentStateID);
        return false;
    }
    if (!CheckStateDuplicated(taskData))
        return false;
    std::string path = GetPath(taskData);
    // The list for each state includes the reverses of mutual transitions, whose condition is the
    // original's condition1, so the way back is checked too. A transition from a state the task
    // lacks does not turn up here; the loop below finds it.
    for (const TaskData::State& s : taskData->states)
        for (const TaskData::Transition& t : GetTransitionsWithPrevStateID(taskData, s.stateID))
            if (!CheckValidCondition(taskData, t.condition))
            {
                Log::Error("Invalid condition : {}.{}.conditoin = {}", path, s.stateID, t.condition);
                return false;
            }
    for (const TaskData::Transition& t : taskData->transitionList)
    {
        const std::string* bad = nullptr;
        // "<prev>" is accepted as a target only; as a starting state it is reported unless the
        // task has a state of that name. When both ends are bad, the target is the one named.
        if (t.nextStateID != "<prev>" && !IsStateExisted(taskData, t.nextStateID))
            bad = &t.nextStateID;
        else if (!IsStateExisted(taskData, t.prevStateID))
            bad = &t.prevStateID;
        if (bad)
        {
            Log::Error("Invalid state in transitionList : {}.{}", path, *bad);
            return false;
        }
    }
    return true;
}

} // namespace Oskelle
