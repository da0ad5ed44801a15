#include "engine/reflect/Object.h"

#include "engine/reflect/Registry.h"

namespace Engine
{

namespace
{
// Free slots of the handle table, reused last-freed first.
std::vector<std::uint32_t>& FreeSlots()
{
    static std::vector<std::uint32_t> slots;
    return slots;
}

// Instance ids count up over the run and are never given twice.
std::uint32_t lastInstanceId = 0;
} // namespace

Object::Object()
{
    auto& free = FreeSlots();
    if (!free.empty())
    {
        _index = free.back();
        free.pop_back();
    }
    else
    {
        if (Detail::handleSlots.empty())
            Detail::handleSlots.emplace_back(); // slot 0, reserved
        _index = static_cast<std::uint32_t>(Detail::handleSlots.size());
        Detail::handleSlots.emplace_back();
    }
    Detail::HandleSlot& slot = Detail::handleSlots[_index];
    slot.object = this;
    if (++lastInstanceId == 0)
        ++lastInstanceId;
    slot.instanceId = lastInstanceId;
    _generation = slot.generation;
}

Object::~Object()
{
    Detail::HandleSlot& slot = Detail::handleSlots[_index];
    slot.object = nullptr;
    slot.instanceId = 0;
    // Generation 0 stays unused so that a default handle never matches.
    if (++slot.generation == 0)
        slot.generation = 1;
    FreeSlots().push_back(_index);
}

Object* Object::FindByInstanceId(std::uint32_t id)
{
    if (id == 0)
        return nullptr;
    for (const Detail::HandleSlot& slot : Detail::handleSlots)
        if (slot.instanceId == id)
            return slot.object;
    return nullptr;
}

std::string_view Object::typeName() const
{
    const TypeInfo* t = type();
    return t ? std::string_view(t->name) : std::string_view("Component");
}

} // namespace Engine
