/*
 * Holds one typed variable, lets call lists change or compare it, and reports the outcome through
 * further call lists. A changing operation such as AddFloat checks its guards, writes the field of
 * the value's type and hands over to Dirty, which copies the field into the optional GenericData
 * store, saves it and then announces it. Comparisons bypass Dirty: they only choose which call
 * list to fire. Awake has to load the store before it fills the field from it, so that call lists
 * fired from then on see the persisted value. Update works apart from this path and pushes a
 * Vector3 value onto a transform.
 */
#include "values/GameObjectValue.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/TextDisplay.h"
#include "engine/text/Utf8.h"
#include "values/GenericData.h"

#include <algorithm>

namespace Oskelle
{

using Engine::Log;

namespace
{
constexpr const char* InvalidType = "Invalid Type!";

// Narrows to 32 bits by going through unsigned, which reduces modulo 2^32. Adding two int32 values
// directly would be undefined behaviour on overflow, so callers add in 64 bits first: 2147483647 +
// 1 is 2147483648 there and comes back as -2147483648.
std::int32_t Wrap32(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}
} // namespace

// The strings are the names under which members are registered, so they have to stay unique per
// signature and in step with the members. AssignGameObject appears twice on purpose: the explicit
// argument type selects which of the two overloads is bound.
void GameObjectValue::Bind(Engine::TypeBuilder<GameObjectValue>& t)
{
    // A new enumerator needs a line here and a case in TypeName; neither list is derived from the
    // other.
    Engine::Registry::Enum<Type>("GameObjectValue::Type", {
                                                              {"Boolean", Type::Boolean},
                                                              {"Float", Type::Float},
                                                              {"Integer", Type::Integer},
                                                              {"Vector2", Type::Vector2},
                                                              {"Vector3", Type::Vector3},
                                                              {"Vector4", Type::Vector4},
                                                              {"Quaternion", Type::Quaternion},
                                                              {"Vector2Int", Type::Vector2Int},
                                                              {"Vector3Int", Type::Vector3Int},
                                                              {"Vector4Int", Type::Vector4Int},
                                                              {"Transform", Type::Transform},
                                                              {"Color", Type::Color},
                                                              {"String", Type::String},
                                                              {"GameObject", Type::GameObject},
                                                              {"List", Type::List},
                                                          });
    t.Field("description", &GameObjectValue::description)
        .Field("type", &GameObjectValue::type)
        .Field("random", &GameObjectValue::random)
        .Field("min", &GameObjectValue::min)
        .Field("max", &GameObjectValue::max)
        .Field("lerp", &GameObjectValue::lerp)
        .Field("floatVar", &GameObjectValue::floatVar)
        .Field("floatVar1", &GameObjectValue::floatVar1)
        .Field("floatVar2", &GameObjectValue::floatVar2)
        .Field("boolVar", &GameObjectValue::boolVar)
        .Field("IntVar", &GameObjectValue::IntVar)
        .Field("IntVar1", &GameObjectValue::IntVar1)
        .Field("IntVar2", &GameObjectValue::IntVar2)
        .Field("IntVar3", &GameObjectValue::IntVar3)
        .Field("IntVar4", &GameObjectValue::IntVar4)
        .Field("vector2Var", &GameObjectValue::vector2Var)
        .Field("vector3Var", &GameObjectValue::vector3Var)
        .Field("vector3Var1", &GameObjectValue::vector3Var1)
        .Field("vector3Var2", &GameObjectValue::vector3Var2)
        .Field("transformVar", &GameObjectValue::transformVar)
        .Field("colorVar", &GameObjectValue::colorVar)
        .Field("colorVar1", &GameObjectValue::colorVar1)
        .Field("colorVar2", &GameObjectValue::colorVar2)
        .Field("gameObjectVar", &GameObjectValue::gameObjectVar)
        .Field("listVar", &GameObjectValue::listVar)
        .Field("strVar", &GameObjectValue::strVar)
        .Field("variableName", &GameObjectValue::variableName)
        .Field("data", &GameObjectValue::data)
        .Field("OnAwakeTriggerEvent", &GameObjectValue::OnAwakeTriggerEvent)
        .Field("OnStartTriggerEvent", &GameObjectValue::OnStartTriggerEvent)
        .Field("OnEnableTriggerEvent", &GameObjectValue::OnEnableTriggerEvent)
        .Field("OnDisableTriggerEvent", &GameObjectValue::OnDisableTriggerEvent)
        .Field("OnTriggerEvent", &GameObjectValue::OnTriggerEvent)
        .Field("OnTriggerEvent1", &GameObjectValue::OnTriggerEvent1)
        .Field("OnTriggerEvent2", &GameObjectValue::OnTriggerEvent2)
        .Field("OnTriggerEvent3", &GameObjectValue::OnTriggerEvent3)
        .Field("OnTriggerEvent4", &GameObjectValue::OnTriggerEvent4)
        .Method<bool>("AssignBoolean", &GameObjectValue::AssignBoolean)
        .Method<float>("AssignFloat", &GameObjectValue::AssignFloat)
        .Method<float>("AddFloat", &GameObjectValue::AddFloat)
        .Method<float>("DividedByFloat", &GameObjectValue::DividedByFloat)
        .Method<float>("DivideFloat", &GameObjectValue::DivideFloat)
        .Method<float>("MultiplyFloat", &GameObjectValue::MultiplyFloat)
        .Method<std::int32_t>("AssignInteger", &GameObjectValue::AssignInteger)
        .Method<std::int32_t>("AddInteger", &GameObjectValue::AddInteger)
        .Method<std::string>("AssignString", &GameObjectValue::AssignString)
        .Method<std::string>("AddString", &GameObjectValue::AddString)
        .Method<Engine::Transform*>("AssignPosition", &GameObjectValue::AssignPosition)
        .Method<Engine::Transform*>("AssignTransform", &GameObjectValue::AssignTransform)
        .Method<Engine::GameObject*>("AssignGameObject", &GameObjectValue::AssignGameObject)
        .Method<GameObjectValue*>("AssignGameObject", &GameObjectValue::AssignGameObject)
        .Method("AssignGameObjectNULL", &GameObjectValue::AssignGameObjectNULL)
        .Method<GameObjectValue*>("AssignValue", &GameObjectValue::AssignValue)
        .Method<GameObjectValue*>("AddValue", &GameObjectValue::AddValue)
        .Method<float>("Lerp", &GameObjectValue::Lerp)
        .Method("RandomNew", &GameObjectValue::RandomNew)
        .Method<std::int32_t>("CompareInteger", &GameObjectValue::CompareInteger)
        .Method<bool>("CompareBoolean", &GameObjectValue::CompareBoolean)
        .Method<std::string>("CompareString", &GameObjectValue::CompareString)
        .Method<GameObjectValue*>("CompareGameObject", &GameObjectValue::CompareGameObject)
        .Method("ComplareGameObjectNULL", &GameObjectValue::ComplareGameObjectNULL)
        .Method<GameObjectValue*>("Compare", &GameObjectValue::Compare)
        .Method<GameObjectValue*>("AddToList", &GameObjectValue::AddToList)
        .Method<GameObjectValue*>("RemoveFromList", &GameObjectValue::RemoveFromList)
        .Method<GameObjectValue*>("GetGlobal", &GameObjectValue::GetGlobal)
        .Function<Engine::Component*>("Print",
                                      [](GameObjectValue& self, Engine::Component* target) { self.Print(target); })
        .Method("LoadData", &GameObjectValue::LoadData)
        .Method("SaveData", &GameObjectValue::SaveData);
}

ENGINE_REGISTER_TYPE(GameObjectValue);

const char* GameObjectValue::TypeName(Type type)
{
    switch (type)
    {
    case Type::Boolean:
        return "Boolean";
    case Type::Float:
        return "Float";
    case Type::Integer:
        return "Integer";
    case Type::Vector2:
        return "Vector2";
    case Type::Vector3:
        return "Vector3";
    case Type::Vector4:
        return "Vector4";
    case Type::Quaternion:
        return "Quaternion";
    case Type::Vector2Int:
        return "Vector2Int";
    case Type::Vector3Int:
        return "Vector3Int";
    case Type::Vector4Int:
        return "Vector4Int";
    case Type::Transform:
        return "Transform";
    case Type::Color:
        return "Color";
    case Type::String:
        return "String";
    case Type::GameObject:
        return "GameObject";
    case Type::List:
        return "List";
    }
    // Reached when `type` holds a number outside the enumerators, since the switch has no default.
    return "Unknown";
}

// Logs the mismatch itself, so callers just return. They test IsLive first, and the short-circuit
// keeps an inactive component silent even when its type is wrong too.
bool GameObjectValue::Is(Type required) const
{
    if (type == required)
        return true;
    Log::Error(InvalidType);
    return false;
}

// Callers place this last in their guard, so a missing argument is reported only after the other
// conditions have passed. `operation` merely names the caller in the message.
bool GameObjectValue::Given(const GameObjectValue* argument, std::string_view operation) const
{
    if (argument)
        return true;
    Log::Error("{}: {} needs a GameObjectValue, got none", gameObject().Path(), operation);
    return false;
}

// The two flags work independently, and a bound whose flag is off is ignored. With both on and
// bounds 0 and 10, 12 becomes 10 and -3 becomes 0. A NaN fails both comparisons and passes through
// unchanged.
float GameObjectValue::ClampFloat(float v) const
{
    if (min && v < floatVar1)
        v = floatVar1;
    if (max && v > floatVar2)
        v = floatVar2;
    return v;
}

// Both bounds are inclusive here, unlike in RandomNew: with IntVar3 = 1 and IntVar4 = 6, an
// assigned 6 stays 6, while a random draw from the same fields gives at most 5.
std::int32_t GameObjectValue::ClampInteger(std::int32_t v) const
{
    if (min && v < IntVar3)
        v = IntVar3;
    if (max && v > IntVar4)
        v = IntVar4;
    return v;
}

void GameObjectValue::AssignBoolean(bool v)
{
    if (!IsLive() || !Is(Type::Boolean))
        return;
    boolVar = v;
    // Runs even when v equals the old value: there is no change test, so assigning the same value
    // again saves and announces again.
    Dirty();
}

void GameObjectValue::AssignFloat(float i)
{
    if (!IsLive() || !Is(Type::Float))
        return;
    floatVar = ClampFloat(i);
    Dirty();
}

void GameObjectValue::AddFloat(float i)
{
    if (!IsLive() || !Is(Type::Float))
        return;
    // The clamped sum is what is kept, so the excess is lost: with an upper bound of 10, 8 + 5
    // gives 10, and adding -5 afterwards gives 5, not 8.
    floatVar = ClampFloat(floatVar + i);
    Dirty();
}

void GameObjectValue::DividedByFloat(float f)
{
    if (!IsLive() || !Is(Type::Float))
        return;
    floatVar = floatVar / f;
    Dirty();
}

void GameObjectValue::DivideFloat(float f)
{
    if (!IsLive())
        return;
    // The operands are the reverse of DividedByFloat: with floatVar = 4 and f = 20 this gives 5,
    // while DividedByFloat gives 0.2.
    floatVar = f / floatVar;
    Dirty();
}

void GameObjectValue::MultiplyFloat(float f)
{
    if (!IsLive())
        return;
    floatVar = floatVar * f;
    Dirty();
}

void GameObjectValue::AssignInteger(std::int32_t i)
{
    if (!IsLive() || !Is(Type::Integer))
        return;
    IntVar = ClampInteger(i);
    Dirty();
}

void GameObjectValue::AddInteger(std::int32_t i)
{
    if (!IsLive() || !Is(Type::Integer))
        return;
    // The order matters at the edge of the range: 2147483647 + 1 wraps to -2147483648 first, and a
    // lower bound of 0 then turns that into 0.
    IntVar = ClampInteger(Wrap32(std::int64_t(IntVar) + i));
    Dirty();
}

void GameObjectValue::AssignString(const std::string& str)
{
    if (!IsLive() || !Is(Type::String))
        return;
    strVar = str;
    Dirty();
}

void GameObjectValue::AddString(const std::string& str)
{
    if (!IsLive() || !Is(Type::String))
        return;
    strVar += str;
    Dirty();
}

void GameObjectValue::AssignVector3(Engine::Vector3 v)
{
    if (!IsLive() || !Is(Type::Vector3))
        return;
    vector3Var = v;
    Dirty();
}

void GameObjectValue::AssignPosition(Engine::Transform* t)
{
    if (!gameObject().activeInHierarchy() || !Is(Type::Vector3))
        return;
    // Needed because the transform is dereferenced below; AssignTransform merely stores its
    // pointer and has no such check.
    if (!t)
    {
        Log::Error("{}: AssignPosition needs a transform, got none", gameObject().Path());
        return;
    }
    // Takes the position once. Later movement of `t` does not reach the value until this is called
    // again.
    vector3Var = t->position();
    Dirty();
}

void GameObjectValue::AssignTransform(Engine::Transform* t)
{
    if (!IsLive() || !Is(Type::Transform))
        return;
    transformVar = t;
    Dirty();
}

void GameObjectValue::AssignGameObject(Engine::GameObject* obj)
{
    if (!IsLive() || !Is(Type::GameObject))
        return;
    gameObjectVar = obj;
    Dirty();
}

void GameObjectValue::AssignGameObject(GameObjectValue* v)
{
    if (!IsLive() || !Is(Type::GameObject) || !Given(v, "AssignGameObject"))
        return;
    // Copies the reference as it is now; a later change of v's object is not followed.
    gameObjectVar = v->gameObjectVar;
    Dirty();
}

void GameObjectValue::AssignGameObjectNULL()
{
    if (!IsLive() || !Is(Type::GameObject))
        return;
    gameObjectVar.Reset();
    Dirty();
}

void GameObjectValue::AssignValue(GameObjectValue* other)
{
    if (!IsLive() || !Given(other, "AssignValue"))
        return;
    // The switch looks at this value's type alone and converts nothing: an Integer value given a
    // Float one takes the other's IntVar, not its floatVar rounded.
    switch (type)
    {
    case Type::Float:
        floatVar = other->floatVar;
        break;
    case Type::Integer:
        IntVar = other->IntVar;
        break;
    case Type::Vector3:
        vector3Var = other->vector3Var;
        break;
    case Type::Color:
        colorVar = other->colorVar;
        break;
    case Type::GameObject:
        gameObjectVar = other->gameObjectVar;
        break;
    default:
        break;
    }
    Dirty();
}

void GameObjectValue::AddValue(GameObjectValue* other)
{
    if (!IsLive() || !Given(other, "AddValue"))
        return;
    // `other` may be this value itself, which doubles it: an IntVar of 5 becomes 10.
    if (type == Type::Vector3)
        vector3Var += other->vector3Var;
    else if (type == Type::Integer)
        IntVar = Wrap32(std::int64_t(IntVar) + other->IntVar);
    Dirty();
}

void GameObjectValue::Lerp(float t)
{
    if (!IsLive() || !Is(Type::Color))
        return;
    // Keeps the result between the two colours: t = 1.5 acts as 1 and yields colorVar2.
    t = std::clamp(t, 0.0f, 1.0f);
    // Each channel, alpha included, is start + (end - start) * t: a red going from 0.2 to 0.6 is
    // 0.3 at t = 0.25. The result depends on the two end colours and not on the previous colorVar,
    // so repeated calls do not accumulate.
    colorVar = {colorVar1.r + (colorVar2.r - colorVar1.r) * t, colorVar1.g + (colorVar2.g - colorVar1.g) * t,
                colorVar1.b + (colorVar2.b - colorVar1.b) * t, colorVar1.a + (colorVar2.a - colorVar1.a) * t};
    Dirty();
}

void GameObjectValue::RandomNew()
{
    if (!enabled())
        return;
    switch (type)
    {
    case Type::Integer:
        // With IntVar3 = 1 and IntVar4 = 7 the draw is one of 1 to 6. The min and max flags play
        // no part.
        IntVar = Engine::Random::Range(IntVar3, IntVar4);
        break;
    case Type::String:
    {
        // By characters, not bytes, so that a Chinese text stays readable.
        std::u32string remaining = Engine::Utf8::Decode(strVar);
        std::u32string shuffled;
        shuffled.reserve(remaining.size());
        // Moves one randomly picked character at a time from `remaining` to `shuffled`, so each
        // character, repeats included, ends up in the result exactly once. For "abc", picks 1, 1,
        // 0 take b, then c from "ac", then a, giving "bca". The excluded upper end of the range
        // keeps `pick` a valid index, and an empty text skips the loop.
        while (!remaining.empty())
        {
            auto pick = static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(remaining.size())));
            shuffled.push_back(remaining[pick]);
            remaining.erase(pick, 1);
        }
        strVar = Engine::Utf8::Encode(shuffled);
        break;
    }
    case Type::Vector3:
        // The three components are drawn independently, so the point can lie anywhere in the box
        // and not just on the line between the corners.
        vector3Var = {Engine::Random::Range(vector3Var1.x, vector3Var2.x),
                      Engine::Random::Range(vector3Var1.y, vector3Var2.y),
                      Engine::Random::Range(vector3Var1.z, vector3Var2.z)};
        break;
    default:
        Log::Error(InvalidType);
        // Leaves before Dirty, so an unsupported type is neither saved nor announced.
        return;
    }
    Dirty();
}

// Callers must have written the field already, as it is read from here. The store is updated
// before anything is announced, so a call list or listener that reads `data` finds the new value
// there. Without `data` the value is still announced.
void GameObjectValue::Dirty()
{
    if (GenericData* store = data.get())
    {
        switch (type)
        {
        case Type::Boolean:
            store->SetBool(variableName, boolVar);
            break;
        case Type::Float:
            store->SetFloat(variableName, floatVar);
            break;
        case Type::Integer:
            store->SetInteger(variableName, IntVar);
            break;
        case Type::Vector3:
            store->SetVector3(variableName, vector3Var);
            break;
        case Type::String:
            store->SetString(variableName, strVar);
            break;
        // A type without a case puts nothing in the store and is logged, but the save and the
        // announcement below still take place.
        default:
            Log::Error("{}: Save type not supported!", TypeName(type));
            break;
        }
        // The result is ignored: a failed write does not hold back the announcement.
        SaveData();
    }
    // Has to be taken before the call list runs. If that list destroys this object, its members
    // can no longer be read, but this local reference can still be tested.
    Engine::Ref<GameObjectValue> self(this);
    OnTriggerEvent.Invoke(this);
    // A call list may have destroyed this value at once; then there is nobody left to announce.
    if (!self)
        return;
    // A call list that changes this value again runs a whole nested Dirty before this line is
    // reached. If 1 is assigned and the list then sets 2 once, the listeners are called twice and
    // read 2 both times.
    delegateOnNumberChanged.Invoke(this);
}

// The argument is measured against the value, not the other way round: with IntVar = 10, an i of
// 10 fires OnTriggerEvent1, 7 fires OnTriggerEvent2 and 12 fires OnTriggerEvent3. The branch is
// settled before the call, so a list that changes IntVar cannot make a second one fire.
void GameObjectValue::CompareInteger(std::int32_t i)
{
    if (!IsLive() || !Is(Type::Integer))
        return;
    if (i == IntVar)
        OnTriggerEvent1.Invoke(this);
    else if (i < IntVar)
        OnTriggerEvent2.Invoke(this);
    else
        OnTriggerEvent3.Invoke(this);
}

void GameObjectValue::CompareBoolean(bool v)
{
    if (!IsLive() || !Is(Type::Boolean))
        return;
    (v == boolVar ? OnTriggerEvent1 : OnTriggerEvent2).Invoke(this);
}

// An exact comparison of the bytes: case and surrounding spaces count.
void GameObjectValue::CompareString(const std::string& str)
{
    if (!IsLive() || !Is(Type::String))
        return;
    (str == strVar ? OnTriggerEvent1 : OnTriggerEvent2).Invoke(this);
}

void GameObjectValue::CompareGameObject(GameObjectValue* gov)
{
    if (!IsLive() || !Is(Type::GameObject))
        return;
    // Compares which object is referenced, not what it contains. Two sides without an object are
    // equal and fire OnTriggerEvent1.
    Engine::GameObject* other = gov ? gov->gameObjectVar.Get() : nullptr;
    (other == gameObjectVar.Get() ? OnTriggerEvent1 : OnTriggerEvent2).Invoke(this);
}

void GameObjectValue::ComplareGameObjectNULL()
{
    // With no argument the other side is none, so OnTriggerEvent1 means this value has no object
    // and OnTriggerEvent2 means it has one.
    CompareGameObject(nullptr);
}

void GameObjectValue::Compare(GameObjectValue* gov)
{
    if (!IsLive() || !Given(gov, "Compare"))
        return;
    if (gov->type != type)
    {
        Log::Error(InvalidType);
        return;
    }
    // gov's value becomes the argument of the comparison: for integers, gov at 3 against this
    // value at 5 fires OnTriggerEvent2.
    if (type == Type::String)
        CompareString(gov->strVar);
    else if (type == Type::Integer)
        CompareInteger(gov->IntVar);
    else
        Log::Error("Compare type not support");
}

GameObjectValue* GameObjectValue::FindInList(std::string_view name) const
{
    // Searches in list order, so the earliest of several entries with the same name wins.
    // References whose object is gone are skipped before their name is read.
    for (const auto& entry : listVar)
        if (GameObjectValue* v = entry.Get(); v && v->variableName == name)
            return v;
    return nullptr;
}

// For a known name, the work happens in the entry: its own guards and its own type decide what is
// copied, and its Dirty saves and announces. This list does not call Dirty in either branch.
void GameObjectValue::AddToList(GameObjectValue* gov)
{
    if (!IsLive() || !Is(Type::List) || !Given(gov, "AddToList"))
        return;
    if (GameObjectValue* entry = FindInList(gov->variableName))
        entry->AssignValue(gov);
    else
        listVar.emplace_back(gov);
}

void GameObjectValue::RemoveFromList(GameObjectValue* gov)
{
    if (!IsLive() || !Is(Type::List) || !Given(gov, "RemoveFromList"))
        return;
    // Matches by name, so the entry removed may be a different object from gov. The test of
    // `entry` has to come first, because a reference without an object has no name to read.
    auto it = std::find_if(listVar.begin(), listVar.end(),
                           [&](const Engine::Ref<GameObjectValue>& entry)
                           { return entry && entry->variableName == gov->variableName; });
    // Erasing the end iterator is undefined, so an unknown name must stop here; it changes
    // nothing.
    if (it != listVar.end())
        listVar.erase(it);
}

// This value supplies the list and gov is the one changed. AssignGameObject applies gov's own
// guards, so a gov that is not live keeps its object without a message. As `entry` is a
// GameObjectValue, the overload that copies its gameObjectVar is chosen.
void GameObjectValue::GetGlobal(GameObjectValue* gov)
{
    if (!Given(gov, "GetGlobal"))
        return;
    if (GameObjectValue* entry = FindInList(gov->variableName))
        gov->AssignGameObject(entry);
    else
        Log::Error("{} GetGlobal {}return null!!", gameObject().Path(), gov->variableName);
}

void GameObjectValue::Print(Engine::Component* target) const
{
    // The cast gives null both for a null target and for a component of another kind, so one
    // branch handles both and the message tells them apart.
    auto* display = dynamic_cast<Engine::TextDisplay*>(target);
    if (!display)
    {
        Log::Error("{}: Print needs a text component, got {}", gameObject().Path(),
                   target ? std::string(target->typeName()) : std::string("none"));
        return;
    }
    if (type == Type::Integer)
        display->SetText(fmt::format("{}", IntVar));
    else if (type == Type::String)
        display->SetText(strVar);
}

std::string GameObjectValue::GetSavePath(std::string_view name)
{
    return (Engine::DataFolder::Path() / (std::string(name) + ".json")).string();
}

// Refreshes the store alone. The value's own field is untouched until InitializeDataSetter copies
// it over, which Awake does; after a later call, the next Dirty puts the current field back into
// the store.
GenericData* GameObjectValue::LoadData()
{
    GenericData* store = data.get();
    if (!store || !store->Load(GetSavePath(store->name)))
        return nullptr;
    return store;
}

bool GameObjectValue::SaveData()
{
    GenericData* store = data.get();
    // The file is named after the asset, not after variableName, so values sharing one asset share
    // one file. It writes what the store holds at this moment; copying the field in is Dirty's
    // part.
    return store && store->Save(GetSavePath(store->name));
}

// Must follow LoadData, as the stored entry takes precedence over the editor's value: with 40
// stored under the key, a field of 10 becomes 40; without an entry, 10 is stored. A value taken
// this way is not clamped and does not go through Dirty, so nothing is announced.
void GameObjectValue::InitializeDataSetter()
{
    GenericData* store = data.get();
    if (!store)
        return;
    // Storing here does not write the file: the entry goes with the asset's next save by any value.
    auto takeOrStore = [&](auto& field, auto exists, auto get, auto set)
    {
        if ((store->*exists)(variableName))
            field = (store->*get)(variableName);
        else
            (store->*set)(variableName, field);
    };
    // These are the same five types that Dirty stores. A further persistent type needs a case in
    // both, or it would be written and never read back, or the reverse.
    switch (type)
    {
    case Type::Boolean:
        takeOrStore(boolVar, &GenericData::BoolDictExists, &GenericData::GetBool, &GenericData::SetBool);
        break;
    case Type::Float:
        takeOrStore(floatVar, &GenericData::FloatDictExists, &GenericData::GetFloat, &GenericData::SetFloat);
        break;
    case Type::Integer:
        takeOrStore(IntVar, &GenericData::IntDictExists, &GenericData::GetInteger, &GenericData::SetInteger);
        break;
    case Type::Vector3:
        takeOrStore(vector3Var, &GenericData::Vector3DictExists, &GenericData::GetVector3, &GenericData::SetVector3);
        break;
    case Type::String:
        takeOrStore(strVar, &GenericData::StringDictExists, &GenericData::GetString, &GenericData::SetString);
        break;
    default:
        break;
    }
}

void GameObjectValue::Awake()
{
    // A value file that cannot be read leaves the asset as it was (logged); the value goes on from that.
    LoadData();
    // Comes before the event, so that its call list already works with the stored value.
    InitializeDataSetter();
    OnAwakeTriggerEvent.Invoke(this);
}

void GameObjectValue::Start()
{
    OnStartTriggerEvent.Invoke(this);
    // Comes after the start event, whose call list therefore still sees the value from before the
    // draw. The draw replaces a loaded value as well, and it is saved and announced through Dirty.
    if (random)
        RandomNew();
}

void GameObjectValue::OnEnable()
{
    OnEnableTriggerEvent.Invoke(this);
}

void GameObjectValue::OnDisable()
{
    OnDisableTriggerEvent.Invoke(this);
}

// Writes the transform every frame, so a change made to the same property elsewhere lasts only
// until the next Update. It does not pass through Dirty: driving the transform neither saves nor
// announces.
void GameObjectValue::Update()
{
    if (type != Type::Vector3)
        return;
    Engine::Transform* t = transformVar.Get();
    if (!t)
        return;
    // A Vector3 value does not need IntVar for its number, so the field serves as the selector
    // here. Its default of 0 drives the position; a number other than 0, 1 or 2 leaves the
    // transform alone.
    switch (IntVar)
    {
    case 0:
        t->SetPosition(vector3Var);
        break;
    case 1:
        t->SetRotation(Engine::Quaternion::Euler(vector3Var));
        break;
    case 2:
        t->SetLocalScale(vector3Var);
        break;
    default:
        break;
    }
}

} // namespace Oskelle
