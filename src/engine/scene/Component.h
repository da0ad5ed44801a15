#pragma once

#include "engine/reflect/Object.h"
#include "engine/reflect/Ref.h"

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine
{

class GameObject;
class Transform;
class World;
class Scene;
class Time;
struct TypeInfo;
template <typename T> class TypeBuilder;

/// Base of everything attached to a scene object. A component belongs to exactly one object, which owns it.
///
/// The notifications are called by the world only, in this order over a component's life:
/// Awake once when its object first becomes active in the hierarchy (or right after creation when it
/// already is); OnEnable each time it becomes live (enabled and its object active in the hierarchy);
/// Start once, before its first Update (or FixedUpdate), in the first frame it is live; then every frame
/// FixedUpdate for each physics step, Update, LateUpdate; OnDisable each time it stops being live;
/// OnDestroy once when it is destroyed, if it was awoken. Only types that override Update, LateUpdate or
/// FixedUpdate are visited by those steps, so empty ones cost nothing.
///
/// Derived classes override the notifications as public members; a derived class registered with the
/// reflection registry (static Bind) can be created from scene files and targeted by call lists.
class Component : public Object
{
public:
    Component();
    ~Component() override;

    static void Bind(TypeBuilder<Component>& t);

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    Scene& scene() const;
    World& world() const;
    /// The world's clock.
    const Time& time() const;

    /// The component's own switch. A disabled component gets no updates; its routines go on.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// The registered type, or null for a type never registered.
    const TypeInfo* type() const final { return _type; }
    /// Its object's path.
    std::string Path() const final;
    /// "<object path>:<type name>".
    std::string Describe() const final;

    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;

    /// Whether Destroy was called on this component or its object and the frame has not yet ended.
    bool IsDestroyPending() const { return _destroyPending; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    /// Which of the per-frame notifications a type overrides (bits of Hook).
    enum Hook : std::uint8_t
    {
        HookFixedUpdate = 1,
        HookUpdate = 2,
        HookLateUpdate = 4,
    };
    template <typename T> static constexpr std::uint8_t HooksOf();

private:
    friend class GameObject;
    friend class World;
    friend class Scene;
    friend class Behaviour;
    friend void Destroy(Object*);
    friend class UpdateList;

    /// Ends what the world runs on this component's behalf (a Behaviour's routines); the world calls it when
    /// the component's object leaves the active hierarchy and when the component is destroyed.
    virtual void EndOwnedWork() {}

    // Kept small: the per-frame steps walk components in order, and the less of them there is, the
    // fewer cache lines each update touches.
    GameObject* _gameObject = nullptr;
    const TypeInfo* _type = nullptr;
    /// Sort key of creation and update order: type priority, then creation order.
    std::int64_t _order = 0;
    std::int32_t _listSlot[3] = {-1, -1, -1};
    std::uint8_t _hooks = 0;
    bool _enabled : 1 = true;
    bool _awoken : 1 = false;
    bool _started : 1 = false;
    bool _live : 1 = false;
    bool _startQueued : 1 = false;
    bool _destroyPending : 1 = false;
    bool _destroying : 1 = false;
};

template <typename T> constexpr std::uint8_t Component::HooksOf()
{
    std::uint8_t hooks = 0;
    // A notification not visible from here (overridden as protected or private) counts as overridden.
    if constexpr (requires { &T::FixedUpdate; })
    {
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            hooks |= HookFixedUpdate;
    }
    else
        hooks |= HookFixedUpdate;
    if constexpr (requires { &T::Update; })
    {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            hooks |= HookUpdate;
    }
    else
        hooks |= HookUpdate;
    if constexpr (requires { &T::LateUpdate; })
    {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            hooks |= HookLateUpdate;
    }
    else
        hooks |= HookLateUpdate;
    return hooks;
}

} // namespace Engine

// Component's member templates need the whole GameObject.
#include "engine/scene/GameObject.h"
