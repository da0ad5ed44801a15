#include "engine/reflect/Object.h"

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
    _generation = slot.generation;
}

Object::~Object()
{
    Detail::HandleSlot& slot = Detail::handleSlots[_index];
    slot.object = nullptr;
    // Generation 0 stays unused so that a default handle never matches.
    if (++slot.generation == 0)
        slot.generation = 1;
    FreeSlots().push_back(_index);
}

} // namespace Engine
