#include "engine/reflect/Registry.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace Engine
{

namespace
{
struct Store
{
    std::deque<TypeInfo> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::type_index, EnumInfo> enums;
    bool builtInsBound = false;
    bool binding = false;
};

Store& TheStore()
{
    static Store store;
    return store;
}

void BindGameObject(TypeBuilder<GameObject>& t) { t.Method<bool>("SetActive", &GameObject::SetActive); }

void BindComponent(TypeBuilder<Component>& t) { t.Method<bool>("SetEnabled", &Component::SetEnabled); }

} // namespace

const char* FieldKindName(FieldKind kind)
{
    switch (kind)
    {
    case FieldKind::Bool: return "flag";
    case FieldKind::Int: return "integer";
    case FieldKind::Float: return "number";
    case FieldKind::String: return "text";
    case FieldKind::Enum: return "enumeration";
    case FieldKind::Vector2: return "2D vector";
    case FieldKind::Vector3: return "3D vector";
    case FieldKind::Vector4: return "4D vector";
    case FieldKind::Color: return "colour";
    case FieldKind::Quaternion: return "rotation";
    case FieldKind::ObjectRef: return "object reference";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::AssetRef: return "asset reference";
    case FieldKind::CallList: return "call list";
    case FieldKind::Record: return "record";
    case FieldKind::List: return "list";
    }
    return "?";
}

const char* ArgKindName(ArgKind kind)
{
    switch (kind)
    {
    case ArgKind::None: return "no";
    case ArgKind::Int: return "integer";
    case ArgKind::Float: return "float";
    case ArgKind::Text: return "text";
    case ArgKind::Flag: return "flag";
    case ArgKind::Object: return "object";
    case ArgKind::Component: return "component";
    case ArgKind::Asset: return "asset";
    case ArgKind::Firing: return "firing";
    }
    return "?";
}

// ---- the registry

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
    bind(create(name, type));
    return true;
}
} // namespace

void Registry::BindPending()
{
    Store& s = TheStore();
    if (!s.builtInsBound)
    {
        s.builtInsBound = true;
        s.binding = true;
        {
            TypeBuilder<Component> b(Create("Component", typeid(Component)));
            b.info().isComponent = true;
            BindComponent(b);
        }
        {
            TypeInfo& t = Create("Transform", typeid(Transform));
            t.isComponent = true;
            t.base = Find(typeid(Component));
        }
        {
            TypeBuilder<GameObject> b(Create("GameObject", typeid(GameObject)));
            BindGameObject(b);
        }
        s.binding = false;
    }
    if (s.binding)
        return;
    s.binding = true;
    auto& pending = PendingTypes();
    while (!pending.empty())
    {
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
            if (!BindOne(p.name, p.type, p.bind, &Registry::Create))
                return nullptr;
            return Find(type);
        }
    return nullptr;
}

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
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && demangled ? demangled : name;
    std::free(demangled);
    return result;
}

namespace
{
std::string TargetName(const Object& target, const TypeInfo*& type, void*& self)
{
    if (auto* go = dynamic_cast<const GameObject*>(&target))
    {
        type = Registry::Find(typeid(GameObject));
        self = const_cast<GameObject*>(go);
        return go->Path();
    }
    auto* c = dynamic_cast<const Component*>(&target);
    type = c ? c->type() : nullptr;
    self = const_cast<Component*>(c);
    return c ? c->gameObject().Path() : std::string("?");
}
} // namespace

bool Registry::Invoke(Object& target, std::string_view operation, const CallArg& arg)
{
    const TypeInfo* type = nullptr;
    void* self = nullptr;
    std::string where = TargetName(target, type, self);
    if (!type)
    {
        Log::Error("Cannot call \"{}\" on \"{}\": its component type is not registered", operation, where);
        return false;
    }
    if (type->FindMethods(operation).empty())
    {
        Log::Error("Unknown operation \"{}\" of {} on \"{}\"", operation, type->name, where);
        return false;
    }
    const MethodInfo* m = type->FindMethod(operation, arg.kind);
    if (!m)
    {
        Log::Error("Operation \"{}\" of {} on \"{}\" takes no {} argument", operation, type->name, where,
                   ArgKindName(arg.kind));
        return false;
    }
    if (m->kind == ArgKind::Component && arg.component && !m->acceptsComponent(arg.component))
    {
        Log::Error("Operation \"{}\" of {} on \"{}\" takes a {}, not a {}", operation, type->name, where,
                   m->argTypeName, arg.component->typeName());
        return false;
    }
    m->invoke(self, arg);
    return true;
}

bool Registry::SendMessage(GameObject& object, std::string_view operation, const CallArg& arg)
{
    std::vector<Ref<Component>> receivers;
    for (std::size_t i = 0; i < object.componentCount(); ++i)
    {
        Component* c = object.GetComponentAt(i);
        if (c->type() && c->type()->FindMethod(operation, arg.kind))
            receivers.emplace_back(c);
    }
    if (receivers.empty())
    {
        Log::Error("No component of \"{}\" has an operation \"{}\" taking {} argument", object.Path(), operation,
                   ArgKindName(arg.kind));
        return false;
    }
    for (const Ref<Component>& r : receivers)
        if (Component* c = r.Get())
            Invoke(*c, operation, arg);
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

const TypeInfo* Detail::FindType(std::type_index type) { return Registry::Find(type); }

// ---- types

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

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName, ArgKind kind) const
{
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

std::vector<const FieldInfo*> TypeInfo::AllFields() const
{
    std::vector<const FieldInfo*> all;
    if (base)
        all = base->AllFields();
    for (const FieldInfo& f : fields)
        all.push_back(&f);
    return all;
}

bool TypeInfo::IsA(const TypeInfo& other) const
{
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other)
            return true;
    return false;
}

const std::string* EnumInfo::NameOf(long long value) const
{
    for (const auto& [n, v] : values)
        if (v == value)
            return &n;
    return nullptr;
}

const long long* EnumInfo::ValueOf(std::string_view n) const
{
    for (const auto& [name, v] : values)
        if (name == n)
            return &v;
    return nullptr;
}

// ---- reading

void FieldReader::Error(std::string_view message)
{
    ++_errors;
    OnError(Where(), message);
}

std::string FieldReader::Where() const
{
    std::string where = _source;
    bool first = true;
    for (const std::string& e : _entries)
    {
        if (!e.empty() && e[0] == '[')
            where += e;
        else
        {
            where += first ? ": " : ", ";
            where += e;
        }
        first = false;
    }
    return where;
}

void FieldReader::OnError(const std::string& where, std::string_view message) { Log::Error("{}: {}", where, message); }

GameObject* FieldReader::FindObject(std::string_view) { return nullptr; }

Component* FieldReader::FindComponent(std::string_view, Component* (*)(Component*)) { return nullptr; }

std::shared_ptr<const void> FieldReader::LoadAsset(std::type_index type, std::string_view path)
{
    std::string error;
    auto asset = Assets::LoadErased(type, path, &error);
    if (!asset)
        Error(error);
    return asset;
}

namespace Detail
{

bool ReadBool(void* a, const nlohmann::json& j, FieldReader& r)
{
    if (!j.is_boolean())
    {
        r.Error("expected true or false");
        return false;
    }
    *static_cast<bool*>(a) = j.get<bool>();
    return true;
}

bool ReadString(void* a, const nlohmann::json& j, FieldReader& r)
{
    if (!j.is_string())
    {
        r.Error("expected a text");
        return false;
    }
    *static_cast<std::string*>(a) = j.get<std::string>();
    return true;
}

bool ReadInteger(const nlohmann::json& j, FieldReader& r, long long min, unsigned long long max, long long& out,
                 unsigned long long& outUnsigned, bool isUnsigned)
{
    bool integral = j.is_number_integer() ||
                    (j.is_number_float() && std::isfinite(j.get<double>()) && j.get<double>() == std::floor(j.get<double>()) &&
                     std::abs(j.get<double>()) < 9.0e15);
    if (!integral)
    {
        r.Error("expected an integer");
        return false;
    }
    bool negative = j.is_number_unsigned() ? false : (j.is_number_float() ? j.get<double>() < 0 : j.get<long long>() < 0);
    if (negative)
    {
        long long v = j.is_number_float() ? static_cast<long long>(j.get<double>()) : j.get<long long>();
        if (isUnsigned || v < min)
        {
            r.Error(fmt::format("{} is out of range", v));
            return false;
        }
        out = v;
        outUnsigned = 0;
        return true;
    }
    unsigned long long v =
        j.is_number_float() ? static_cast<unsigned long long>(j.get<double>()) : j.get<unsigned long long>();
    if (v > max)
    {
        r.Error(fmt::format("{} is out of range", v));
        return false;
    }
    outUnsigned = v;
    out = static_cast<long long>(v);
    return true;
}

bool ReadDouble(const nlohmann::json& j, FieldReader& r, double& out)
{
    if (!j.is_number())
    {
        r.Error("expected a number");
        return false;
    }
    out = j.get<double>();
    return true;
}

bool ReadFloats(const nlohmann::json& j, FieldReader& r, float* out, int count, int minCount,
                const char* const* names)
{
    auto fail = [&] {
        r.Error(minCount == count ? fmt::format("expected {} numbers", count)
                                  : fmt::format("expected {} to {} numbers", minCount, count));
        return false;
    };
    if (j.is_array())
    {
        if (static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > count)
            return fail();
        for (const auto& v : j)
            if (!v.is_number())
                return fail();
        for (int i = 0; i < count; ++i)
            out[i] = i < static_cast<int>(j.size()) ? j[static_cast<std::size_t>(i)].get<float>() : 0.0f;
        return true;
    }
    if (j.is_object())
    {
        float v[4] = {out[0], out[1], count > 2 ? out[2] : 0, count > 3 ? out[3] : 0};
        for (const auto& [key, value] : j.items())
        {
            int index = -1;
            for (int i = 0; i < count; ++i)
                if (key == names[i])
                    index = i;
            if (index < 0 || !value.is_number())
                return fail();
            v[index] = value.get<float>();
        }
        for (int i = 0; i < count; ++i)
            out[i] = v[i];
        return true;
    }
    return fail();
}

nlohmann::ordered_json WriteFloats(const float* v, int count)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i)
        out.push_back(v[i]);
    return out;
}

bool ReadColor(void* a, const nlohmann::json& j, FieldReader& r)
{
    Color& c = *static_cast<Color*>(a);
    if (j.is_string())
    {
        std::string s = j.get<std::string>();
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9')
                return ch - '0';
            if (ch >= 'a' && ch <= 'f')
                return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F')
                return ch - 'A' + 10;
            return -1;
        };
        if (s.size() != 7 && s.size() != 9)
        {
            r.Error("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        float channels[4] = {0, 0, 0, 1};
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k)
        {
            int hi = hex(s[i]), lo = hex(s[i + 1]);
            if (s[0] != '#' || hi < 0 || lo < 0)
            {
                r.Error("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
                return false;
            }
            channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        c = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    float v[4] = {c.r, c.g, c.b, j.is_array() ? 1.0f : c.a};
    if (!ReadFloats(j, r, v, 4, 3, names))
        return false;
    if (j.is_array() && j.size() == 3)
        v[3] = 1;
    c = {v[0], v[1], v[2], v[3]};
    return true;
}

bool ReadQuaternion(void* a, const nlohmann::json& j, FieldReader& r)
{
    Quaternion& q = *static_cast<Quaternion*>(a);
    static const char* const xyz[] = {"x", "y", "z", "w"};
    const nlohmann::json* euler = nullptr;
    if (j.is_array() && j.size() == 3)
        euler = &j;
    else if (j.is_object() && j.contains("euler"))
    {
        if (j.size() != 1)
        {
            r.Error("a rotation gives either \"euler\" or x, y, z, w");
            return false;
        }
        euler = &j["euler"];
    }
    if (euler)
    {
        float v[3] = {0, 0, 0};
        if (!ReadFloats(*euler, r, v, 3, 3, xyz))
            return false;
        q = Quaternion::Euler(v[0], v[1], v[2]);
        return true;
    }
    float v[4] = {q.x, q.y, q.z, q.w};
    if (!ReadFloats(j, r, v, 4, 4, xyz))
        return false;
    Quaternion read{v[0], v[1], v[2], v[3]};
    if (Quaternion::Dot(read, read) < 1e-12f)
    {
        r.Error("a rotation cannot be all zeros");
        return false;
    }
    q = read.Normalized();
    return true;
}

bool ReadEnum(const nlohmann::json& j, FieldReader& r, std::type_index type, long long& out)
{
    const EnumInfo* info = Registry::FindEnum(type);
    if (j.is_string())
    {
        std::string name = j.get<std::string>();
        if (!info)
        {
            r.Error(fmt::format("the names of this enumeration are not registered; give \"{}\" as a number", name));
            return false;
        }
        const long long* v = info->ValueOf(name);
        if (!v)
        {
            r.Error(fmt::format("\"{}\" is not a value of {}", name, info->name));
            return false;
        }
        out = *v;
        return true;
    }
    if (j.is_number_integer())
    {
        out = j.get<long long>();
        if (info && !info->NameOf(out))
        {
            r.Error(fmt::format("{} is not a value of {}", out, info->name));
            return false;
        }
        return true;
    }
    r.Error("expected the name or number of an enumeration value");
    return false;
}

nlohmann::ordered_json WriteEnum(std::type_index type, long long value)
{
    if (const EnumInfo* info = Registry::FindEnum(type))
        if (const std::string* name = info->NameOf(value))
            return *name;
    return value;
}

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
    GameObject* o = r.FindObject(j.get<std::string>());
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

bool ReadComponentRef(Ref<Component>& out, const nlohmann::json& j, FieldReader& r,
                      Component* (*accepts)(Component*))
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
    Component* c = r.FindComponent(j.get<std::string>(), accepts);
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
    return c ? nlohmann::ordered_json(c->gameObject().Path() + ":" + std::string(c->typeName()))
             : nlohmann::ordered_json();
}

Ref<Component> CopyComponentRef(const Ref<Component>& from, FieldCopier& c)
{
    Component* original = from.Get();
    return original ? dynamic_cast<Component*>(c.Map(original)) : nullptr;
}

bool ReadRecordValue(const TypeInfo* type, void* a, const nlohmann::json& j, FieldReader& r)
{
    return Registry::ReadFields(*type, a, j, r);
}

bool ExpectArray(const nlohmann::json& j, FieldReader& r)
{
    if (j.is_array())
        return true;
    r.Error("expected a list");
    return false;
}

} // namespace Detail

bool FieldTraits<std::vector<bool>>::Read(void* a, const nlohmann::json& j, FieldReader& r)
{
    if (!Detail::ExpectArray(j, r))
        return false;
    std::vector<bool> values;
    for (std::size_t i = 0; i < j.size(); ++i)
    {
        FieldReader::Entry entry(r, fmt::format("[{}]", i));
        bool b = false;
        if (!Detail::ReadBool(&b, j[i], r))
            return false;
        values.push_back(b);
    }
    *static_cast<std::vector<bool>*>(a) = std::move(values);
    return true;
}

} // namespace Engine
