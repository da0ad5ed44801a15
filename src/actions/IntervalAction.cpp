/*
 * Describes IntervalAction and its kind enumeration to the reflection registry and turns a kind
 * back into readable text. Bind supplies the table of kind names and then the fields, each under a
 * string name tied to a member pointer. ParametersTypeName reads that same table, so the names
 * exist in one place, and it asks the registry for the type first so that the table is there to
 * read.
 */
#include "actions/IntervalAction.h"

#include "engine/anim/PlayableDirector.h"
#include "saving/PropertiesSaver.h"
#include "values/GameObjectValue.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(IntervalAction);

// Works for values outside the enumeration as well, which makes it usable in messages about bad
// data: 13 gives "TimeLine", while 40 has no row in the table and gives "40".
std::string ParametersTypeName(ParametersType type)
{
    // The result is dropped because only the side effect counts. Without this call, a lookup made
    // before anything else had used IntervalAction could find no table and return a bare number.
    Engine::Registry::Of<IntervalAction>(); // binds the enumeration's names
    // The lookup goes by the C++ type, not by the string "ParametersType", so changing that string
    // in Bind does not affect it.
    const Engine::EnumInfo* names = Engine::Registry::FindEnum(typeid(ParametersType));
    // Two things can be absent, the table and the row for this value; both end as a null pointer
    // and share the numeric fallback below.
    const std::string* name = names ? names->NameOf(static_cast<long long>(type)) : nullptr;
    return name ? *name : std::to_string(static_cast<int>(type));
}

// Being a static member, Bind can take the address of the private _playing, which a free function
// could not do.
void IntervalAction::Bind(Engine::TypeBuilder<IntervalAction>& t)
{
    // Each name is paired with its enumerator explicitly, so the order of the rows does not decide
    // the values. The reserved kinds have rows too and therefore print by name. A new kind needs
    // its own row here, or ParametersTypeName shows it as a number.
    Engine::Registry::Enum<ParametersType>("ParametersType", {{"None", ParametersType::None},
                                                              {"MoveTo", ParametersType::MoveTo},
                                                              {"MoveBy", ParametersType::MoveBy},
                                                              {"Delay", ParametersType::Delay},
                                                              {"ScaleTo", ParametersType::ScaleTo},
                                                              {"ScaleBy", ParametersType::ScaleBy},
                                                              {"RotateTo", ParametersType::RotateTo},
                                                              {"RotateBy", ParametersType::RotateBy},
                                                              {"FadeIn", ParametersType::FadeIn},
                                                              {"FadeOut", ParametersType::FadeOut},
                                                              {"TintTo", ParametersType::TintTo},
                                                              {"TintBy", ParametersType::TintBy},
                                                              {"Trigger", ParametersType::Trigger},
                                                              {"TimeLine", ParametersType::TimeLine},
                                                              {"Blink", ParametersType::Blink},
                                                              {"JumpTo", ParametersType::JumpTo},
                                                              {"JumpBy", ParametersType::JumpBy},
                                                              {"Loop", ParametersType::Loop},
                                                              {"PathTo", ParametersType::PathTo},
                                                              {"PathBy", ParametersType::PathBy},
                                                              {"TransformTo", ParametersType::TransformTo},
                                                              {"LerpTo", ParametersType::LerpTo}});
    // Covers each data member of the struct, including those a run writes back, such as floatVar
    // and the loop counter intVar2. The strings are separate from the C++ identifiers: renaming a
    // member leaves its registered name as it was, and a new member stays unknown to the registry
    // until it gets a row.
    t.Field("floatVar", &IntervalAction::floatVar)
        .Field("floatVar1", &IntervalAction::floatVar1)
        .Field("floatVar2", &IntervalAction::floatVar2)
        .Field("floatVar3", &IntervalAction::floatVar3)
        .Field("floatVar4", &IntervalAction::floatVar4)
        .Field("floatVar5", &IntervalAction::floatVar5)
        .Field("vector3Var", &IntervalAction::vector3Var)
        .Field("vector3Var1", &IntervalAction::vector3Var1)
        .Field("vector3Var2", &IntervalAction::vector3Var2)
        .Field("vector3Var3", &IntervalAction::vector3Var3)
        .Field("vector3Var4", &IntervalAction::vector3Var4)
        .Field("vector3Var5", &IntervalAction::vector3Var5)
        .Field("colorVar", &IntervalAction::colorVar)
        .Field("colorVar1", &IntervalAction::colorVar1)
        .Field("colorVar2", &IntervalAction::colorVar2)
        .Field("playOnAwake", &IntervalAction::playOnAwake)
        .Field("boolVar", &IntervalAction::boolVar)
        .Field("boolVar1", &IntervalAction::boolVar1)
        .Field("boolVar2", &IntervalAction::boolVar2)
        .Field("boolVar3", &IntervalAction::boolVar3)
        .Field("boolVar4", &IntervalAction::boolVar4)
        .Field("boolVar5", &IntervalAction::boolVar5)
        .Field("boolVar6", &IntervalAction::boolVar6)
        .Field("boolVar7", &IntervalAction::boolVar7)
        .Field("boolVar8", &IntervalAction::boolVar8)
        .Field("intVar", &IntervalAction::intVar)
        .Field("intVar1", &IntervalAction::intVar1)
        .Field("intVar2", &IntervalAction::intVar2)
        .Field("transformVar", &IntervalAction::transformVar)
        .Field("transformVar1", &IntervalAction::transformVar1)
        .Field("transformVar2", &IntervalAction::transformVar2)
        .Field("target", &IntervalAction::target)
        .Field("gameObjectVar", &IntervalAction::gameObjectVar)
        .Field("goValeVar", &IntervalAction::goValeVar)
        .Field("goValeVar1", &IntervalAction::goValeVar1)
        .Field("propertiesSaver", &IntervalAction::propertiesSaver)
        .Field("play", &IntervalAction::play)
        .Field("_playing", &IntervalAction::_playing)
        .Field("OnTriggerEvent1", &IntervalAction::OnTriggerEvent1)
        .Field("OnTriggerEvent2", &IntervalAction::OnTriggerEvent2)
        .Field("type", &IntervalAction::type)
        .Field("note", &IntervalAction::note)
        .Field("playableDirector", &IntervalAction::playableDirector);
}

} // namespace Oskelle
