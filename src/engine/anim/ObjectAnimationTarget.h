#pragma once

#include "engine/anim/AnimationTarget.h"
#include "engine/anim/DirectorPlayer.h"
#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine
{

class Component;
class GameObject;
class Sprite;
struct FieldInfo;

/// A scene object and its children as the animation players see them. A binding names the object at its path
/// (child names from the root down, inactive children included) and then:
///  - "position.*", "rotation.*" (Euler degrees), "scale.*": the local transform;
///  - "active": the object's own flag; "enabled" with a component type: that component's switch;
///  - "sprite": the sprite, by resource path, of the named SpriteRenderer or interface Image (without a type: the
///    object's first SpriteRenderer, else its first Image);
///  - "color.*" without a type: the "color" field of the object's first component that has one (renderers,
///    interface graphics);
///  - any other name with a component type: that component's registered field (a number, integer, flag or
///    enumeration), or one channel ("offset.y", "color.a") of a vector or colour field.
/// Look-ups are cached per binding (by its address: a binding must not change while it is in use, and a player
/// that takes other bindings calls Rebind) and made again when what they found is destroyed; a binding that finds
/// nothing is reported once, as a warning, and left alone until Rebind. As an activation track's binding it
/// switches the root object itself. Main thread only.
class ObjectAnimationTarget : public AnimationTarget, public ActivationTarget
{
public:
    /// `owner` names the player in messages ("Animator on \"Hero\"").
    explicit ObjectAnimationTarget(Ref<GameObject> root = {}, std::string owner = {});
    ~ObjectAnimationTarget() override;
    ObjectAnimationTarget(const ObjectAnimationTarget&) = delete;
    ObjectAnimationTarget& operator=(const ObjectAnimationTarget&) = delete;

    /// Null once the root is destroyed.
    GameObject* root() const;
    /// Animates another object from now on (forgetting every look-up).
    void SetRoot(Ref<GameObject> root, std::string owner);
    /// Forgets every look-up, so children added, renamed or given components since are found.
    void Rebind();

    void SetFloat(const PropertyBinding& binding, float value) override;
    void SetSprite(const PropertyBinding& binding, std::string_view sprite) override;
    std::optional<float> GetFloat(const PropertyBinding& binding) const override;

    bool IsActive() const override;
    void SetActive(bool active) override;

private:
    enum class Access
    {
        None,
        Position,
        Rotation,
        Scale,
        Active,
        Enabled,
        FloatField,
        DoubleField,
        ChannelField, ///< one float of a vector or colour field
        ValueField,   ///< integers, flags and enumerations, through the field's JSON reader
        Sprite
    };
    /// The Euler angles last written to one object, so that writing one axis keeps the others as they were
    /// animated rather than as they decompose again from the rotation.
    struct EulerState
    {
        Vector3 euler;
        Quaternion written;
        bool valid = false;
    };
    struct Slot
    {
        const PropertyBinding* key = nullptr;
        Access access = Access::None;
        int channel = 0;
        Ref<GameObject> object;
        Ref<Component> component;
        const FieldInfo* field = nullptr;
        std::shared_ptr<EulerState> euler;
        /// A copy, to tell a binding that reused the address of a forgotten one (read on the slow path only).
        PropertyBinding binding;
    };

    Slot* Find(const PropertyBinding& binding) const;
    void Resolve(Slot& slot) const;
    bool IsAlive(const Slot& slot) const;
    void* FieldAddress(const Slot& slot) const;
    std::shared_ptr<const Sprite> LoadSprite(std::string_view path);

    Ref<GameObject> _root;
    std::string _owner;
    /// The slots in the order they were first asked for, and the next one expected: the players write the same
    /// bindings in the same order every update, so most look-ups are one comparison.
    mutable std::deque<Slot> _slots;
    mutable std::unordered_map<const PropertyBinding*, std::size_t> _index;
    mutable std::size_t _next = 0;
    mutable std::unordered_map<Ref<GameObject>, std::shared_ptr<EulerState>> _euler;
    /// Sprites by resource path, failures (null) included so that a missing one is reported once.
    std::unordered_map<std::string, std::shared_ptr<const Sprite>> _sprites;
};

} // namespace Engine
