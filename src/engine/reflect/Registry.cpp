/*
 * Keeps the reflected types and enums, and uses them to call operations and to read, write and
 * copy the fields of an object known by address. Registered types wait in a queue until a look-up
 * or listing binds them; a binding that asks for a type still queued gets it bound on the spot.
 * Searches on a TypeInfo go from the type up through its bases, so what a derived type declares is
 * found first.
 */
#include "engine/reflect/Registry.h"

#include "engine/core/Log.h"
#include "engine/reflect/FieldTraits.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>

namespace Engine
{

namespace
{
struct Store
{
    // A deque because adding at the end leaves existing elements where they are. Both maps and
    // every TypeInfo pointer handed out point into it; a vector would move its elements as it
    // grew.
    std::deque<TypeInfo> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::type_index, EnumInfo> enums;
    bool binding = false;
};

// Created on first use, so it is ready even for static initialisers in other translation units,
// whose order C++ does not fix.
Store& TheStore()
{
    static Store store;
    return store;
}

} // namespace

std::vector<Registry::Pending>& Registry::PendingTypes()
{
    static std::vector<Pending> pending;
    return pending;
}

TypeInfo& Registry::Create(std::string name, std::type_index type)
{
    Store& s = TheStore();
    TypeInfo& info = s.types.emplace_back();
    info.name = std::move(name);
    info.cppType = type;
    // Uses info.name, since `name` has been moved from. emplace would keep an existing entry, so
    // BindOne checks both maps before calling Create.
    s.byName.emplace(info.name, &info);
    s.byType.emplace(type, &info);
    return info;
}

namespace
{
// Binds one queued type; false when its name or C++ type is taken.
bool BindOne(const std::string& name, std::type_index type, void (*bind)(TypeInfo&), TypeInfo& (*create)(std::string, std::type_index))
{
    Store& s = TheStore();
    if (s.byName.count(name) || s.byType.count(type))
    {
        Log::Error("Type \"{}\" is registered twice; the second registration is ignored", name);
        return false;
    }
    // The type is in both maps before `bind` fills it, so a type that refers to itself, directly
    // or in a circle, is found and not bound again. Such a look-up may see a TypeInfo whose fields
    // are still incomplete.
    bind(create(name, type));
    return true;
}
} // namespace

void Registry::BindPending()
{
    Store& s = TheStore();
    // A bind function may call Find, which comes back here. Returning at once leaves the running
    // loop in charge, and Find takes the wanted entry from the queue itself.
    if (s.binding)
        return;
    s.binding = true;
    auto& pending = PendingTypes();
    while (!pending.empty())
    {
        // Copied and removed before binding, because a nested Find may erase from this same
        // vector. With A, B, C queued and A asking for C, C is bound inside A and the loop goes on
        // with B.
        Pending p = pending.front();
        pending.erase(pending.begin());
        BindOne(p.name, p.type, p.bind, &Registry::Create);
    }
    s.binding = false;
}

const TypeInfo* Registry::Find(std::string_view name)
{
    BindPending();
    Store& s = TheStore();
    auto it = s.byName.find(std::string(name));
    if (it != s.byName.end())
        return it->second;
    // While types are being bound, one may ask for another that is still queued.
    auto& pending = PendingTypes();
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (pending[i].name == name)
        {
            Pending p = pending[i];
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            BindOne(p.name, p.type, p.bind, &Registry::Create);
            // Cannot recurse forever: the entry has left the queue. If BindOne refused it because
            // its C++ type was taken, this search ends in null.
            return Find(name);
        }
    return nullptr;
}

const TypeInfo* Registry::Find(std::type_index type)
{
    BindPending();
    Store& s = TheStore();
    auto it = s.byType.find(type);
    if (it != s.byType.end())
        return it->second;
    auto& pending = PendingTypes();
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (pending[i].type == type)
        {
            Pending p = pending[i];
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            // The type was not in byType, so a refusal here means its name is already in use.
            if (!BindOne(p.name, p.type, p.bind, &Registry::Create))
                return nullptr;
            return Find(type);
        }
    return nullptr;
}

// In order of creation, which can differ from queue order when one binding pulls in another.
std::vector<const TypeInfo*> Registry::Types()
{
    BindPending();
    std::vector<const TypeInfo*> all;
    for (const TypeInfo& t : TheStore().types)
        all.push_back(&t);
    return all;
}

void Registry::AddEnum(std::type_index type, EnumInfo info) { TheStore().enums[type] = std::move(info); }

const EnumInfo* Registry::FindEnum(std::type_index type)
{
    Store& s = TheStore();
    auto it = s.enums.find(type);
    return it == s.enums.end() ? nullptr : &it->second;
}

std::string Registry::Demangle(const char* name)
{
    int status = 0;
    // Given no buffer, __cxa_demangle allocates one with malloc, hence the std::free after
    // copying. On failure the raw name is returned, and freeing null does nothing.
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && demangled ? demangled : name;
    std::free(demangled);
    return result;
}

bool Registry::Invoke(Object& target, std::string_view operation, const CallArg& arg)
{
    const TypeInfo* type = target.type();
    if (!type)
    {
        Log::Error("Cannot call \"{}\" on \"{}\": its component type is not registered", operation, target.Path());
        return false;
    }
    // Checked apart from the overload search so that an unknown name and an unsuitable argument
    // give different messages.
    if (type->FindMethods(operation).empty())
    {
        Log::Error("Unknown operation \"{}\" of {} on \"{}\"", operation, type->name, target.Path());
        return false;
    }
    const MethodInfo* m = type->FindMethod(operation, arg.kind, arg.object.Get());
    if (!m)
    {
        Log::Error("Operation \"{}\" of {} on \"{}\" {}", operation, type->name, target.Path(),
                   NoOverloadFor(arg.kind));
        return false;
    }
    // FindMethod falls back to an overload of the right kind even if it does not accept this
    // component; that case is stopped here. An absent component skips the check and is passed on.
    if (m->kind == ArgKind::Component && arg.object && !m->accepts(*arg.object))
    {
        Log::Error("Operation \"{}\" of {} on \"{}\" takes a {}, not a {}", operation, type->name, target.Path(),
                   m->argTypeName, arg.object->typeName());
        return false;
    }
    m->invoke(SelfOf(&target), arg);
    return true;
}

nlohmann::ordered_json Registry::WriteFields(const TypeInfo& type, const void* self)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const FieldInfo* f : type.AllFields())
        out[f->name] = f->type->write(f->address(const_cast<void*>(self)));
    return out;
}

bool Registry::ReadFields(const TypeInfo& type, void* self, const nlohmann::json& json, FieldReader& reader)
{
    if (!json.is_object())
    {
        reader.Error(fmt::format("expected an object with the fields of {}", type.name));
        return false;
    }
    // The reader may already hold errors from elsewhere, so success means that none were added
    // here. One bad field does not stop the others, and fields the JSON does not mention are not
    // touched.
    std::size_t before = reader.errorCount();
    for (const auto& [key, value] : json.items())
    {
        FieldReader::Entry entry(reader, fmt::format("field \"{}\"", key));
        const FieldInfo* f = type.FindField(key);
        if (!f)
        {
            reader.Error(fmt::format("unknown field \"{}\" of {}", key, type.name));
            continue;
        }
        f->type->read(f->address(self), value, reader);
    }
    return reader.errorCount() == before;
}

void Registry::CopyFields(const TypeInfo& type, void* to, const void* from, FieldCopier& copier)
{
    for (const FieldInfo* f : type.AllFields())
        f->type->copy(f->address(to), f->address(const_cast<void*>(from)), copier);
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const
{
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName)
                return &f;
    return nullptr;
}

std::vector<const MethodInfo*> TypeInfo::FindMethods(std::string_view methodName) const
{
    std::vector<const MethodInfo*> found;
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == methodName)
                found.push_back(&m);
    return found;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName, ArgKind kind, const Object* component) const
{
    if (kind == ArgKind::Component && component)
        for (const MethodInfo* m : FindMethods(methodName))
            if (m->kind == kind && m->accepts(*component))
                return m;

    // An exact kind wins wherever it stands; an Int argument settles for the first Float overload
    // when there is no Int one.
    const MethodInfo* promoted = nullptr;
    for (const MethodInfo* m : FindMethods(methodName))
    {
        if (m->kind == kind)
            return m;
        if (kind == ArgKind::Int && m->kind == ArgKind::Float && !promoted)
            promoted = m;
    }
    return promoted;
}

// Base fields come first, so written JSON starts with the root type's fields.
std::vector<const FieldInfo*> TypeInfo::AllFields() const
{
    std::vector<const FieldInfo*> all;
    if (base)
        all = base->AllFields();
    for (const FieldInfo& f : fields)
        all.push_back(&f);
    return all;
}

// Compares addresses, which works because each type has a single TypeInfo. A type counts as being
// itself.
bool TypeInfo::IsA(const TypeInfo& other) const
{
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other)
            return true;
    return false;
}

// When several names share a value, the first in the list is returned.
const std::string* EnumInfo::NameOf(long long value) const
{
    for (const auto& [n, v] : values)
        if (v == value)
            return &n;
    return nullptr;
}

// Returns a pointer so that a value of 0 can be told from an unknown name.
const long long* EnumInfo::ValueOf(std::string_view n) const
{
    for (const auto& [name, v] : values)
        if (name == n)
            return &v;
    return nullptr;
}

} // namespace Engine
