#include "engine/reflect/CallList.h"

#include "engine/core/Log.h"

namespace Engine
{

namespace
{
int& FiringDepth()
{
    static int depth = 0;
    return depth;
}

struct DepthGuard
{
    DepthGuard() { ++FiringDepth(); }
    ~DepthGuard() { --FiringDepth(); }
};

const TypeInfo* TypeOfTarget(Object& target, bool& isComponent)
{
    if (auto* c = dynamic_cast<Component*>(&target))
    {
        isComponent = true;
        return c->type();
    }
    isComponent = false;
    return Registry::Find(typeid(GameObject));
}

std::string NameOfTarget(const Object* target)
{
    if (auto* c = dynamic_cast<const Component*>(target))
        return c->gameObject().Path() + ":" + std::string(c->typeName());
    if (auto* o = dynamic_cast<const GameObject*>(target))
        return o->Path();
    return {};
}

// Whether a firing object of type `firing` may be passed to a component parameter of type `param`.
// Decided here when both types are registered, otherwise when the call is made.
bool FiringFits(const FiringInfo& firing, const MethodInfo& m)
{
    if (m.kind == ArgKind::Firing)
        return m.argType == firing.type;
    if (m.kind != ArgKind::Component || !firing.isComponent)
        return false;
    const TypeInfo* given = Registry::Find(firing.type);
    const TypeInfo* wanted = Registry::Find(m.argType);
    return !given || !wanted || given->IsA(*wanted);
}

const MethodInfo* FiringOverload(const TypeInfo& type, std::string_view name, const FiringInfo& firing)
{
    for (const MethodInfo* m : type.FindMethods(name))
        if (FiringFits(firing, *m))
            return m;
    return nullptr;
}
} // namespace

std::vector<CallEntry>& CallListBase::Edit()
{
    // Firings in progress keep the entries they began with.
    auto copy = _entries ? std::make_shared<std::vector<CallEntry>>(*_entries) : std::make_shared<std::vector<CallEntry>>();
    std::vector<CallEntry>& ref = *copy;
    _entries = std::move(copy);
    _setUp = true;
    return ref;
}

bool CallListBase::Add(Object& target, std::string_view operation, const CallArg& arg)
{
    bool isComponent = false;
    const TypeInfo* type = TypeOfTarget(target, isComponent);
    const MethodInfo* m = type ? type->FindMethod(operation, arg.kind) : nullptr;
    if (!m)
    {
        Log::Error("Call list: \"{}\" has no operation \"{}\" taking {} argument", NameOfTarget(&target), operation,
                   ArgKindName(arg.kind));
        return false;
    }
    CallEntry e;
    e.target = &target;
    e.targetIsComponent = isComponent;
    e.method = m;
    e.argKind = arg.kind;
    e.intValue = arg.intValue;
    e.floatValue = arg.floatValue;
    e.flag = arg.flag;
    e.text = arg.text;
    e.object = arg.object;
    e.component = arg.component;
    e.asset = arg.asset;
    Edit().push_back(std::move(e));
    return true;
}

bool CallListBase::AddFiring(Object& target, std::string_view operation)
{
    bool isComponent = false;
    const TypeInfo* type = TypeOfTarget(target, isComponent);
    std::vector<const MethodInfo*> methods = type ? type->FindMethods(operation) : std::vector<const MethodInfo*>{};
    const MethodInfo* m = nullptr;
    for (const MethodInfo* candidate : methods)
        if (candidate->kind == ArgKind::Component || candidate->kind == ArgKind::Firing)
        {
            m = candidate;
            break;
        }
    if (!m)
    {
        Log::Error("Call list: \"{}\" has no operation \"{}\" that takes the firing object", NameOfTarget(&target),
                   operation);
        return false;
    }
    CallEntry e;
    e.target = &target;
    e.targetIsComponent = isComponent;
    e.method = m;
    e.argKind = m->kind;
    e.passFiring = true;
    Edit().push_back(std::move(e));
    return true;
}

void CallListBase::RemoveAt(std::size_t index)
{
    if (index >= size())
        return;
    auto& entries = Edit();
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void CallListBase::Clear()
{
    _entries.reset();
    _setUp = true;
}

void CallListBase::Fire(const void* firing, std::type_index firingType, Component* firingComponent) const
{
    if (!_entries || _entries->empty())
        return;
    if (FiringDepth() >= maxDepth)
    {
        Log::Error("Call list stopped: calls nested {} deep (a list that keeps firing itself?)", FiringDepth());
        return;
    }
    DepthGuard depth;
    // The list may change or its owner die while it fires; this firing keeps the entries it began with.
    std::shared_ptr<const std::vector<CallEntry>> entries = _entries;
    Ref<Component> firingRef(firingComponent);
    for (const CallEntry& e : *entries)
    {
        Object* target = e.target.Get();
        if (!target)
            continue;
        CallArg arg;
        arg.kind = e.argKind;
        arg.intValue = e.intValue;
        arg.floatValue = e.floatValue;
        arg.flag = e.flag;
        arg.text = e.text;
        arg.object = e.object.Get();
        arg.component = e.component.Get();
        arg.asset = e.asset;
        if (e.passFiring)
        {
            if (firingComponent)
            {
                arg.component = firingRef.Get();
                if (!arg.component)
                    continue;
            }
            arg.firing = firing;
            arg.firingType = firingType;
        }
        if (e.method->kind == ArgKind::Component && arg.component && !e.method->acceptsComponent(arg.component))
        {
            Log::Error("Call list: operation \"{}\" of \"{}\" takes a {}, not a {}", e.method->name,
                       NameOfTarget(target), e.method->argTypeName, arg.component->typeName());
            continue;
        }
        void* self = e.targetIsComponent ? static_cast<void*>(static_cast<Component*>(target))
                                         : static_cast<void*>(static_cast<GameObject*>(target));
        e.method->invoke(self, arg);
    }
}

// ---- files

bool CallListBase::Read(const nlohmann::json& json, FieldReader& reader, const FiringInfo& firing)
{
    _setUp = true;
    _entries.reset();
    if (json.is_null())
        return true;
    if (!json.is_array())
    {
        reader.Error("expected a list of calls");
        return false;
    }
    static const char* const argumentKeys[] = {"int", "float", "text", "flag", "object", "component", "asset", "firing"};
    auto entries = std::make_shared<std::vector<CallEntry>>();
    std::size_t before = reader.errorCount();
    for (std::size_t i = 0; i < json.size(); ++i)
    {
        FieldReader::Entry where(reader, "call " + std::to_string(i));
        const nlohmann::json& j = json[i];
        if (!j.is_object())
        {
            reader.Error("expected a call: {\"target\": ..., \"method\": ...}");
            continue;
        }
        bool bad = false;
        const char* argumentKey = nullptr;
        for (const auto& [key, value] : j.items())
        {
            bool known = key == "target" || key == "targetType" || key == "method";
            for (const char* a : argumentKeys)
                if (key == a)
                {
                    known = true;
                    if (key == "firing" && value == false)
                        continue;
                    if (argumentKey)
                    {
                        reader.Error("a call takes at most one argument");
                        bad = true;
                    }
                    argumentKey = a;
                }
            if (!known)
            {
                reader.Error(fmt::format("unknown key \"{}\" in a call", key));
                bad = true;
            }
        }
        if (bad)
            continue;
        if (!j.contains("target") || !j["target"].is_string())
        {
            reader.Error("a call needs a \"target\": the id of an object or component");
            continue;
        }
        if (!j.contains("method") || !j["method"].is_string())
        {
            reader.Error("a call needs a \"method\": the name of an operation");
            continue;
        }
        std::string targetId = j["target"].get<std::string>();
        std::string method = j["method"].get<std::string>();

        // The target: an object, a component of a named type on it, or a component by its own id.
        Object* target = nullptr;
        if (GameObject* o = reader.FindObject(targetId))
        {
            target = o;
            if (j.contains("targetType"))
            {
                if (!j["targetType"].is_string() || !Registry::Find(j["targetType"].get<std::string>()))
                {
                    reader.Error(fmt::format("unknown type \"{}\"",
                                             j["targetType"].is_string() ? j["targetType"].get<std::string>() : "?"));
                    continue;
                }
                std::string typeName = j["targetType"].get<std::string>();
                target = o->GetComponent(typeName);
                if (!target)
                {
                    reader.Error(fmt::format("object \"{}\" has no {}", targetId, typeName));
                    continue;
                }
            }
        }
        else if (Component* c = reader.FindComponent(targetId, [](Component* any) { return any; }))
            target = c;
        if (!target)
        {
            reader.Error(fmt::format("no object or component with id \"{}\"", targetId));
            continue;
        }
        // An object without the operation stands for its first component that has it.
        if (auto* o = dynamic_cast<GameObject*>(target); o && Registry::Find(typeid(GameObject))->FindMethods(method).empty())
            for (std::size_t c = 0; c < o->componentCount(); ++c)
                if (const TypeInfo* t = o->GetComponentAt(c)->type(); t && !t->FindMethods(method).empty())
                {
                    target = o->GetComponentAt(c);
                    break;
                }
        bool isComponent = false;
        const TypeInfo* type = TypeOfTarget(*target, isComponent);
        if (!type)
        {
            reader.Error(fmt::format("the type of \"{}\" is not registered", targetId));
            continue;
        }
        if (type->FindMethods(method).empty())
        {
            reader.Error(isComponent ? fmt::format("unknown operation \"{}\" of {}", method, type->name)
                                     : fmt::format("neither \"{}\" nor a component on it has an operation \"{}\"",
                                                   targetId, method));
            continue;
        }

        CallEntry e;
        e.target = target;
        e.targetIsComponent = isComponent;
        std::string key = argumentKey ? argumentKey : "";
        const nlohmann::json* value = argumentKey ? &j[key] : nullptr;
        ArgKind kind = ArgKind::None;
        if (key == "firing")
        {
            e.method = FiringOverload(*type, method, firing);
            if (!e.method)
            {
                reader.Error(fmt::format("operation \"{}\" of {} cannot take the firing object", method, type->name));
                continue;
            }
            e.passFiring = true;
            e.argKind = e.method->kind;
            entries->push_back(std::move(e));
            continue;
        }
        if (key == "int")
            kind = ArgKind::Int;
        else if (key == "float")
            kind = ArgKind::Float;
        else if (key == "text")
            kind = ArgKind::Text;
        else if (key == "flag")
            kind = ArgKind::Flag;
        else if (key == "object")
            kind = ArgKind::Object;
        else if (key == "component")
            kind = ArgKind::Component;
        else if (key == "asset")
            kind = ArgKind::Asset;
        e.method = type->FindMethod(method, kind);
        if (!e.method)
        {
            reader.Error(fmt::format("operation \"{}\" of {} takes no {} argument", method, type->name,
                                     ArgKindName(kind)));
            continue;
        }
        e.argKind = e.method->kind;
        FieldReader::Entry argument(reader, "\"" + key + "\"");
        bool ok = true;
        switch (kind)
        {
        case ArgKind::Int:
            if (value->is_number_integer())
                e.intValue = value->get<long long>(), e.floatValue = static_cast<double>(e.intValue);
            else
                ok = false, reader.Error("expected an integer");
            break;
        case ArgKind::Float:
            if (value->is_number())
                e.floatValue = value->get<double>();
            else
                ok = false, reader.Error("expected a number");
            break;
        case ArgKind::Text:
            if (value->is_string())
                e.text = value->get<std::string>();
            else
                ok = false, reader.Error("expected a text");
            break;
        case ArgKind::Flag:
            if (value->is_boolean())
                e.flag = value->get<bool>();
            else
                ok = false, reader.Error("expected true or false");
            break;
        case ArgKind::Object:
            if (value->is_null())
                break;
            if (!value->is_string() || !(e.object = reader.FindObject(value->get<std::string>())))
                ok = false, reader.Error("expected the id of an object of this file, or null");
            break;
        case ArgKind::Component:
            if (value->is_null())
                break;
            if (!value->is_string() ||
                !(e.component = reader.FindComponent(value->get<std::string>(), e.method->acceptsComponent)))
                ok = false, reader.Error(fmt::format("expected the id of a {} of this file, or null", e.method->argTypeName));
            break;
        case ArgKind::Asset:
            if (!value->is_string())
            {
                ok = false, reader.Error("expected a resource path");
                break;
            }
            e.text = value->get<std::string>();
            e.asset = reader.LoadAsset(e.method->argType, e.text);
            ok = e.asset != nullptr;
            break;
        default:
            break;
        }
        if (ok)
            entries->push_back(std::move(e));
    }
    if (!entries->empty())
        _entries = std::move(entries);
    return reader.errorCount() == before;
}

nlohmann::ordered_json CallListBase::Write() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    if (!_entries)
        return out;
    for (const CallEntry& e : *_entries)
    {
        nlohmann::ordered_json j;
        j["target"] = NameOfTarget(e.target.Get());
        j["method"] = e.method->name;
        if (e.passFiring)
            j["firing"] = true;
        else
            switch (e.argKind)
            {
            case ArgKind::Int: j["int"] = e.intValue; break;
            case ArgKind::Float: j["float"] = e.floatValue; break;
            case ArgKind::Text: j["text"] = e.text; break;
            case ArgKind::Flag: j["flag"] = e.flag; break;
            case ArgKind::Object: j["object"] = e.object ? nlohmann::ordered_json(e.object->Path()) : nullptr; break;
            case ArgKind::Component: j["component"] = NameOfTarget(e.component.Get()); break;
            case ArgKind::Asset: j["asset"] = e.text; break;
            default: break;
            }
        out.push_back(std::move(j));
    }
    return out;
}

void CallListBase::CopyFrom(const CallListBase& other, FieldCopier& copier)
{
    _setUp = other._setUp;
    if (!other._entries)
    {
        _entries.reset();
        return;
    }
    auto entries = std::make_shared<std::vector<CallEntry>>(*other._entries);
    for (CallEntry& e : *entries)
    {
        e.target = e.target.Get() ? copier.Map(e.target.Get()) : nullptr;
        if (GameObject* o = e.object.Get())
            e.object = dynamic_cast<GameObject*>(copier.Map(o));
        if (Component* c = e.component.Get())
            e.component = dynamic_cast<Component*>(copier.Map(c));
    }
    _entries = std::move(entries);
}

} // namespace Engine
