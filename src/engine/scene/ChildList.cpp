/*
 * Owns sibling objects in a vector where an emptied place stays behind as a null hole; each
 * object's _slot is its place among all entries, holes included. Appending and taking out leave
 * the other slots alone until the holes outnumber the objects. Whatever needs a true sibling
 * position calls Compact first, which closes the holes and renumbers.
 */
#include "engine/scene/ChildList.h"

#include "engine/scene/GameObject.h"

#include <algorithm>

namespace Engine
{

ChildList::~ChildList()
{
    // Last first, as the objects were made.
    while (!empty())
        PopBack();
}

GameObject* ChildList::At(std::size_t index) const
{
    Compact();
    return index < _items.size() ? _items[index].get() : nullptr;
}

std::size_t ChildList::IndexOf(const GameObject& object) const
{
    Compact();
    return object._slot;
}

void ChildList::PushBack(std::unique_ptr<GameObject> object)
{
    object->_slot = _items.size();
    _items.push_back(std::move(object));
}

void ChildList::Insert(std::size_t index, std::unique_ptr<GameObject> object)
{
    Compact();
    index = std::min(index, _items.size());
    _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
    Renumber(index);
}

std::unique_ptr<GameObject> ChildList::Take(GameObject& object)
{
    std::unique_ptr<GameObject> taken = std::move(_items[object._slot]);
    if (object._slot + 1 == _items.size())
        _items.pop_back();
    else
        ++_holes;
    while (!_items.empty() && !_items.back())
    {
        _items.pop_back();
        --_holes;
    }
    // With six objects, taking the first three leaves 3 holes and 3 objects, which stays; taking
    // the fourth makes it 4 against 2 and compacts.
    if (_holes > size())
        Compact();
    return taken;
}

void ChildList::PopBack()
{
    while (!_items.empty() && !_items.back())
    {
        _items.pop_back();
        --_holes;
    }
    if (_items.empty())
        return;
    // The object leaves the list before it is destroyed, so what it tells on the way sees it gone.
    std::unique_ptr<GameObject> last = std::move(_items.back());
    _items.pop_back();
    last.reset();
}

void ChildList::Compact() const
{
    if (_holes == 0)
        return;
    auto first = std::find(_items.begin(), _items.end(), nullptr);
    // Objects before the first hole keep their slots, so only those from there on are renumbered.
    auto from = static_cast<std::size_t>(first - _items.begin());
    _items.erase(std::remove(first, _items.end(), nullptr), _items.end());
    _holes = 0;
    Renumber(from);
}

void ChildList::Renumber(std::size_t from) const
{
    for (std::size_t i = from; i < _items.size(); ++i)
        _items[i]->_slot = i;
}

} // namespace Engine
