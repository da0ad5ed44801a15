#pragma once

#include "engine/reflect/Object.h"

#include <concepts>
#include <cstddef>
#include <functional>

namespace Engine
{

/// A handle to a scene object or component: an index plus a generation, checked on every use.
/// Reads as absent (Get() is null) once the target has been destroyed, also when its slot was reused.
/// Cheap to copy; keep handles, never raw pointers, across frames and across a co_await.
template <typename T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
    {
        if (target)
        {
            const Object* o = target;
            _index = o->_index;
            _generation = o->_generation;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <typename U>
        requires std::derived_from<U, T>
    Ref(const Ref<U>& other) : _index(other.RawIndex()), _generation(other.RawGeneration())
    {
    }

    /// The handle as the given type when the target is one (a checked downcast); absent otherwise.
    template <typename U> static Ref Cast(const Ref<U>& other) { return Ref(dynamic_cast<T*>(other.Get())); }

    /// The target, or null when it is gone. The pointer is good for the current call only.
    T* Get() const { return static_cast<T*>(Detail::LookUpHandle(_index, _generation)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    /// Whether the handle was ever set (it may still read as absent).
    bool IsSet() const { return _generation != 0; }
    void Reset() { _index = _generation = 0; }

    bool operator==(const Ref& o) const { return _index == o._index && _generation == o._generation; }
    bool operator==(std::nullptr_t) const { return !IsAlive(); }

    std::uint32_t RawIndex() const { return _index; }
    std::uint32_t RawGeneration() const { return _generation; }

private:
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

} // namespace Engine

template <typename T> struct std::hash<Engine::Ref<T>>
{
    size_t operator()(const Engine::Ref<T>& r) const noexcept
    {
        return (size_t(r.RawGeneration()) << 32) ^ size_t(r.RawIndex());
    }
};
