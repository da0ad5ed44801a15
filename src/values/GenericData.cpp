/*
 * Stores named values in typed lists and moves them to and from JSON text. The getters and setters
 * are mostly thin calls into the list templates at the top, which share one linear search. Reading
 * runs the text through ParseValueFile and then ReadOver, which works on a copy and commits only
 * when the whole document was read; ReadJson, Load and the asset loader depend on that. Load adds
 * the handling of missing, damaged and older files, and may itself write through Save.
 */
#include "values/GenericData.h"

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <optional>

namespace Oskelle
{

namespace
{

template <typename List> auto FindEntry(List& list, std::string_view key)
{
    return std::find_if(list.begin(), list.end(), [key](const auto& e) { return e.key == key; });
}

// Returns a copy, so the result stays valid when the list changes. For a missing key the value
// comes from a default-made entry, whose value{} gives 0, false or an empty string; only the
// matching Exists call tells that from a stored 0.
template <typename List> auto GetValue(const List& list, std::string_view key)
{
    auto it = FindEntry(list, key);
    return it == list.end() ? typename List::value_type{}.value : it->value;
}

// An existing entry is overwritten where it stands, so its place in the list does not change and
// later duplicates keep their old values.
template <typename List, typename V> void SetValue(List& list, std::string_view key, V&& value)
{
    auto it = FindEntry(list, key);
    if (it != list.end())
        it->value = std::forward<V>(value);
    else
        list.emplace_back(std::string(key), std::forward<V>(value));
}

template <typename List> bool Exists(const List& list, std::string_view key)
{
    return FindEntry(list, key) != list.end();
}

// With duplicates from a file this uncovers the next one: after removing a from a=1, a=2, a lookup
// of a gives 2 and Exists still holds.
template <typename List> void RemoveFirst(List& list, std::string_view key)
{
    auto it = FindEntry(list, key);
    if (it != list.end())
        list.erase(it);
}

template <typename List> std::vector<std::string> Keys(const List& list)
{
    std::vector<std::string> keys;
    keys.reserve(list.size());
    for (const auto& e : list)
        keys.push_back(e.key);
    return keys;
}

/// The live scene object with this run-time identity number, or none.
Engine::Ref<Engine::GameObject> ObjectByInstanceId(std::uint32_t id)
{
    return Engine::Ref<Engine::GameObject>(dynamic_cast<Engine::GameObject*>(Engine::Object::FindByInstanceId(id)));
}

/// An object reference as the value file holds it: the object's run-time identity number, 0 for none.
struct StoredObject
{
    struct Reference
    {
        std::int32_t instanceID = 0;
        template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
        {
            field("instanceID", self.instanceID);
        }
    };
    std::string key;
    Reference value;
    template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
    {
        field("key", self.key);
        field("value", self.value);
    }
};

void WriteObjects(Engine::JsonWriter& w, const std::vector<GenericData::StringGameObject>& list)
{
    std::vector<StoredObject> stored;
    stored.reserve(list.size());
    for (const auto& e : list)
    {
        Engine::GameObject* object = e.value.Get();
        stored.push_back({e.key, {object ? static_cast<std::int32_t>(object->instanceId()) : 0}});
    }
    Engine::JsonRecord::Write(w, stored);
}

bool ReadObjects(const nlohmann::json& j, std::vector<GenericData::StringGameObject>& list,
                 Engine::JsonRecord::Reader& r)
{
    // Parsed into a separate list first, so a failed read returns with the target untouched. A
    // JSON null is accepted and leaves the target as it was.
    std::vector<StoredObject> stored;
    if (j.is_null())
        return true;
    if (!Engine::JsonRecord::Read(j, stored, r))
        return false;
    list.clear();
    // Numbers of 0 or below become empty references, as do numbers that belong to no live scene
    // object; the entry and its key are kept.
    for (const StoredObject& e : stored)
        list.emplace_back(e.key, e.value.instanceID > 0
                                     ? ObjectByInstanceId(static_cast<std::uint32_t>(e.value.instanceID))
                                     : Engine::Ref<Engine::GameObject>());
    return true;
}

/// Reads one member of the document over `value`, when the document has it.
template <typename V, typename ReadFn>
bool ReadMember(const nlohmann::json& doc, const char* key, V& value, Engine::JsonRecord::Reader& r, ReadFn read)
{
    auto it = doc.find(key);
    if (it == doc.end())
        return true;
    r.Enter(key);
    // The result is held so that Leave runs after a failed read too and each Enter keeps its
    // partner.
    bool ok = read(*it, value, r);
    r.Leave();
    return ok;
}

bool ReadDocument(const nlohmann::json& doc, GenericData& data, Engine::JsonRecord::Reader& r)
{
    if (!doc.is_object())
        return r.Fail("expected an object");
    auto plain = [](const nlohmann::json& j, auto& v, Engine::JsonRecord::Reader& rr)
    { return Engine::JsonRecord::Read(j, v, rr); };
    // The chain stops at the first member that fails, with the earlier members already replaced;
    // that is why ReadOver passes in a copy. Objects need ReadObjects because the file holds
    // numbers for them, not references.
    return ReadMember(doc, "version", data.version, r, plain) && ReadMember(doc, "intDict", data.intDict, r, plain) &&
           ReadMember(doc, "boolDict", data.boolDict, r, plain) &&
           ReadMember(doc, "stringDict", data.stringDict, r, plain) &&
           ReadMember(doc, "floatDict", data.floatDict, r, plain) &&
           ReadMember(doc, "gameObjectDict", data.gameObjectDict, r, ReadObjects) &&
           ReadMember(doc, "vector3Dict", data.vector3Dict, r, plain);
}

/// The saved lists of an asset (everything but its name), read over a copy so a failure changes nothing.
bool ReadOver(const nlohmann::json& doc, GenericData& data, std::string* error)
{
    // The copy carries the name and the values of absent members along, so moving it back loses
    // neither.
    GenericData copy = data;
    Engine::JsonRecord::Reader r;
    if (!ReadDocument(doc, copy, r))
    {
        if (error)
            *error = r.Error();
        return false;
    }
    data = std::move(copy);
    return true;
}

std::optional<nlohmann::json> ParseValueFile(std::string_view text, std::string* error)
{
    auto doc = Engine::Json::Parse(text, error);
    if (doc && !doc->is_object())
    {
        if (error)
            *error = "the document: expected an object";
        return std::nullopt;
    }
    return doc;
}

std::shared_ptr<GenericData> LoadAsset(const std::filesystem::path& file, std::string& error)
{
    auto text = Engine::Files::ReadText(file);
    if (!text)
    {
        error = "the file cannot be read";
        return nullptr;
    }
    // Snapshot.json gives the name Snapshot. The text is read over default values, so a list the
    // file leaves out starts empty.
    auto data = std::make_shared<GenericData>(file.stem().string());
    if (!data->ReadJson(*text, &error))
        return nullptr;
    return data;
}

// The constant exists for its initializer, which registers the loader during static
// initialization.
const bool genericDataKindRegistered = []
{
    Engine::Assets::RegisterChangeableKind<GenericData>("generic data", {".json"}, &LoadAsset);
    return true;
}();

} // namespace

std::int32_t GenericData::GetInteger(std::string_view key) const
{
    return GetValue(intDict, key);
}
void GenericData::SetInteger(std::string_view key, std::int32_t value)
{
    SetValue(intDict, key, value);
}
bool GenericData::IntDictExists(std::string_view key) const
{
    return Exists(intDict, key);
}
void GenericData::RemoveInteger(std::string_view key)
{
    RemoveFirst(intDict, key);
}
std::vector<std::string> GenericData::IntDictAllKeys() const
{
    return Keys(intDict);
}

bool GenericData::GetBool(std::string_view key) const
{
    return GetValue(boolDict, key);
}
void GenericData::SetBool(std::string_view key, bool value)
{
    SetValue(boolDict, key, value);
}
bool GenericData::BoolDictExists(std::string_view key) const
{
    return Exists(boolDict, key);
}
std::int32_t GenericData::GetBoolCount() const
{
    return static_cast<std::int32_t>(boolDict.size());
}
// Latest means last in the list, not last written: after SetBool on a, b and a again in an empty
// list, b is still the latest, because SetBool does not move an existing entry.
bool GenericData::IsLatestBool(std::string_view key) const
{
    return !boolDict.empty() && boolDict.back().key == key;
}
void GenericData::RemoveBool(std::string_view key)
{
    RemoveFirst(boolDict, key);
}
std::vector<std::string> GenericData::boolDictAllKeys() const
{
    return Keys(boolDict);
}

std::string GenericData::GetString(std::string_view key) const
{
    return GetValue(stringDict, key);
}
bool GenericData::StringDictExists(std::string_view key) const
{
    return Exists(stringDict, key);
}
std::vector<std::string> GenericData::StringDictAllKeys() const
{
    return Keys(stringDict);
}
void GenericData::RemoveString(std::string_view key)
{
    RemoveFirst(stringDict, key);
}

void GenericData::SetString(std::string_view key, std::string_view value)
{
    auto it = FindEntry(stringDict, key);
    if (it != stringDict.end())
    {
        it->value = std::string(value);
        return;
    }
    stringDict.emplace_back(std::string(key), std::string(value));
    // Sorts the whole list, so one read from a file in another order is put in key order by the
    // first new key. The stable sort keeps duplicates in their relative order, and with it which
    // of them lookups find.
    std::stable_sort(stringDict.begin(), stringDict.end(),
                     [](const StringString& a, const StringString& b) { return a.key < b.key; });
}

float GenericData::GetFloat(std::string_view key) const
{
    return GetValue(floatDict, key);
}
void GenericData::SetFloat(std::string_view key, float value)
{
    SetValue(floatDict, key, value);
}
bool GenericData::FloatDictExists(std::string_view key) const
{
    return Exists(floatDict, key);
}
void GenericData::RemoveFloat(std::string_view key)
{
    RemoveFirst(floatDict, key);
}

Engine::GameObject* GenericData::GetGameObject(std::string_view key) const
{
    auto it = FindEntry(gameObjectDict, key);
    return it == gameObjectDict.end() ? nullptr : it->value.Get();
}

// A null value does not remove the entry; it stays, or is added, with an empty reference.
void GenericData::SetGameObject(std::string_view key, Engine::GameObject* value)
{
    SetValue(gameObjectDict, key, Engine::Ref<Engine::GameObject>(value));
}

Engine::Vector3 GenericData::GetVector3(std::string_view key) const
{
    return GetValue(vector3Dict, key);
}
void GenericData::SetVector3(std::string_view key, Engine::Vector3 value)
{
    SetValue(vector3Dict, key, value);
}
bool GenericData::Vector3DictExists(std::string_view key) const
{
    return Exists(vector3Dict, key);
}
void GenericData::RemoveVector3(std::string_view key)
{
    RemoveFirst(vector3Dict, key);
}

void GenericData::ClearAll()
{
    boolDict.clear();
    intDict.clear();
    floatDict.clear();
    stringDict.clear();
    vector3Dict.clear();
}

void GenericData::Reset(const GenericData& data)
{
    if (&data == this)
        return;
    // The lists are copied in full, so later changes to either asset do not reach the other. This
    // asset also keeps its own name.
    boolDict = data.boolDict;
    intDict = data.intDict;
    floatDict = data.floatDict;
    stringDict = data.stringDict;
    vector3Dict = data.vector3Dict;
}

// The member names must match those ReadDocument looks up, since a name it does not find is passed
// over without an error.
std::string GenericData::ToJson() const
{
    using Engine::JsonRecord::Write;
    Engine::JsonWriter w(256);
    w.BeginObject();
    w.Key("version").String(version);
    w.Key("intDict");
    Write(w, intDict);
    w.Key("boolDict");
    Write(w, boolDict);
    w.Key("stringDict");
    Write(w, stringDict);
    w.Key("floatDict");
    Write(w, floatDict);
    w.Key("gameObjectDict");
    WriteObjects(w, gameObjectDict);
    w.Key("vector3Dict");
    Write(w, vector3Dict);
    w.EndObject();
    return w.Take();
}

bool GenericData::ReadJson(std::string_view text, std::string* error)
{
    auto doc = ParseValueFile(text, error);
    return doc && ReadOver(*doc, *this, error);
}

bool GenericData::Save(const std::filesystem::path& savePath) const
{
    if (!Engine::Files::WriteText(savePath, ToJson()))
    {
        Engine::Log::Error("Value file {} could not be written", savePath.string());
        return false;
    }
    return true;
}

bool GenericData::Load(const std::filesystem::path& loadPath)
{
    std::optional<nlohmann::json> doc;
    GenericData stored;
    auto record = Engine::Files::ReadRecord(loadPath,
                                            [&](std::string_view text, std::string& problem)
                                            {
                                                // The reader can run again for the previous version,
                                                // so each try starts from defaults. A file without a
                                                // version then counts as 1.0.0.
                                                stored = GenericData();
                                                doc = ParseValueFile(text, &problem);
                                                return doc && ReadOver(*doc, stored, &problem);
                                            });
    using From = Engine::Files::Record::From;
    if (record.from == From::Missing)
        return Save(loadPath);
    if (record.from != From::File)
    {
        // The damaged file was moved out of the way, so that no save replaces what may still be recovered by
        // hand; the values go on from the version the last save replaced when that one is good.
        Engine::Log::Error("Value file {} is unusable ({}); kept aside as {}; the values of {} {}", loadPath.string(),
                           record.problem,
                           record.keptAs ? record.keptAs->string() : std::string("(could not be moved)"), name,
                           record.from == From::Previous ? "go on from its previous version" : "stay as they were");
        // Without a usable text there is no document to apply, so this return must come before doc
        // is read below. From::Previous goes on like an ordinary file.
        if (record.from == From::Nothing)
            return false;
    }

    // Text order decides: 1.0.0 is below 1.0.1, but 1.10.0 is below 1.9.0 as well. The rewrite
    // puts the values from before the load on disk, while the stored ones come into memory below.
    // A failed write returns before this asset changes.
    if (stored.version < version && !Save(loadPath))
        return false;
    // Applies doc rather than stored, so members the file lacks keep this asset's values instead
    // of defaults, and its name survives. The result is not tested, as the same document already
    // passed ReadOver above.
    ReadOver(*doc, *this, nullptr);
    return true;
}

std::shared_ptr<GenericData> GenericData::Get(std::string_view path)
{
    return Engine::Assets::LoadMutable<GenericData>(path);
}

} // namespace Oskelle
