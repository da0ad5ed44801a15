#pragma once

#include "engine/scene/Component.h"

#include <vector>

namespace Engine
{

/// The components one per-frame step visits (FixedUpdate, Update or LateUpdate), kept in update order
/// (type priority, then creation order). Each component remembers its slot, so removal is immediate and
/// safe while the list runs; components added while it runs join at its next run.
class UpdateList
{
public:
    explicit UpdateList(int slot) : _slot(slot) {}

    void Add(Component& c);
    void Remove(Component& c);

    template <void (Component::*Notify)()> void Run()
    {
        Prepare();
        _running = true;
        const std::size_t n = _items.size();
        Component* const* items = _items.data();
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = items[i]) [[likely]]
                (c->*Notify)();
        _running = false;
    }

    std::size_t size() const { return _items.size() + _pending.size(); }

private:
    void Prepare();

    std::vector<Component*> _items;
    std::vector<Component*> _pending;
    int _slot;
    bool _running = false;
    bool _holes = false;
};

} // namespace Engine
