/*
 * Holds the factors k and x of a puzzle and turns them into a difficulty that the scene reacts to.
 * Awake loads the shared working set and makes sure this component's record exists; Start applies
 * the game-wide level. The operations on a factor end in SetK or SetX, which clamp it and call
 * Dirty, and Dirty passes the result on to the typed value, the list trigger and the call list.
 * Components share one working set, so a save writes the records of all of them.
 */
#include "level/Difficulty.h"

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "triggers/ListEventTrigger.h"
#include "values/GameObjectValue.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Difficulty);

namespace
{
constexpr std::string_view SaveFileName = "DifficultyData.json";

/// `v` within [lo, hi]; the upper bound wins when the bounds cross.
float Bound(float v, float lo, float hi)
{
    // With v 5, lo 2 and hi 1 the inner step gives 5 and the outer one 1. std::clamp is undefined
    // for crossed bounds, so it is not used here.
    return std::min(std::max(v, lo), hi);
}

std::shared_ptr<DifficultyData> LoadAsset(const std::filesystem::path& file, std::string& error)
{
    auto text = Engine::Files::ReadText(file);
    if (!text)
    {
        error = "the file cannot be read";
        return nullptr;
    }
    auto data = std::make_shared<DifficultyData>();
    if (!data->ReadJson(*text, &error))
        return nullptr;
    return data;
}

// The constant exists for its initializer, which registers the loader during static
// initialization, before any component asks for the asset.
const bool difficultyDataKindRegistered = []
{
    Engine::Assets::RegisterChangeableKind<DifficultyData>("difficulty data", {".json"}, &LoadAsset);
    return true;
}();
} // namespace

DifficultyData::DifficultyStruct& DifficultyData::Record(std::string_view key)
{
    auto it = std::find_if(difficulties.begin(), difficulties.end(),
                           [key](const DifficultyStruct& d) { return d.key == key; });
    if (it != difficulties.end())
        return *it;
    // Appending can move the whole vector, so references from earlier Record or data() calls must
    // not be used after a call that may add a record.
    difficulties.push_back(DifficultyStruct{.key = std::string(key)});
    return difficulties.back();
}

std::string DifficultyData::ToJson() const
{
    return Engine::JsonRecord::ToJson(*this);
}

bool DifficultyData::ReadJson(std::string_view text, std::string* error)
{
    auto doc = Engine::Json::Parse(text, error);
    if (!doc)
        return false;
    // Checked before the records are read, so that a valid JSON text of another shape is refused
    // with a reason.
    if (!doc->is_object() || !doc->contains("difficulties"))
    {
        if (error)
            *error = "the document: expected an object with the list \"difficulties\"";
        return false;
    }
    return Engine::JsonRecord::ReadOver(*doc, *this, error);
}

void Difficulty::Bind(Engine::TypeBuilder<Difficulty>& t)
{
    using D = Difficulty;
    t.Base<PausableBehaviour>()
        .Field("key", &D::key)
        .Field("difficult", &D::difficult)
        .Field("listTrigger", &D::listTrigger)
        .Field("OnDifficultStart", &D::OnDifficultStart)
        .Field("OnDifficultChanged", &D::OnDifficultChanged)
        .Method<float>("SetK", &D::SetK)
        .Method<float>("SetX", &D::SetX)
        .Method<float>("AddK", &D::AddK)
        .Method<float>("AddX", &D::AddX)
        .Method<int>("SetKi", &D::SetKi)
        .Method<int>("SetXi", &D::SetXi)
        .Method<int>("AddKi", &D::AddKi)
        .Method<int>("AddXi", &D::AddXi)
        .Method<int>("SetLockableKi", &D::SetLockableKi)
        .Method<int>("AddLockableKi", &D::AddLockableKi)
        .Method<int>("SetLockableXi", &D::SetLockableXi)
        .Method<int>("AddLockableXi", &D::AddLockableXi)
        .Method("SetEasyK", &D::SetEasyK)
        .Method("SetMediumK", &D::SetMediumK)
        .Method("SetHardK", &D::SetHardK)
        .Method("SetEasyX", &D::SetEasyX)
        .Method("SetMediumX", &D::SetMediumX)
        .Method("SetHardX", &D::SetHardX)
        .Method("Dirty", &D::Dirty)
        .Method("OverrideData", &D::OverrideData)
        .Method<GameObjectValue*>("Print", &D::Print)
        .Method("ResetData", &D::ResetData)
        .Method("SaveData", &D::SaveData)
        .Method("LoadData", &D::LoadData);
}

std::filesystem::path Difficulty::SavePath()
{
    return Engine::DataFolder::File(SaveFileName);
}

std::shared_ptr<DifficultyData> Difficulty::getData(std::string_view name)
{
    return Engine::Assets::LoadMutable<DifficultyData>("DifficultyData/" + std::string(name));
}

DifficultyData::DifficultyStruct& Difficulty::data()
{
    // Without a loaded set, for example when an operation runs before Awake, the record lives in
    // an empty set of its own.
    if (!_file)
        _file = std::make_shared<DifficultyData>();
    return _file->Record(key);
}

void Difficulty::Awake()
{
    _savePath = SavePath();
    _file = LoadData();
    // Called for its side effect: a key the set lacks gets its default record now, so later saves
    // contain it.
    data();
    // The locks are read once, so a change of the stored values takes effect only for components
    // created afterwards.
    _lockK = Engine::PrefsStore::GetString("Difficulty Lock K") == "yes";
    _lockX = Engine::PrefsStore::GetString("Difficulty Lock X") == "yes";
}

void Difficulty::Start()
{
    Engine::Log::Info("Start Called");
    // Each path through OverrideData reaches Dirty, so the value and the preset are up to date
    // before OnDifficultStart fires.
    OverrideData();
    OnDifficultStart.Invoke(this);
}

void Difficulty::OnDestroy()
{
    SaveData();
}

std::shared_ptr<DifficultyData> Difficulty::LoadData()
{
    std::shared_ptr<DifficultyData> asset = getData("DifficultyData");
    if (!asset)
        asset = std::make_shared<DifficultyData>();
    if (_savePath.empty())
        _savePath = SavePath();
    // With an error code, exists reports a file system failure as false instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(_savePath, ec))
    {
        std::string error;
        const auto text = Engine::Files::ReadText(_savePath);
        if (text && asset->ReadJson(*text, &error))
            return asset;
        // What cannot be read is kept beside the folder's files, never replaced; the packed values go on.
        const auto kept = Engine::Files::KeepAside(_savePath);
        Engine::Log::Info(_savePath.string() + " could not be read (" + (text ? error : "the file cannot be read") +
                          "); kept aside as " + (kept ? kept->string() : "(nothing)") + ", the packed values are used");
    }
    // Reached when there is no save file or the unreadable one was dealt with above; a failed
    // write is logged and the values are used all the same.
    std::string error;
    if (!Engine::Files::WriteText(_savePath, asset->ToJson(), &error))
        Engine::Log::Info("Failed to write " + _savePath.string() + ": " + error);
    return asset;
}

void Difficulty::SaveData()
{
    if (!_file)
        return;
    const std::filesystem::path path = _savePath.empty() ? SavePath() : _savePath;
    std::string error;
    if (!Engine::Files::WriteText(path, _file->ToJson(), &error))
        Engine::Log::Info("Failed to write " + path.string() + ": " + error);
}

void Difficulty::Dirty()
{
    const float d = difficulty();
    if (difficult)
        difficult->AssignFloat(d);
    if (listTrigger && listTrigger->count() > 0)
    {
        const int n = listTrigger->count();
        // The typed value is read back when there is one. With 5 presets, 0.3 gives 1.2 and picks
        // 1, while 1.4 gives 5.6, rounds to 6 and is held at 4.
        const float read = difficult ? difficult->floatVar : d;
        // Halves go to the even neighbour (the default rounding mode), so 1.5 picks 2 and 0.5 picks 0.
        const int index = std::clamp(static_cast<int>(std::nearbyint(read * static_cast<float>(n - 1))), 0, n - 1);
        listTrigger->Trigger(index);
    }
    OnDifficultChanged.Invoke(this);
}

void Difficulty::SetK(float k)
{
    DifficultyData::DifficultyStruct& r = data();
    r.k = Bound(k, r.minK, r.maxK);
    Dirty();
}

void Difficulty::SetX(float x)
{
    DifficultyData::DifficultyStruct& r = data();
    r.x = Bound(x, r.minX, r.maxX);
    Dirty();
}

void Difficulty::AddK(float k)
{
    SetK(data().k + k);
}

void Difficulty::AddX(float dx)
{
    SetX(data().x + dx);
}

void Difficulty::SetKi(int i)
{
    // Counted from zero, not from minK: with dk 0.1, step 3 asks for k 0.3, which SetK then
    // clamps.
    SetK(data().dk * static_cast<float>(i));
}

void Difficulty::SetXi(int i)
{
    SetX(data().dx * static_cast<float>(i));
}

void Difficulty::AddKi(int i)
{
    // Counted from the present k: with k 0.5 and dk 0.1, two steps give 0.7 and minus two give
    // 0.3.
    AddK(data().dk * static_cast<float>(i));
}

void Difficulty::AddXi(int i)
{
    AddX(data().dx * static_cast<float>(i));
}

void Difficulty::SetLockableKi(int i)
{
    if (!_lockK)
        SetKi(i);
}

void Difficulty::AddLockableKi(int i)
{
    if (!_lockK)
        AddKi(i);
}

void Difficulty::SetLockableXi(int i)
{
    if (!_lockX)
        SetXi(i);
}

void Difficulty::AddLockableXi(int i)
{
    if (!_lockX)
        AddXi(i);
}

void Difficulty::SetEasyK()
{
    SetK(data().minK);
}

void Difficulty::SetMediumK()
{
    SetK((data().minK + data().maxK) / 2);
}

void Difficulty::SetHardK()
{
    SetK(data().maxK);
}

void Difficulty::SetEasyX()
{
    SetX(data().minX);
}

void Difficulty::SetMediumX()
{
    SetX((data().minX + data().maxX) / 2);
}

void Difficulty::SetHardX()
{
    SetX(data().maxX);
}

void Difficulty::OverrideData()
{
    // The stored 0 matches no case below, so the record's own factors stay in force.
    if (!Engine::PrefsStore::HasKey("GlobalDifficulty"))
        Engine::PrefsStore::SetInt("GlobalDifficulty", 0);
    const int level = Engine::PrefsStore::GetInt("GlobalDifficulty");
    Engine::Log::Info("OverfideData Called");
    // Each level raises one factor over the level before, x first and then k. Both setters call
    // Dirty, so OnDifficultChanged fires twice, the first time with the new k and the old x. With
    // the default bounds level 3 gives k 0.5 and x 0.5, hence d 0.25.
    switch (level)
    {
    case 1:
        SetEasyK();
        SetEasyX();
        break;
    case 2:
        SetEasyK();
        SetMediumX();
        break;
    case 3:
        SetMediumK();
        SetMediumX();
        break;
    case 4:
        SetMediumK();
        SetHardX();
        break;
    case 5:
        SetHardK();
        SetHardX();
        break;
    default:
        Dirty();
        break;
    }
}

void Difficulty::Print(GameObjectValue* gov)
{
    if (!gov)
        return;
    const DifficultyData::DifficultyStruct& r = data();
    gov->AssignString(fmt::format(" d: {:.3f} K: {:.3f} X: {:.3f}", r.diff0 + r.x * r.k, r.k, r.x));
}

void Difficulty::ResetData()
{
    std::shared_ptr<DifficultyData> working = getData("DifficultyData");
    // When the asset cannot be had, the set already in use is kept and reset instead.
    if (working)
        _file = working;
    DifficultyData::DifficultyStruct& record = data();
    std::shared_ptr<DifficultyData> init = getData("DifficultyDataInit");
    // Taken as a copy, so the initial values do not change with the working record. A key without
    // initial values gets the defaults: diff0 0, k 1 and x 0, so d is 0.
    const DifficultyData::DifficultyStruct initial = init ? init->Record(key) : DifficultyData::DifficultyStruct{.key = key};
    // Replaces the whole record, including bounds and steps, and does not ask the locks.
    record = initial;
    Dirty();
    SaveData();
}

} // namespace Oskelle
