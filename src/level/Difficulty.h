#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Oskelle
{

class GameObjectValue;
class ListEventTrigger;

/// A data asset of difficulty records, one per puzzle key. Two are packed under "DifficultyData/": "DifficultyData",
/// the working set that the save file "DifficultyData.json" overwrites, and "DifficultyDataInit", the values a
/// reset goes back to. Loaded once and shared (changed in place) by every Difficulty component.
class DifficultyData
{
public:
    /// One puzzle's factors; its difficulty is diff0 + x * k.
    struct DifficultyStruct
    {
        std::string key;
        /// Base difficulty.
        float diff0 = 0;
        /// Kept within [minK, maxK].
        float k = 1;
        /// Step of k for the stepped operations.
        float dk = 0.1f;
        float minK = 0;
        float maxK = 1;
        /// Kept within [minX, maxX].
        float x = 0;
        /// Step of x for the stepped operations.
        float dx = 0.25f;
        float minX = 0;
        float maxX = 1;

        template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
        {
            field("key", self.key);
            field("diff0", self.diff0);
            field("k", self.k);
            field("dk", self.dk);
            field("minK", self.minK);
            field("maxK", self.maxK);
            field("x", self.x);
            field("dx", self.dx);
            field("minX", self.minX);
            field("maxX", self.maxX);
        }
    };

    std::vector<DifficultyStruct> difficulties;

    template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
    {
        field("difficulties", self.difficulties);
    }

    /// The first record with that key; a record with the defaults and that key is appended when there is none.
    DifficultyStruct& Record(std::string_view key);
    /// The compact JSON text of the save file.
    std::string ToJson() const;
    /// Reads a text over the records (all or nothing); false with the reason in `error` when it is not such a
    /// document.
    bool ReadJson(std::string_view text, std::string* error);
};

/// Keeps one puzzle's difficulty record (by `key`) in the shared working set, writes its difficulty d = diff0 + x
/// * k into a typed value as a float and fires the preset of a list trigger that d picks. Call lists raise and
/// lower the factors as the player does well or badly; the working set is loaded from "DifficultyData.json" when
/// the component is created and written back when it is destroyed and after a reset. The stored game-wide level
/// "GlobalDifficulty" (1 to 5) overrides the factors when the component starts.
class Difficulty : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<Difficulty>
    {
    };

    /// Key of this component's record.
    std::string key;
    /// Receives d as a float.
    Engine::Ref<GameObjectValue> difficult;
    /// Optional: d picks one of its presets (0 the easiest, the last the hardest).
    Engine::Ref<ListEventTrigger> listTrigger;
    /// Fired at the end of start.
    TriggerEvent OnDifficultStart;
    /// Fired after every recomputation.
    TriggerEvent OnDifficultChanged;

    static void Bind(Engine::TypeBuilder<Difficulty>& t);

    /// The factors set to the value, clamped to their bounds (the upper bound wins when they cross), then Dirty.
    void SetK(float k);
    void SetX(float x);
    void AddK(float k);
    void AddX(float dx);
    /// By steps of dk and dx.
    void SetKi(int i);
    void SetXi(int i);
    void AddKi(int i);
    void AddXi(int i);
    /// As the stepped operations, but nothing (no recomputation either) while the factor is locked by the stored
    /// "Difficulty Lock K" or "Difficulty Lock X".
    void SetLockableKi(int i);
    void AddLockableKi(int i);
    void SetLockableXi(int i);
    void AddLockableXi(int i);
    /// The factor at its lower bound, halfway, at its upper bound.
    void SetEasyK();
    void SetMediumK();
    void SetHardK();
    void SetEasyX();
    void SetMediumX();
    void SetHardX();

    /// Writes d into `difficult`, fires the preset it picks and then OnDifficultChanged.
    void Dirty();
    /// Applies the stored game-wide level "GlobalDifficulty" (stored as 0 when missing).
    void OverrideData();
    /// The text " d: <d> K: <k> X: <x>" (three decimals each) into the typed value.
    void Print(GameObjectValue* gov);
    /// The record back to its values in "DifficultyDataInit", recomputed and saved.
    void ResetData();
    /// Writes the working set to the save file; a failure is logged.
    void SaveData();
    /// The working set: the packed asset, overwritten from the save file when there is one, else written to it.
    std::shared_ptr<DifficultyData> LoadData();
    /// The shared asset "DifficultyData/<name>"; null (logged) when it is missing or broken.
    static std::shared_ptr<DifficultyData> getData(std::string_view name);

    /// The data folder's "DifficultyData.json".
    static std::filesystem::path SavePath();

    /// This component's record (appended with the defaults when the working set lacks it).
    DifficultyData::DifficultyStruct& data();
    float difficulty() { return data().diff0 + data().x * data().k; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<DifficultyData> _file;
    std::filesystem::path _savePath;
    bool _lockK = false, _lockX = false;
};

} // namespace Oskelle
