#pragma once

#include "engine/core/Pool.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace Engine
{

/// Base of everything a handle can point at: scene objects and components.
/// Each live object holds a slot in the process-wide handle table; the slot's generation changes when the
/// object dies, so every handle taken before reads as absent from then on.
class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// A number unique among the live objects, never 0 (which files use for none); reused after the object is
    /// gone (with a new generation).
    std::uint32_t instanceId() const { return _index; }
    std::uint32_t generation() const { return _generation; }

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
};
/// The handle table; main thread only. Slot 0 is never given out, so no object's identity number is 0.
inline std::vector<HandleSlot> handleSlots;

inline Object* LookUpHandle(std::uint32_t index, std::uint32_t generation)
{
    if (index >= handleSlots.size())
        return nullptr;
    const HandleSlot& s = handleSlots[index];
    return s.generation == generation ? s.object : nullptr;
}
} // namespace Detail

} // namespace Engine
