#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Delegate.h"
#include "engine/math/Math.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class Transform;
} // namespace Engine

namespace Oskelle
{

class GenericData;

/// A designer's variable: one value of a chosen type with editor-set bounds, operations that change or
/// compare it (targets of call lists), and call lists that fire when it changes or a comparison decides.
/// Other components take a GameObjectValue as an argument and read the field of its `type` directly.
///
/// Operations act only while the component is live (object active in the hierarchy, component enabled),
/// silently doing nothing otherwise, unless their comment says another guard; an operation on a value of
/// the wrong type logs "Invalid Type!" and changes nothing. Every change ends in Dirty: the value is saved to
/// `data` (when set), OnTriggerEvent fires, then the listeners of delegateOnNumberChanged are called.
/// Main thread only; call lists and listeners run synchronously and may re-enter.
class GameObjectValue : public Engine::Component
{
public:
    /// Which field holds the value.
    enum class Type : std::int32_t
    {
        Boolean = 0,     // boolVar
        Float = 1,       // floatVar
        Integer = 2,     // IntVar
        Vector2 = 3,     // vector2Var
        Vector3 = 4,     // vector3Var
        Vector4 = 5,     // no field
        Quaternion = 6,  // no field
        Vector2Int = 7,  // no field
        Vector3Int = 8,  // no field
        Vector4Int = 9,  // no field
        Transform = 10,  // transformVar
        Color = 11,      // colorVar
        String = 12,     // strVar
        GameObject = 13, // gameObjectVar
        List = 14,       // listVar
    };

    struct TriggerEvent : Engine::CallList<GameObjectValue>
    {
    };
    /// Called with the value at the end of every change.
    using DelegateOnNumberChanged = Engine::Delegate<GameObjectValue*>;

    /// Code-only; not an editor field.
    DelegateOnNumberChanged delegateOnNumberChanged;

    /// Designer's note; nothing reads it.
    std::string description;
    Type type = Type::Integer;
    /// RandomNew on the first frame.
    bool random = false;
    /// Clamp Float and Integer assignments and additions to the lower bound (floatVar1, IntVar3).
    bool min = false;
    /// Then to the upper bound (floatVar2, IntVar4); with inverted bounds the upper one wins.
    bool max = false;
    /// Kept with the component's data; nothing reads it.
    bool lerp = false;
    float floatVar = 0;
    float floatVar1 = 0;
    float floatVar2 = 0;
    bool boolVar = false;
    /// The Integer value. For a Vector3 value driving `transformVar`: 0 position, 1 rotation, 2 local scale.
    std::int32_t IntVar = 0;
    std::int32_t IntVar1 = 0;
    /// A second integer, read by formulas.
    std::int32_t IntVar2 = 0;
    /// Lower bound of the Integer value, and lower end of its random range.
    std::int32_t IntVar3 = 0;
    /// Upper bound of the Integer value, and upper end (excluded) of its random range.
    std::int32_t IntVar4 = 0;
    Engine::Vector2 vector2Var;
    Engine::Vector3 vector3Var;
    /// Corners of the random range of a Vector3 value.
    Engine::Vector3 vector3Var1;
    Engine::Vector3 vector3Var2;
    /// The Transform value; for a Vector3 value, the transform the vector drives each frame.
    Engine::Ref<Engine::Transform> transformVar;
    Engine::Color colorVar = Engine::Color::White();
    /// Start and end colours of Lerp.
    Engine::Color colorVar1 = Engine::Color::White();
    Engine::Color colorVar2 = Engine::Color::White();
    Engine::Ref<Engine::GameObject> gameObjectVar;
    /// The List value: entries matched by their variableName.
    std::vector<Engine::Ref<GameObjectValue>> listVar;
    std::string strVar;
    /// The value's key in `data`, and the name lists and globals match it by.
    std::string variableName = "Default";
    /// Persistent store of the value: read at creation, written to its value file on every change.
    Engine::MutableAssetRef<GenericData> data;

    TriggerEvent OnAwakeTriggerEvent;
    TriggerEvent OnStartTriggerEvent;
    TriggerEvent OnEnableTriggerEvent;
    TriggerEvent OnDisableTriggerEvent;
    /// Every change.
    TriggerEvent OnTriggerEvent;
    /// Comparisons: equal.
    TriggerEvent OnTriggerEvent1;
    /// Comparisons: not equal; for integers, the argument is less than the value.
    TriggerEvent OnTriggerEvent2;
    /// Integer comparisons: the argument is greater than the value.
    TriggerEvent OnTriggerEvent3;
    /// Nothing fires it.
    TriggerEvent OnTriggerEvent4;

    static void Bind(Engine::TypeBuilder<GameObjectValue>& t);
    /// The name of a type ("Color"), as messages give it.
    static const char* TypeName(Type type);

    void AssignBoolean(bool v);
    void AssignFloat(float i);
    void AddFloat(float i);
    /// floatVar / f, not clamped.
    void DividedByFloat(float f);
    /// f / floatVar, not clamped; the type is not checked.
    void DivideFloat(float f);
    /// floatVar × f, not clamped; the type is not checked.
    void MultiplyFloat(float f);
    void AssignInteger(std::int32_t i);
    /// Wraps in 32 bits before clamping.
    void AddInteger(std::int32_t i);
    void AssignString(const std::string& str);
    void AddString(const std::string& str);
    void AssignVector3(Engine::Vector3 v);
    /// The world position of `t`; acts while the object is active, even with the component disabled.
    void AssignPosition(Engine::Transform* t);
    void AssignTransform(Engine::Transform* t);
    void AssignGameObject(Engine::GameObject* obj);
    /// Takes v's gameObjectVar, whatever v's type.
    void AssignGameObject(GameObjectValue* v);
    void AssignGameObjectNULL();
    /// Copies other's field of this value's type (Float, Integer, Vector3, Color, GameObject; other types copy
    /// nothing), unclamped and whatever other's type; Dirty in every case.
    void AssignValue(GameObjectValue* other);
    /// Vector3 and Integer (unclamped) add other's field; other types add nothing; Dirty in every case.
    void AddValue(GameObjectValue* other);
    /// colorVar between colorVar1 and colorVar2, t clamped to [0, 1].
    void Lerp(float t);
    /// A new Integer in [IntVar3, IntVar4), a shuffle of the String's characters, or a Vector3 in the box
    /// between vector3Var1 and vector3Var2. Acts whenever the component is enabled.
    void RandomNew();

    /// OnTriggerEvent1 when i equals IntVar, OnTriggerEvent2 when i is less, OnTriggerEvent3 when greater. This
    /// and the comparisons below fire at most one call list each and never change or save the value.
    void CompareInteger(std::int32_t i);
    void CompareBoolean(bool v);
    void CompareString(const std::string& str);
    /// Against gov's gameObjectVar (none when gov is none); a destroyed object counts as none.
    void CompareGameObject(GameObjectValue* gov);
    void ComplareGameObjectNULL();
    /// By the common type of the two values: String or Integer.
    void Compare(GameObjectValue* gov);

    /// The entry of gov's name takes gov's value (AssignValue); without one, gov itself joins the list.
    void AddToList(GameObjectValue* gov);
    /// Removes the first entry of gov's name.
    void RemoveFromList(GameObjectValue* gov);
    /// gov (of type GameObject) takes the object of the entry of its name. No guard.
    void GetGlobal(GameObjectValue* gov);
    /// The first live entry named `name`, or null.
    GameObjectValue* FindInList(std::string_view name) const;

    /// An Integer or String value becomes the text of a text component (an Engine::TextDisplay: interface text,
    /// world text mesh); other types print nothing. No guard. Any other component is logged.
    void Print(Engine::Component* target) const;

    /// The persistent data folder, the directory separator, `name` and ".json".
    static std::string GetSavePath(std::string_view name);
    /// Reads `data` from its value file; the asset, or null when there is none or it could not be read (the
    /// asset then keeps its contents).
    GenericData* LoadData();
    /// Writes `data` to its value file; false when there is none or it could not be written.
    bool SaveData();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Drives `transformVar` from a Vector3 value.
    void Update() override;

private:
    bool IsLive() const { return isActiveAndEnabled(); }
    /// The type check of the operations: false, with "Invalid Type!", on a mismatch.
    bool Is(Type required) const;
    /// A GameObjectValue argument: false, logged, when it is none.
    bool Given(const GameObjectValue* argument, std::string_view operation) const;
    float ClampFloat(float v) const;
    std::int32_t ClampInteger(std::int32_t v) const;
    /// Saves and announces the current value.
    void Dirty();
    /// Takes the stored value of its key in `data`, or stores the current one there.
    void InitializeDataSetter();
};

} // namespace Oskelle
