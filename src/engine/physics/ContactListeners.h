#pragma once

#include "engine/reflect/Ref.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Engine
{

class CollisionListener2D;
class Component;
class GameObject;
class TriggerListener2D;

namespace Detail
{

/// The contact listeners among an object's components, looked for again only when its components change.
struct ContactListeners
{
    struct Entry
    {
        Ref<Component> component;
        /// The component as each kind of listener, or null; good while `component` is alive.
        CollisionListener2D* collision = nullptr;
        TriggerListener2D* trigger = nullptr;
    };
    /// Handle of every component when the list was made.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> components;
    std::vector<Entry> entries;

    /// The physics step the list was last brought up to date in.
    std::uint64_t round = 0;

    /// Brings the list up to date with `object`'s components, once in a step (`step` 0: every time).
    void Refresh(const GameObject& object, std::uint64_t step = 0);
};

} // namespace Detail
} // namespace Engine
