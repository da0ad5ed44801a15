#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace Oskelle
{

class ListEventTrigger;

/// Fires an entry of a list trigger chosen by a number written into `id` (by an animation, a typed value, a
/// setter): each frame on which `id` differs from the value last seen, the list trigger's entry `id` fires
/// (Trigger(id), which also moves its cursor) when the list has it. The value the component is created with
/// fires nothing; a value outside the list is remembered without firing.
class KeyableTrigger : public Engine::Component
{
public:
    std::int32_t id = 0;
    Engine::Ref<ListEventTrigger> listEventTrigger;

    static void Bind(Engine::TypeBuilder<KeyableTrigger>& t);

    void Awake() override;
    void Update() override;

private:
    /// The last value seen.
    std::int32_t _id = 0;
};

} // namespace Oskelle
