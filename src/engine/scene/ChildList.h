#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine
{

class GameObject;

/// The objects a parent (or a scene) owns, in sibling order. Taking one out costs the same whatever the list's
/// length: it leaves a hole, which iteration skips; the holes are closed in one pass once they outnumber the
/// objects, or when a position is asked for. Each object knows its place in the list.
class ChildList
{
public:
    class Iterator
    {
    public:
        Iterator(const ChildList* list, std::size_t at) : _list(list), _at(at) { Skip(); }
        GameObject* operator*() const { return _list->_items[_at].get(); }
        Iterator& operator++()
        {
            ++_at;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return _at == other._at; }

    private:
        void Skip()
        {
            while (_at < _list->_items.size() && !_list->_items[_at])
                ++_at;
        }
        const ChildList* _list;
        std::size_t _at;
    };

    ChildList() = default;
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;
    ~ChildList();

    std::size_t size() const { return _items.size() - _holes; }
    bool empty() const { return size() == 0; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, _items.size()}; }

    /// The object at a sibling position, or null past the end.
    GameObject* At(std::size_t index) const;
    /// The sibling position of an object of this list.
    std::size_t IndexOf(const GameObject& object) const;
    void PushBack(std::unique_ptr<GameObject> object);
    /// Inserts at a sibling position (at the end past it).
    void Insert(std::size_t index, std::unique_ptr<GameObject> object);
    /// Takes an object of this list out; the others keep their order.
    std::unique_ptr<GameObject> Take(GameObject& object);
    /// Destroys the last object.
    void PopBack();

    /// Calls `visit` on every object by place, so an object taken out or added meanwhile is handled as an index
    /// loop over a plain list would.
    template <typename F> void ForEachByPlace(F&& visit) const
    {
        for (std::size_t i = 0; i < _items.size(); ++i)
            if (GameObject* o = _items[i].get())
                visit(*o);
    }

private:
    /// Closing the holes changes no position a caller can see, so reading positions may do it.
    void Compact() const;
    void Renumber(std::size_t from) const;

    mutable std::vector<std::unique_ptr<GameObject>> _items;
    mutable std::size_t _holes = 0;
};

} // namespace Engine
