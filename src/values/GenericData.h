#pragma once

#include "engine/assets/Assets.h"
#include "engine/math/Math.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/GameObject.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Oskelle
{

/// A data asset of named values in six typed lists, shared by every component that refers to it, and its
/// value file: one compact JSON object ("version", then the lists in the order declared below) that keeps the
/// values across runs.
///
/// Keys match by exact text. Every operation acts on the first entry of a list whose key matches and never
/// adds a second one; lists read from a file may hold duplicates, of which only the first is seen. Lists keep
/// insertion order, except `stringDict`, which is sorted by key whenever SetString adds an entry. Lookups are
/// linear scans and never create entries; a missing key reads as 0, false, "", none or the zero vector.
///
/// Loaded once by the resource loader ("EntryData", "SceneData/Snapshot": a ".json" file in the value-file
/// format under the resources) and kept for the run; nothing is written to storage except by Save and Load.
/// Main thread only.
class GenericData
{
public:
    /// One named value of a list: a plain record of `key` and `value`.
    template <typename V> struct Entry
    {
        std::string key;
        V value{};
        Entry() = default;
        Entry(std::string k, V v) : key(std::move(k)), value(std::move(v)) {}
        bool operator==(const Entry&) const = default;
        template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
        {
            field("key", self.key);
            field("value", self.value);
        }
    };
    using StringInt = Entry<std::int32_t>;
    using StringBool = Entry<bool>;
    using StringString = Entry<std::string>;
    using StringFloat = Entry<float>;
    /// A scene object by handle; in the value file its run-time identity number under "instanceID" (0 for
    /// none), which means something only while that object exists.
    using StringGameObject = Entry<Engine::Ref<Engine::GameObject>>;
    using StringVector3 = Entry<Engine::Vector3>;

    // Saved fields, in the order of the value file.

    /// Format version, compared as text when a value file is loaded.
    std::string version = "1.0.0";
    std::vector<StringInt> intDict;
    std::vector<StringBool> boolDict;
    /// Kept ordered by key (see SetString).
    std::vector<StringString> stringDict;
    std::vector<StringFloat> floatDict;
    /// What the asset was made with; no game operation writes it.
    std::vector<StringGameObject> gameObjectDict;
    std::vector<StringVector3> vector3Dict;

    /// The asset's name (the file name of its resource, "Snapshot" for "SceneData/Snapshot"); not saved.
    std::string name;

    GenericData() = default;
    explicit GenericData(std::string assetName) : name(std::move(assetName)) {}

    std::int32_t GetInteger(std::string_view key) const;
    /// Replaces the value of the first entry with the key, or appends an entry.
    void SetInteger(std::string_view key, std::int32_t value);
    bool IntDictExists(std::string_view key) const;
    /// Removes the first entry with the key; nothing when there is none.
    void RemoveInteger(std::string_view key);
    /// In list order.
    std::vector<std::string> IntDictAllKeys() const;

    bool GetBool(std::string_view key) const;
    void SetBool(std::string_view key, bool value);
    bool BoolDictExists(std::string_view key) const;
    std::int32_t GetBoolCount() const;
    /// Whether the last entry of `boolDict` has this key (whatever its value).
    bool IsLatestBool(std::string_view key) const;
    void RemoveBool(std::string_view key);
    std::vector<std::string> boolDictAllKeys() const;

    std::string GetString(std::string_view key) const;
    bool StringDictExists(std::string_view key) const;
    /// In list order, which is key order.
    std::vector<std::string> StringDictAllKeys() const;
    /// Replaces the value in place; a new entry is appended and the list sorted by key (stable, byte order).
    void SetString(std::string_view key, std::string_view value);
    void RemoveString(std::string_view key);

    float GetFloat(std::string_view key) const;
    void SetFloat(std::string_view key, float value);
    bool FloatDictExists(std::string_view key) const;
    void RemoveFloat(std::string_view key);

    /// The object, or null when the key is missing, the entry holds none or the object is gone.
    Engine::GameObject* GetGameObject(std::string_view key) const;
    void SetGameObject(std::string_view key, Engine::GameObject* value);

    Engine::Vector3 GetVector3(std::string_view key) const;
    void SetVector3(std::string_view key, Engine::Vector3 value);
    bool Vector3DictExists(std::string_view key) const;
    void RemoveVector3(std::string_view key);

    /// Empties every list but `gameObjectDict`; `version` stays.
    void ClearAll();
    /// Copies the lists of `data` but `gameObjectDict` into this asset; `version` stays.
    void Reset(const GenericData& data);

    /// Writes the value file, replacing the file at `savePath` atomically. False (and logged) when it could
    /// not be written; the old file is then untouched.
    bool Save(const std::filesystem::path& savePath) const;
    /// Reads the value file at `loadPath` into this asset: a missing file is created with the current
    /// contents; a file of an older version (by text comparison) is first rewritten with the current
    /// contents; then the stored values replace the lists the file holds (the stored version too). A file
    /// that cannot be read or is not a valid value file is kept aside under a distinct name, so that no
    /// later save replaces it, and its previous version is read in its place when that one is valid. False
    /// (and logged) when neither can be used or the file cannot be written; the asset then keeps its contents.
    bool Load(const std::filesystem::path& loadPath);

    /// The value file's text.
    std::string ToJson() const;
    /// Reads a value file's text over this asset: keys present replace their field whole, absent ones keep
    /// it, unknown ones are ignored. All or nothing: false with the reason in `error` when the text is not a
    /// valid value file, and the asset is left as it was.
    bool ReadJson(std::string_view text, std::string* error = nullptr);

    /// The shared asset at a resource path, loaded on first use; null (and logged) when it is missing or
    /// broken. Data assets are shared and changed in place by every user.
    static std::shared_ptr<GenericData> Get(std::string_view path);
};

} // namespace Oskelle
