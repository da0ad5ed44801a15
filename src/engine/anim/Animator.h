#pragma once

#include "engine/anim/AnimatorPlayer.h"
#include "engine/anim/ObjectAnimationTarget.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/scene/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace Engine
{

class StateMachineBehaviour;

/// Which clock an Animator component plays by.
enum class AnimatorUpdateMode
{
    Normal = 0,      ///< scaled time: stands still while the game's time scale is 0
    UnscaledTime = 1 ///< real time
};

/// The animation state-machine player of a scene object, "Animator" in scene files: plays its controller on
/// the object and its children (ObjectAnimationTarget), once a frame after the other components' updates.
///
/// State reports go to the state behaviours the controller names for each state (StateMachineBehaviour).
/// Animation events call the operation they name on every component of this object that has one, with the
/// event's integer, number or text, whichever the operation takes (a text when the event gives one, then an
/// integer, a number, or no argument); an event nothing receives is reported once per operation name.
/// A disabled component keeps its state and parameters and does not advance.
class Animator : public Component
{
public:
    /// By resource path ("Animations/Hero", a "<path>.controller.json"); none plays nothing.
    AssetRef<AnimatorController> controller;
    /// Playback speed of every layer: 0 stands still, negative plays backwards.
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    static void Bind(TypeBuilder<Animator>& t);

    Animator();
    ~Animator() override;

    /// The state machine itself, with this component's controller.
    AnimatorPlayer& player();
    /// The object as the player writes to it.
    ObjectAnimationTarget& target() { return _target; }

    /// Plays another controller from its entry states on the next update (its parameters at their defaults).
    void SetController(AssetRef<AnimatorController> next);
    void SetController(std::shared_ptr<const AnimatorController> next);

    /// Parameters by name; see Animator for what an unknown name or the wrong type does.
    bool HasParameter(std::string_view name);
    int GetInteger(std::string_view name);
    float GetFloat(std::string_view name);
    bool GetBool(std::string_view name);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBoolTrue(const std::string& name) { SetBool(name, true); }
    void SetBoolFalse(const std::string& name) { SetBool(name, false); }
    /// "Name=value" for a parameter of any type: a number for floats and integers, true, false, 1 or 0 for
    /// flags and triggers (a trigger is set or reset). False, with a warning, when it cannot be applied.
    bool SetParameter(std::string_view assignment);

    /// Jumps to a state by name or full path on the next update; see Animator::Play.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
    void SetSpeed(float value) { speed = value; }
    int layerCount();
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);
    std::optional<AnimatorStateInfo> GetCurrentStateInfo(int layer);
    std::optional<AnimatorStateInfo> GetNextStateInfo(int layer);
    bool IsInTransition(int layer);
    /// Starts the controller again from its entry states and finds the animated children and components anew.
    void Rebind();

    /// Hands the object to a timeline: the controller is set aside and nothing is written until EndTakeOver.
    /// False when there is no controller (also when already taken over).
    bool BeginTakeOver();
    /// Gives the object back: the controller set aside starts again from its entry states. False when none was.
    bool EndTakeOver();
    bool IsTakenOver() const { return _player.IsTakenOver(); }

    void Awake() override;
    void Update() override;

private:
    struct Behaviours;
    enum class Report
    {
        Enter,
        Update,
        Exit
    };
    /// Brings the player up to the `controller` field (which scene files and code may have changed).
    void Sync();
    void MakeBehaviours();
    void Relay(Report report, const AnimatorStateInfo& info, int layer);
    void SendEvent(const AnimationEvent& event, const AnimatorStateInfo& info);
    std::string Owner() const;

    AnimatorPlayer _player;
    ObjectAnimationTarget _target;
    std::shared_ptr<const AnimatorController> _applied;
    /// Shared, so that a hook that replaces the controller cannot free the behaviour it runs on.
    std::shared_ptr<Behaviours> _behaviours;
    std::unordered_set<std::string> _unheardEvents;
};

} // namespace Engine
