#pragma once

#include "engine/core/Pool.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

struct TypeInfo;

/// Base of everything a handle can point at and a call list can call: scene objects and components.
/// Each live object holds a slot in the process-wide handle table; the slot's generation changes when the
/// object dies, so every handle taken before reads as absent from then on.
class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// A number no other object of this run has had or will have, never 0 (which files use for none). Value
    /// files store it to find the object again while the run lasts.
    std::uint32_t instanceId() const;
    std::uint32_t generation() const { return _generation; }
    /// The live object that has this instance id; null once it is gone (also when another object now holds
    /// its handle slot) and for 0. Walks the handle table: for reading files, not for every frame.
    static Object* FindByInstanceId(std::uint32_t id);

    /// The registered type whose fields and operations this object has; null for a component type that was
    /// never registered. The one look-up from an object to its type.
    virtual const TypeInfo* type() const = 0;
    /// The registered type name; "Component" for a component type that was never registered.
    std::string_view typeName() const;
    /// The path of the scene object from its root ("Door/Handle"); for a component, its object's path.
    virtual std::string Path() const = 0;
    /// How messages and call lists written out name it: the path, and for a component ":" and its type name
    /// ("Door/Handle:Lever").
    virtual std::string Describe() const { return Path(); }

    /// Objects and components come from the small-block pool, so those made together lie together.
    static void* operator new(std::size_t size) { return Pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { Pool::Free(block, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept
    {
        ::operator delete(block, align);
    }

private:
    template <typename T> friend class Ref;
    std::uint32_t _index;
    std::uint32_t _generation;
};

namespace Detail
{
/// One entry of the handle table. Generation 0 is never used, so a default handle is always absent.
struct HandleSlot
{
    Object* object = nullptr;
    std::uint32_t generation = 1;
    /// The instance id of the object in the slot; 0 while it is free.
    std::uint32_t instanceId = 0;
};
/// The handle table; main thread only. Slot 0 is never given out.
inline std::vector<HandleSlot> handleSlots;

inline Object* LookUpHandle(std::uint32_t index, std::uint32_t generation)
{
    if (index >= handleSlots.size())
        return nullptr;
    const HandleSlot& s = handleSlots[index];
    return s.generation == generation ? s.object : nullptr;
}
} // namespace Detail

inline std::uint32_t Object::instanceId() const { return Detail::handleSlots[_index].instanceId; }

} // namespace Engine
