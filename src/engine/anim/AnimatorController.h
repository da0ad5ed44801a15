#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPose.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class AssetReader;

enum class AnimatorParameterType
{
    Integer,
    Float,
    Flag,
    Trigger ///< a flag that a transition using it clears when it fires
};

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0; ///< integers and flags (0 or 1) are kept as floats too
};

enum class AnimatorConditionMode
{
    If,      ///< flag or trigger set
    IfNot,   ///< flag or trigger clear
    Greater, ///< value > threshold
    Less,    ///< value < threshold
    Equals,  ///< value == threshold
    NotEqual ///< value != threshold
};

struct AnimatorCondition
{
    int parameter = 0; ///< index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

/// A move from one state (or from any state) to another.
struct AnimatorTransition
{
    int destination = 0; ///< state index in the same layer
    std::vector<AnimatorCondition> conditions;
    /// With an exit time the transition can fire only once the source's normalized time has reached
    /// `exitTime`; below 1 that is checked against every pass of a looping state.
    bool hasExitTime = false;
    float exitTime = 0.75f;
    /// The cross-fade: seconds with `fixedDuration`, otherwise a fraction of the source state's length.
    float duration = 0;
    bool fixedDuration = true;
    /// Where the destination starts, as a fraction of its length.
    float offset = 0;
    /// Any-state transitions only: whether it may restart the state it leads to.
    bool canTransitionToSelf = true;
};

struct AnimatorState
{
    std::string name;
    std::string fullPath; ///< layer name, ".", state name
    std::int32_t nameHash = 0;
    std::int32_t fullPathHash = 0;
    std::string tag;                           ///< free text, for the state hooks' tag test
    std::shared_ptr<const AnimationClip> clip; ///< none: an empty state one second long
    float speed = 1;
    /// The float parameter the speed is multiplied by, or -1.
    int speedParameter = -1;
    /// States that do not animate a property put it back to the value it had when the controller started.
    bool writeDefaults = true;
    /// Free text; with the state's name it tells the component layer what to relay ("StateDelegate").
    std::vector<std::string> behaviours;
    std::vector<AnimatorTransition> transitions; ///< checked in order
    PropertyBindingTable::ClipMap bindings;      ///< the clip's curves in the controller's binding table
    std::vector<int> unanimated; ///< float and flag bindings of the controller that this state leaves alone

    /// Seconds of one pass.
    float length() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
    bool loop() const { return clip && clip->loop; }
};

struct AnimatorLayer
{
    std::string name;
    float defaultWeight = 1; ///< the base layer (index 0) always has full weight
    int entryState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions; ///< checked before the current state's own
};

/// A controller asset: parameters and layers of states with clips and transitions (docs/animation-assets.md).
/// Loaded once and shared read-only by every Animator playing it.
class AnimatorController
{
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    /// Every property any state of any layer animates.
    PropertyBindingTable bindings;

    /// The parameter's index, or -1.
    int FindParameter(std::string_view parameterName) const;
    /// The index of a state of a layer by name or full path, or -1.
    int FindState(int layer, std::string_view stateName) const;

    /// Builds a controller from its JSON form; problems are logged through `reader` and the faulty entries left
    /// out (a transition to a state or over a parameter that does not exist is dropped). Never null.
    static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& json, const AssetReader& reader,
                                                              std::string_view defaultName = {});
    /// Loads a controller file; clips named by file are read relative to it. Null (logged) when it is missing
    /// or not a JSON object.
    static std::shared_ptr<const AnimatorController> Load(const std::filesystem::path& file);
};

/// The 32-bit FNV-1a hash of a state name or path, as state infos carry it.
std::int32_t AnimatorHash(std::string_view text);

} // namespace Engine
