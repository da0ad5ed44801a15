#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace Engine
{

/// The kind of the one argument an operation takes.
enum class ArgKind
{
    None,
    Int,
    Float,
    Text,
    Flag,
    /// A colour (r, g, b, a).
    Color,
    /// A scene object.
    Object,
    /// A component of the parameter's type: a fixed one or the firing component.
    Component,
    /// An asset by resource path.
    Asset,
    /// Only the firing object of the call list (a parameter of a plain record type).
    Firing,
};

const char* ArgKindName(ArgKind kind);
/// Why an operation that exists cannot be called with an argument of this kind: "takes no text argument",
/// or "needs an argument" when there is none.
std::string NoOverloadFor(ArgKind kind);

/// The argument of an operation: what a call list stores for a call and hands over when it fires. Objects
/// and components are held by handle, so a stored argument reads as none once its target is gone.
struct CallArg
{
    ArgKind kind = ArgKind::None;
    long long intValue = 0;
    double floatValue = 0;
    bool flag = false;
    Engine::Color color = Engine::Color::White();
    /// Text arguments; asset arguments keep their resource path here.
    std::string text;
    /// Object and component arguments.
    Ref<Object> object;
    std::shared_ptr<const void> asset;
    /// Firing object of a plain record type, with its type; set for the one call that passes it.
    const void* firing = nullptr;
    std::type_index firingType = typeid(void);

    static CallArg None() { return {}; }
    static CallArg Int(long long v)
    {
        CallArg a;
        a.kind = ArgKind::Int;
        a.intValue = v;
        a.floatValue = static_cast<double>(v);
        return a;
    }
    static CallArg Float(double v)
    {
        CallArg a;
        a.kind = ArgKind::Float;
        a.floatValue = v;
        return a;
    }
    static CallArg Text(std::string v)
    {
        CallArg a;
        a.kind = ArgKind::Text;
        a.text = std::move(v);
        return a;
    }
    static CallArg Flag(bool v)
    {
        CallArg a;
        a.kind = ArgKind::Flag;
        a.flag = v;
        return a;
    }
    static CallArg ColorArg(Engine::Color v)
    {
        CallArg a;
        a.kind = ArgKind::Color;
        a.color = v;
        return a;
    }
    /// A scene object (a GameObject).
    static CallArg ObjectArg(Object* v)
    {
        CallArg a;
        a.kind = ArgKind::Object;
        a.object = v;
        return a;
    }
    static CallArg ComponentArg(Object* v)
    {
        CallArg a;
        a.kind = ArgKind::Component;
        a.object = v;
        return a;
    }
};

/// How a C++ parameter type receives a CallArg; specialised for every supported argument kind. Scene objects
/// and components are specialised in engine/scene/ObjectTraits.h, assets in engine/reflect/AssetRef.h.
template <typename A, typename = void> struct ArgTraits;

template <> struct ArgTraits<bool>
{
    static constexpr ArgKind kind = ArgKind::Flag;
    static bool From(const CallArg& a) { return a.flag; }
};
template <typename A> struct ArgTraits<A, std::enable_if_t<std::is_integral_v<A> && !std::is_same_v<A, bool>>>
{
    static constexpr ArgKind kind = ArgKind::Int;
    static A From(const CallArg& a) { return static_cast<A>(a.intValue); }
};
template <typename A> struct ArgTraits<A, std::enable_if_t<std::is_floating_point_v<A>>>
{
    static constexpr ArgKind kind = ArgKind::Float;
    static A From(const CallArg& a)
    {
        return static_cast<A>(a.kind == ArgKind::Int ? static_cast<double>(a.intValue) : a.floatValue);
    }
};
template <> struct ArgTraits<Color>
{
    static constexpr ArgKind kind = ArgKind::Color;
    static Color From(const CallArg& a) { return a.color; }
};
template <> struct ArgTraits<std::string>
{
    static constexpr ArgKind kind = ArgKind::Text;
    static const std::string& From(const CallArg& a) { return a.text; }
};
template <> struct ArgTraits<const std::string&> : ArgTraits<std::string>
{
};
template <> struct ArgTraits<std::string_view>
{
    static constexpr ArgKind kind = ArgKind::Text;
    static std::string_view From(const CallArg& a) { return a.text; }
};
/// Pointers to plain records: only the firing object of a call list of that type.
template <typename U> struct ArgTraits<U*, std::enable_if_t<std::is_class_v<U> && !std::is_base_of_v<Object, U>>>
{
    static constexpr ArgKind kind = ArgKind::Firing;
    using Type = U;
    static U* From(const CallArg& a)
    {
        return a.firingType == std::type_index(typeid(U)) ? const_cast<U*>(static_cast<const U*>(a.firing))
                                                          : nullptr;
    }
};

} // namespace Engine
