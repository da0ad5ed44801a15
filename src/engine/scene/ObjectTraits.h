#pragma once

#include "engine/reflect/CallArg.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <memory>
#include <type_traits>

namespace Engine
{

class Transform;

/// How scene objects and components take part in reflection: the fields that hold handles to them, the
/// operations that take them, and what binding a component type adds (creation, update hooks, base type).

namespace Detail
{
bool ReadObjectRef(void* a, const nlohmann::json& j, FieldReader& r);
nlohmann::ordered_json WriteObjectRef(const void* a);
void CopyObjectRef(void* to, const void* from, FieldCopier& c);
bool ReadComponentRef(Ref<Component>& out, const nlohmann::json& j, FieldReader& r, const FieldReader::Accepts& accepts);
nlohmann::ordered_json WriteComponentRef(const Ref<Component>& ref);
Ref<Component> CopyComponentRef(const Ref<Component>& from, FieldCopier& c);
template <typename U> bool AcceptAs(const Object& o) { return dynamic_cast<const U*>(&o) != nullptr; }
bool ReadAnyRef(void* a, const nlohmann::json& j, FieldReader& r);
nlohmann::ordered_json WriteAnyRef(const void* a);
void CopyAnyRef(void* to, const void* from, FieldCopier& c);
} // namespace Detail

/// Object references by the id of an object in the same file (null for none).
template <> struct FieldTraits<Ref<GameObject>>
{
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::ObjectRef, &Detail::ReadObjectRef, &Detail::WriteObjectRef,
                                 &Detail::CopyObjectRef};
        return t;
    }
};

/// Component references by component id, or by object id for the object's first component of the type.
template <typename U> struct FieldTraits<Ref<U>, std::enable_if_t<std::is_base_of_v<Component, U>>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        Ref<Component> c;
        if (!Detail::ReadComponentRef(c, j, r, &Detail::AcceptAs<U>))
            return false;
        *static_cast<Ref<U>*>(a) = Ref<U>::Cast(c);
        return true;
    }
    static nlohmann::ordered_json Write(const void* a) { return Detail::WriteComponentRef(*static_cast<const Ref<U>*>(a)); }
    static void Copy(void* to, const void* from, FieldCopier& c)
    {
        *static_cast<Ref<U>*>(to) = Ref<U>::Cast(Detail::CopyComponentRef(*static_cast<const Ref<U>*>(from), c));
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::ComponentRef, &Read, &Write, &Copy};
        return t;
    }
};

/// References to a scene object or a component, whichever the id names: an object's id gives the object, a
/// component's id that component (null for none).
template <> struct FieldTraits<Ref<Object>>
{
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::ComponentRef, &Detail::ReadAnyRef, &Detail::WriteAnyRef,
                                 &Detail::CopyAnyRef};
        return t;
    }
};

template <> struct ArgTraits<GameObject*>
{
    static constexpr ArgKind kind = ArgKind::Object;
    static GameObject* From(const CallArg& a) { return dynamic_cast<GameObject*>(a.object.Get()); }
};
template <typename U> struct ArgTraits<U*, std::enable_if_t<std::is_base_of_v<Component, U>>>
{
    static constexpr ArgKind kind = ArgKind::Component;
    static U* From(const CallArg& a) { return dynamic_cast<U*>(a.object.Get()); }
    static bool Accepts(const Object& o) { return Detail::AcceptAs<U>(o); }
};

/// Components: made by the registry from scene files (not the base Component nor abstract types; the Transform
/// comes with its object),
/// visited only by the per-frame steps they override, and of type Component unless they name another base.
template <typename T> struct BindTraits<T, std::enable_if_t<std::is_base_of_v<Component, T>>>
{
    static void Bind(TypeInfo& info)
    {
        info.isComponent = true;
        info.hooks = Component::HooksOf<T>();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> && !std::is_same_v<T, Transform> &&
                      !std::is_same_v<T, Component>)
            info.create = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
        if (!info.base && info.cppType != std::type_index(typeid(Component)))
            info.base = Registry::Find(typeid(Component));
    }
};
template <> struct BindTraits<GameObject>
{
    static void Bind(TypeInfo&) {}
};

} // namespace Engine
