/*
 * Keeps a list of calls on scene objects and runs it when its owner fires. Read, Add and AddFiring
 * look up a registered operation once and store it with its argument, so Fire needs no search by
 * name. The entries sit in a shared vector that is replaced rather than changed in place: Edit
 * works on a fresh copy, while Read and CopyFrom build a vector apart and swap it in when it is
 * done. Fire can therefore hold on to the vector it started with. One nesting counter serves all
 * lists and stops those that fire each other without end.
 */
#include "engine/reflect/CallList.h"

#include "engine/core/Log.h"

namespace Engine
{

namespace
{
// One counter for all lists, so a loop across several of them (A fires B, B fires A) is counted
// like a list that fires itself. It is a plain int without locking, so lists must fire on one
// thread.
int& FiringDepth()
{
    static int depth = 0;
    return depth;
}

// Counts a firing for as long as its scope lives, so the counter also comes back down when a call
// throws.
struct DepthGuard
{
    DepthGuard() { ++FiringDepth(); }
    ~DepthGuard() { --FiringDepth(); }
};

// Whether a firing object of type `firing` may be passed to a component parameter of type `param`.
// Decided here when both types are registered, otherwise when the call is made.
bool FiringFits(const FiringInfo& firing, const MethodInfo& m)
{
    // A plain record is matched by its exact type, because it travels as an untyped pointer that
    // ArgTraits casts back only when the types are equal.
    if (m.kind == ArgKind::Firing)
        return m.argType == firing.type;
    if (m.kind != ArgKind::Component || !firing.isComponent)
        return false;
    const TypeInfo* given = Registry::Find(firing.type);
    const TypeInfo* wanted = Registry::Find(m.argType);
    // IsA goes from the firing type to the parameter's type: a list fired by a derived class fits
    // a parameter of its base class, not the reverse.
    return !given || !wanted || given->IsA(*wanted);
}

// The first fitting overload in the order of FindMethods wins. Null when none fits, which Read
// reports.
const MethodInfo* FiringOverload(const TypeInfo& type, std::string_view name, const FiringInfo& firing)
{
    for (const MethodInfo* m : type.FindMethods(name))
        if (FiringFits(firing, *m))
            return m;
    return nullptr;
}
} // namespace

// Copies the whole vector on each call, even when nothing is firing. The returned reference is
// meant for a change right away; it must not be kept past the next Edit, Read, CopyFrom or Clear,
// which let go of that vector.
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
    const TypeInfo* type = target.type();
    const MethodInfo* m = type ? type->FindMethod(operation, arg.kind) : nullptr;
    if (!m)
    {
        Log::Error("Call list: \"{}\" has no operation \"{}\" taking {} argument", target.Describe(), operation,
                   ArgKindName(arg.kind));
        return false;
    }
    CallEntry e{&target, m, false, arg};
    // A stored argument outlives the call it came from, so it must not keep a raw pointer to a
    // firing record.
    e.arg.firing = nullptr;
    e.arg.firingType = typeid(void);
    Edit().push_back(std::move(e));
    return true;
}

// Takes the first overload with a component or record parameter without comparing it to the firing
// type, which this base class does not know. Fire checks a component before passing it, and
// ArgTraits turns a record of another type into null.
bool CallListBase::AddFiring(Object& target, std::string_view operation)
{
    const TypeInfo* type = target.type();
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
        Log::Error("Call list: \"{}\" has no operation \"{}\" that takes the firing object", target.Describe(),
                   operation);
        return false;
    }
    CallEntry e{&target, m, true, {}};
    e.arg.kind = m->kind;
    Edit().push_back(std::move(e));
    return true;
}

void CallListBase::RemoveAt(std::size_t index)
{
    // An index past the end changes nothing, and does not mark the list as set up either.
    if (index >= size())
        return;
    auto& entries = Edit();
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void CallListBase::Clear()
{
    // Drops only this list's hold on the entries; a firing in progress has its own.
    _entries.reset();
    _setUp = true;
}

// For a component both pointers give the same object, and the handle made from firingComponent
// tells whether it still lives. For a plain record firingComponent is null; there is no handle, so
// the record must stay alive until Fire returns.
void CallListBase::Fire(const void* firing, std::type_index firingType, Object* firingComponent) const
{
    if (!_entries || _entries->empty())
        return;
    // With maxDepth at 64, firings that start at depth 0 to 63 run and one nested deeper is
    // stopped. The check comes before the guard, so a stopped firing leaves the counter alone.
    if (FiringDepth() >= maxDepth)
    {
        Log::Error("Call list stopped: calls nested {} deep (a list that keeps firing itself?)", FiringDepth());
        return;
    }
    DepthGuard depth;
    // The list may change or its owner die while it fires; this firing keeps the entries it began with.
    std::shared_ptr<const std::vector<CallEntry>> entries = _entries;
    // A call may destroy the firing component. The handle notices that, where the raw pointer
    // would dangle.
    Ref<Object> firingRef(firingComponent);
    for (const CallEntry& e : *entries)
    {
        // Resolved only when its turn comes, since an earlier call of this same firing may have
        // destroyed it.
        Object* target = e.target.Get();
        if (!target)
            continue;
        if (!e.passFiring)
        {
            // Add matches a component argument by kind alone, so its type is checked here. An
            // empty handle skips the check, and the operation is called without a component.
            if (e.method->kind == ArgKind::Component && e.arg.object && !e.method->accepts(*e.arg.object))
            {
                Log::Error("Call list: operation \"{}\" of \"{}\" takes a {}, not a {}", e.method->name,
                           target->Describe(), e.method->argTypeName, e.arg.object->typeName());
                continue;
            }
            e.method->invoke(SelfOf(target), e.arg);
            continue;
        }
        // The entries are shared and const, so the firing object goes into a copy made for this
        // one call.
        CallArg arg = e.arg;
        if (firingComponent)
        {
            arg.object = firingRef;
            // An earlier call destroyed the firing component; the operation is left out rather
            // than called with none.
            if (!arg.object)
                continue;
            // Settles what FiringFits leaves open for unregistered types and what AddFiring does
            // not compare.
            if (e.method->kind == ArgKind::Component && !e.method->accepts(*arg.object))
            {
                Log::Error("Call list: operation \"{}\" of \"{}\" takes a {}, not a {}", e.method->name,
                           target->Describe(), e.method->argTypeName, arg.object->typeName());
                continue;
            }
        }
        arg.firing = firing;
        arg.firingType = firingType;
        e.method->invoke(SelfOf(target), arg);
    }
}

// Checks each call in stages: its keys, the target, the operation, then the argument. A failing
// stage reports and moves on to the next call, so one reading shows the problems of many calls.
// Good calls are kept even when the result is false.
bool CallListBase::Read(const nlohmann::json& json, FieldReader& reader, const FiringInfo& firing)
{
    // Set before any check, so null, JSON of the wrong kind and a list of nothing but bad calls
    // all leave a list that is set up and empty.
    _setUp = true;
    _entries.reset();
    if (json.is_null())
        return true;
    if (!json.is_array())
    {
        reader.Error("expected a list of calls");
        return false;
    }
    static const char* const argumentKeys[] = {"int",    "float",     "text",  "flag",
                                                "color",  "object",    "component", "asset", "firing"};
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
        // Collected over the whole loop, so that several wrong keys of one call are all reported
        // before the call is dropped.
        bool bad = false;
        const char* argumentKey = nullptr;
        for (const auto& [key, value] : j.items())
        {
            bool known = key == "target" || key == "targetType" || key == "method";
            for (const char* a : argumentKeys)
                if (key == a)
                {
                    known = true;
                    // "firing": false is the same as leaving the key out, so {"firing": false,
                    // "int": 3} passes 3. The continue belongs to the loop over argument keys and
                    // does not drop the call.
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
        Object* object = reader.FindObject(targetId);
        Object* target = object;
        // "targetType" is looked at only when the id names an object; the id of a component
        // already says which one is meant.
        if (object && j.contains("targetType"))
        {
            const TypeInfo* wanted = j["targetType"].is_string() ? Registry::Find(j["targetType"].get<std::string>())
                                                                 : nullptr;
            if (!wanted)
            {
                reader.Error(fmt::format("unknown type \"{}\"",
                                         j["targetType"].is_string() ? j["targetType"].get<std::string>() : "?"));
                continue;
            }
            // IsA lets a base type given in the file find a component of a derived type.
            target = reader.FindComponent(targetId, [wanted](const Object& c) { return c.type() && c.type()->IsA(*wanted); });
            if (!target)
            {
                reader.Error(fmt::format("object \"{}\" has no {}", targetId, wanted->name));
                continue;
            }
        }
        else if (!object)
            target = reader.FindComponent(targetId, [](const Object&) { return true; });
        if (!target)
        {
            reader.Error(fmt::format("no object or component with id \"{}\"", targetId));
            continue;
        }
        // An object without the operation stands for its first component that has it.
        auto hasMethod = [&method](const Object& o) { return o.type() && !o.type()->FindMethods(method).empty(); };
        // A component chosen by "targetType" or by its own id differs from object here, so it is
        // never exchanged for another one.
        if (target == object && !hasMethod(*object))
            if (Object* c = reader.FindComponent(targetId, hasMethod))
                target = c;
        // Serves only the wording of the error for an unknown operation.
        const bool isComponent = target != object;
        const TypeInfo* type = target->type();
        if (!type)
        {
            reader.Error(fmt::format("the type of \"{}\" is not registered", targetId));
            continue;
        }
        // Asked by name alone first, so that a misspelt operation gets another message than one
        // whose overloads do not take this argument.
        if (type->FindMethods(method).empty())
        {
            reader.Error(isComponent ? fmt::format("unknown operation \"{}\" of {}", method, type->name)
                                     : fmt::format("neither \"{}\" nor a component on it has an operation \"{}\"",
                                                   targetId, method));
            continue;
        }

        CallEntry e;
        e.target = target;
        std::string key = argumentKey ? argumentKey : "";
        // Indexing a const JSON object requires that the key exists, so it is done only with a key
        // found in the loop above.
        const nlohmann::json* value = argumentKey ? &j[key] : nullptr;
        ArgKind kind = ArgKind::None;
        if (key == "firing")
        {
            // The firing type is known here, unlike in AddFiring, so an unfit operation can be
            // refused while loading.
            e.method = FiringOverload(*type, method, firing);
            if (!e.method)
            {
                reader.Error(fmt::format("operation \"{}\" of {} cannot take the firing object", method, type->name));
                continue;
            }
            e.passFiring = true;
            e.arg.kind = e.method->kind;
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
        else if (key == "color")
            kind = ArgKind::Color;
        else if (key == "object")
            kind = ArgKind::Object;
        else if (key == "component")
            kind = ArgKind::Component;
        else if (key == "asset")
            kind = ArgKind::Asset;
        // Without an argument key the kind is still None. For a component this is a first pick by
        // kind, which the switch below may replace.
        e.method = type->FindMethod(method, kind);
        if (!e.method)
        {
            reader.Error(fmt::format("operation \"{}\" of {} {}", method, type->name, NoOverloadFor(kind)));
            continue;
        }
        // The kind comes from the overload found, not from the JSON key. For {"int": 3} the switch
        // fills intValue with 3 and floatValue with 3.0, so integer and floating-point parameters
        // both read the number.
        e.arg.kind = e.method->kind;
        FieldReader::Entry argument(reader, "\"" + key + "\"");
        bool ok = true;
        switch (kind)
        {
        case ArgKind::Int:
            if (value->is_number_integer())
                e.arg.intValue = value->get<long long>(), e.arg.floatValue = static_cast<double>(e.arg.intValue);
            else
                ok = false, reader.Error("expected an integer");
            break;
        case ArgKind::Float:
            if (value->is_number())
                e.arg.floatValue = value->get<double>();
            else
                ok = false, reader.Error("expected a number");
            break;
        case ArgKind::Text:
            if (value->is_string())
                e.arg.text = value->get<std::string>();
            else
                ok = false, reader.Error("expected a text");
            break;
        case ArgKind::Flag:
            if (value->is_boolean())
                e.arg.flag = value->get<bool>();
            else
                ok = false, reader.Error("expected true or false");
            break;
        case ArgKind::Color:
            ok = Detail::ReadColor(&e.arg.color, *value, reader);
            break;
        case ArgKind::Object:
            // null is a valid argument: the handle stays empty and the call is kept.
            if (value->is_null())
                break;
            if (!value->is_string() || !(e.arg.object = reader.FindObject(value->get<std::string>())))
                ok = false, reader.Error("expected the id of an object of this file, or null");
            break;
        case ArgKind::Component:
            if (value->is_null())
                break;
            // Overloads by component type (a transform or a typed value): the first whose type the id gives.
            if (value->is_string())
                for (const MethodInfo* m : type->FindMethods(method))
                    if (m->kind == ArgKind::Component)
                        if ((e.arg.object = reader.FindComponent(value->get<std::string>(), m->accepts)))
                        {
                            // The overload that accepted the component has to be the one called,
                            // and it may differ from the first pick.
                            e.method = m;
                            break;
                        }
            if (!e.arg.object)
                ok = false, reader.Error(fmt::format("expected the id of a {} of this file, or null", e.method->argTypeName));
            break;
        case ArgKind::Asset:
            if (!value->is_string())
            {
                ok = false, reader.Error("expected a resource path");
                break;
            }
            e.arg.text = value->get<std::string>();
            // The shared pointer keeps the asset alive as long as the entry, and the text keeps
            // its path for Write. LoadAsset reports its own failure, so no error is added here.
            e.arg.asset = reader.LoadAsset(e.method->argType, e.arg.text);
            ok = e.arg.asset != nullptr;
            break;
        default:
            break;
        }
        if (ok)
            entries->push_back(std::move(e));
    }
    // Without a good call _entries stays null, which size, Fire and Write take as an empty list.
    if (!entries->empty())
        _entries = std::move(entries);
    // Comparing counts also catches errors reported inside ReadColor and LoadAsset.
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
        const CallArg& a = e.arg;
        Object* target = e.target.Get();
        // A target that is gone gives an empty text instead of dropping the call, so the other
        // calls keep their places.
        j["target"] = target ? target->Describe() : std::string();
        j["method"] = e.method->name;
        if (e.passFiring)
            j["firing"] = true;
        else
            switch (a.kind)
            {
            case ArgKind::Int: j["int"] = a.intValue; break;
            case ArgKind::Float: j["float"] = a.floatValue; break;
            case ArgKind::Text: j["text"] = a.text; break;
            case ArgKind::Flag: j["flag"] = a.flag; break;
            case ArgKind::Color: j["color"] = FieldTraits<Color>::Write(&a.color); break;
            case ArgKind::Object:
            case ArgKind::Component:
                // An object that is gone or was never set is written as null, which Read takes as
                // no object.
                j[a.kind == ArgKind::Object ? "object" : "component"] =
                    a.object ? nlohmann::ordered_json(a.object->Describe()) : nlohmann::ordered_json();
                break;
            case ArgKind::Asset: j["asset"] = a.text; break;
            default: break;
            }
        out.push_back(std::move(j));
    }
    return out;
}

// Takes over the set-up mark along with the entries. The vector has to be duplicated, because the
// other list still uses its own and mapping the handles there would redirect its calls too.
// Operations and assets are shared, not mapped.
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
        // Map is asked only about live objects. A target that is gone becomes an empty handle,
        // which Fire skips.
        e.target = e.target.Get() ? copier.Map(e.target.Get()) : nullptr;
        if (Object* o = e.arg.object.Get())
            e.arg.object = copier.Map(o);
    }
    _entries = std::move(entries);
}

} // namespace Engine
