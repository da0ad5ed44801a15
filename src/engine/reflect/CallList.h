#pragma once

#include "engine/reflect/CallArg.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Registry.h"

#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine
{

/// One call of a call list: a target (an object or a component), one of its registered operations, and
/// the argument: a fixed value or, with `passFiring`, the firing object.
struct CallEntry
{
    Ref<Object> target;
    const MethodInfo* method = nullptr;
    bool passFiring = false;
    CallArg arg;
};

/// What a call list hands to its calls as the firing object.
struct FiringInfo
{
    std::type_index type = typeid(void);
    /// The firing object is a component (held by handle while the list fires), not a plain record.
    bool isComponent = false;
};

/// The editor-configured list of calls behind every TriggerEvent. Firing calls the entries in order,
/// synchronously. Entries whose target was destroyed are skipped. A firing works on the entries as they
/// were when it began, so calls may change the list, fire it again or destroy its owner. A list that was
/// never set up (a component made by code) and an empty list fire nothing.
class CallListBase
{
public:
    /// Whether the list was loaded from a file or given entries (it may still be empty).
    bool IsSetUp() const { return _setUp; }
    std::size_t size() const { return _entries ? _entries->size() : 0; }
    bool empty() const { return size() == 0; }
    const CallEntry& operator[](std::size_t index) const { return (*_entries)[index]; }

    /// Appends a call of the operation taking `arg`'s kind; false (and logged) when the target has none.
    bool Add(Object& target, std::string_view operation, const CallArg& arg = {});
    /// Appends a call that passes the firing object.
    bool AddFiring(Object& target, std::string_view operation);
    void RemoveAt(std::size_t index);
    void Clear();

    /// Reads a JSON list of calls; bad entries are reported (with file and entry) and left out.
    bool Read(const nlohmann::json& json, FieldReader& reader, const FiringInfo& firing);
    nlohmann::ordered_json Write() const;
    /// Copies the entries, mapping targets and arguments into a copied hierarchy.
    void CopyFrom(const CallListBase& other, FieldCopier& copier);

    /// How deep firings may nest (a list that keeps firing itself stops there, with an error).
    static constexpr int maxDepth = 64;

protected:
    void Fire(const void* firing, std::type_index firingType, Object* firingComponent) const;

private:
    std::vector<CallEntry>& Edit();
    std::shared_ptr<const std::vector<CallEntry>> _entries;
    bool _setUp = false;
};

/// A call list whose firing object is an A. Each component class that reports events derives its own:
///
///     class Lamp : public Engine::Component
///     {
///     public:
///         struct TriggerEvent : Engine::CallList<Lamp> {};
///         TriggerEvent OnSwitchedOn;
///         ...
///         void SwitchOn() { ...; OnSwitchedOn.Invoke(this); }
///     };
template <typename A> class CallList : public CallListBase
{
public:
    using FiringType = A;

    void Invoke(A* firing) const
    {
        if constexpr (std::is_base_of_v<Object, A>)
            Fire(firing, typeid(A), firing);
        else
            Fire(firing, typeid(A), nullptr);
    }
    void Invoke(A& firing) const { Invoke(&firing); }

    static FiringInfo Firing() { return {typeid(A), std::is_base_of_v<Object, A>}; }
};

/// Call lists in editor fields: a JSON list of calls (see docs/scene-files.md).
template <typename L> struct FieldTraits<L, std::enable_if_t<std::is_base_of_v<CallListBase, L>>>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r)
    {
        return static_cast<L*>(a)->Read(j, r, L::Firing());
    }
    static nlohmann::ordered_json Write(const void* a) { return static_cast<const L*>(a)->Write(); }
    static void Copy(void* to, const void* from, FieldCopier& c)
    {
        static_cast<L*>(to)->CopyFrom(*static_cast<const L*>(from), c);
    }
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::CallList, &Read, &Write, &Copy};
        return t;
    }
};

} // namespace Engine
