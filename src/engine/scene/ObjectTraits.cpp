/*
 * Reads, writes and copies fields that hold handles to scene objects and components. Reading turns
 * JSON null into an empty handle; a value that is not a string, or an id that finds nothing, is
 * reported through the FieldReader and leaves the target unchanged. Writing yields a string naming
 * the target, or null for an empty handle. Copying asks the FieldCopier which object should take
 * the original's place. The void pointers must address exactly the Ref type that the matching
 * FieldTraits in the header describes, because the casts are unchecked.
 */
#include "engine/scene/ObjectTraits.h"

#include <fmt/format.h>

namespace Engine::Detail
{

bool ReadObjectRef(void* a, const nlohmann::json& j, FieldReader& r)
{
    auto& ref = *static_cast<Ref<GameObject>*>(a);
    if (j.is_null())
    {
        ref.Reset();
        return true;
    }
    if (!j.is_string())
    {
        r.Error("expected the id of an object, or null");
        return false;
    }
    // The cast also turns a result of another type into null, so it is reported like an unknown
    // id.
    auto* o = dynamic_cast<GameObject*>(r.FindObject(j.get<std::string>()));
    if (!o)
    {
        r.Error(fmt::format("no object with id \"{}\"", j.get<std::string>()));
        return false;
    }
    ref = o;
    return true;
}

nlohmann::ordered_json WriteObjectRef(const void* a)
{
    GameObject* o = static_cast<const Ref<GameObject>*>(a)->Get();
    return o ? nlohmann::ordered_json(o->Path()) : nlohmann::ordered_json();
}

void CopyObjectRef(void* to, const void* from, FieldCopier& c)
{
    GameObject* o = static_cast<const Ref<GameObject>*>(from)->Get();
    *static_cast<Ref<GameObject>*>(to) = o ? dynamic_cast<GameObject*>(c.Map(o)) : nullptr;
}

// The caller passes a temporary Ref<Component> and casts it to the field's own type afterwards, so
// `accepts` is what ties the search to that type.
bool ReadComponentRef(Ref<Component>& out, const nlohmann::json& j, FieldReader& r, const FieldReader::Accepts& accepts)
{
    if (j.is_null())
    {
        out.Reset();
        return true;
    }
    if (!j.is_string())
    {
        r.Error("expected the id of a component or object, or null");
        return false;
    }
    auto* c = dynamic_cast<Component*>(r.FindComponent(j.get<std::string>(), accepts));
    if (!c)
    {
        r.Error(fmt::format("no component of the needed type for \"{}\"", j.get<std::string>()));
        return false;
    }
    out = c;
    return true;
}

nlohmann::ordered_json WriteComponentRef(const Ref<Component>& ref)
{
    Component* c = ref.Get();
    return c ? nlohmann::ordered_json(c->Describe()) : nlohmann::ordered_json();
}

Ref<Component> CopyComponentRef(const Ref<Component>& from, FieldCopier& c)
{
    Component* original = from.Get();
    return original ? dynamic_cast<Component*>(c.Map(original)) : nullptr;
}

bool ReadAnyRef(void* a, const nlohmann::json& j, FieldReader& r)
{
    auto& ref = *static_cast<Ref<Object>*>(a);
    if (j.is_null())
    {
        ref.Reset();
        return true;
    }
    if (!j.is_string())
    {
        r.Error("expected the id of an object or component, or null");
        return false;
    }
    const std::string id = j.get<std::string>();
    // Objects are tried first, so an id that matched both an object and a component would give the
    // object. The fallback accepts a component of any type.
    Object* found = r.FindObject(id);
    if (!found)
        found = r.FindComponent(id, [](const Object& o) { return dynamic_cast<const Component*>(&o) != nullptr; });
    if (!found)
    {
        r.Error(fmt::format("no object or component with id \"{}\"", id));
        return false;
    }
    ref = found;
    return true;
}

nlohmann::ordered_json WriteAnyRef(const void* a)
{
    // Casting a null pointer gives null, so an empty handle passes both tests and is written as
    // null.
    Object* o = static_cast<const Ref<Object>*>(a)->Get();
    if (auto* object = dynamic_cast<GameObject*>(o))
        return object->Path();
    if (auto* component = dynamic_cast<Component*>(o))
        return component->Describe();
    return nlohmann::ordered_json();
}

void CopyAnyRef(void* to, const void* from, FieldCopier& c)
{
    Object* o = static_cast<const Ref<Object>*>(from)->Get();
    *static_cast<Ref<Object>*>(to) = o ? c.Map(o) : nullptr;
}

} // namespace Engine::Detail
