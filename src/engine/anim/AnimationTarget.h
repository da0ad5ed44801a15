#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

/// Base of everything a timeline track can be bound to. An adapter of the component layer may implement
/// several of the binding interfaces at once (it derives from this base virtually through each of them).
class TimelineBinding
{
public:
    virtual ~TimelineBinding() = default;
};

enum class PropertyKind
{
    Float, ///< any float property: "position.x", "rotation.z", "scale.y", "color.a", a component's field
    Flag,  ///< "active" (the object's own flag) or "enabled" (a component's switch): written as 0 or 1
    Sprite ///< "sprite": the sprite shown by a renderer or an interface image, by sprite name
};

/// What one curve or sprite sequence of a clip animates, relative to the animated object.
struct PropertyBinding
{
    /// Child names from the animated object down, joined by "/"; empty for the object itself.
    std::string path;
    /// The component type that holds the property; empty for the object itself and its transform.
    std::string component;
    /// "position.x", "rotation.z" (Euler degrees), "scale.y", "color.r", "active", "enabled", "sprite", or the
    /// name of a float field of `component`.
    std::string property;
    PropertyKind kind = PropertyKind::Float;

    bool operator==(const PropertyBinding& o) const
    {
        return path == o.path && component == o.component && property == o.property;
    }
    /// The kind a property name implies.
    static PropertyKind KindOf(std::string_view property)
    {
        if (property == "sprite")
            return PropertyKind::Sprite;
        if (property == "active" || property == "enabled")
            return PropertyKind::Flag;
        return PropertyKind::Float;
    }
    /// "Arm/Hand:SpriteRenderer.color.a" style text for messages.
    std::string ToString() const
    {
        std::string text = path.empty() ? std::string("<self>") : path;
        if (!component.empty())
            text += ":" + component;
        return text + "." + property;
    }
};

/// The animated object as the animation players see it. The component layer maps bindings to scene objects
/// and components; a binding that names nothing there is ignored by the implementation. Bindings passed in
/// live as long as the controller or timeline that holds them, so an implementation may cache look-ups by
/// their address for that long.
class AnimationTarget : public virtual TimelineBinding
{
public:
    /// Sets a float or flag property (flags get exactly 0 or 1).
    virtual void SetFloat(const PropertyBinding& binding, float value) = 0;
    /// Shows the sprite of this name at the binding's path.
    virtual void SetSprite(const PropertyBinding& binding, std::string_view sprite) = 0;
    /// The property's current value, read once when a controller starts on the object so that states which
    /// do not animate it can put it back; none when the property cannot be read (it is then left alone).
    virtual std::optional<float> GetFloat(const PropertyBinding& binding) const = 0;
};

} // namespace Engine
