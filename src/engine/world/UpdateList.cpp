/*
 * Keeps one update step's components in order while callbacks add and remove them. Add and Remove
 * touch only slots and _pending, and Prepare merges the changes before each run, so the array
 * being walked never moves.
 */
#include "engine/world/UpdateList.h"

#include <algorithm>

namespace Engine
{

// A component's slot for this list: >= 0 an index into _items, <= -2 an index into _pending (-2 - index),
// -1 not in the list.

void UpdateList::Add(Component& c)
{
    if (c._listSlot[_slot] != -1)
        return;
    // Pending index 3 is stored as -5, and -2 - (-5) gives 3 back.
    c._listSlot[_slot] = -2 - static_cast<std::int32_t>(_pending.size());
    _pending.push_back(&c);
}

void UpdateList::Remove(Component& c)
{
    std::int32_t s = c._listSlot[_slot];
    if (s >= 0)
    {
        // Leaves a hole instead of erasing, so the other slots stay right.
        _items[static_cast<std::size_t>(s)] = nullptr;
        _holes = true;
    }
    else if (s <= -2)
    {
        _pending[static_cast<std::size_t>(-2 - s)] = nullptr;
    }
    c._listSlot[_slot] = -1;
}

void UpdateList::Prepare()
{
    if (_holes)
    {
        std::erase(_items, nullptr);
        for (std::size_t i = 0; i < _items.size(); ++i)
            _items[i]->_listSlot[_slot] = static_cast<std::int32_t>(i);
        _holes = false;
    }
    if (_pending.empty())
        return;
    std::size_t first = _items.size();
    bool inOrder = true;
    for (Component* c : _pending)
    {
        if (!c)
            continue;
        if (!_items.empty() && c->_order < _items.back()->_order)
            inOrder = false;
        _items.push_back(c);
    }
    _pending.clear();
    if (!inOrder)
    {
        // Needed only when a newcomer belongs earlier, such as order 15 after 10 and 20; otherwise
        // only the appended slots are numbered.
        std::sort(_items.begin(), _items.end(), [](Component* a, Component* b) { return a->_order < b->_order; });
        first = 0;
    }
    for (std::size_t i = first; i < _items.size(); ++i)
        _items[i]->_listSlot[_slot] = static_cast<std::int32_t>(i);
}

} // namespace Engine
