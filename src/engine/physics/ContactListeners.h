#pragma once

#include "engine/scene/Ref.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Engine
{

class Component;
class GameObject;

namespace Detail
{

/// The contact listeners among an object's components, looked for again only when its components change.
struct ContactListeners
{
    /// Handle of every component when the lists were made.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> components;
    std::vector<Ref<Component>> collision, trigger;

    /// Brings the lists up to date with `object`'s components.
    void Refresh(const GameObject& object);
};

} // namespace Detail
} // namespace Engine
