#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine
{

/// A multicast callback: listeners added and removed at run time, called in the order they were added.
/// A listener is filed under an owner key (usually the listening component), by which it is removed.
///
/// Invoke calls the listeners as they were when it began, so listeners may add and remove listeners and
/// invoke again; a listener removed meanwhile is not called any more, so an owner that removes itself
/// before it dies is never called after. Main thread only.
template <typename... Args> class Delegate
{
public:
    using Function = std::function<void(Args...)>;

    /// Adds a listener; the same owner may add several.
    void Add(const void* owner, Function function)
    {
        Edit().push_back(std::make_shared<Entry>(Entry{owner, std::move(function)}));
    }
    /// Removes the listener of `owner` added last; nothing when it has none. True when one was removed.
    bool Remove(const void* owner)
    {
        if (!_entries)
            return false;
        for (size_t i = _entries->size(); i-- > 0;)
            if ((*_entries)[i]->owner == owner)
            {
                (*_entries)[i]->removed = true;
                auto& entries = Edit();
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }
    /// Removes every listener.
    void Clear()
    {
        if (_entries)
            for (const auto& e : *_entries)
                e->removed = true;
        _entries.reset();
    }

    size_t Count() const { return _entries ? _entries->size() : 0; }
    bool empty() const { return Count() == 0; }
    /// How many listeners `owner` has.
    size_t Count(const void* owner) const
    {
        size_t n = 0;
        if (_entries)
            for (const auto& e : *_entries)
                n += e->owner == owner;
        return n;
    }

    void Invoke(Args... args) const
    {
        if (!_entries)
            return;
        auto snapshot = _entries; // keeps the list alive while listeners change it
        for (const auto& e : *snapshot)
            if (!e->removed)
                e->function(args...);
    }

private:
    struct Entry
    {
        const void* owner;
        Function function;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    /// The list to change: a copy when an invocation may still be reading the current one.
    List& Edit()
    {
        if (!_entries)
            _entries = std::make_shared<List>();
        else if (_entries.use_count() > 1)
            _entries = std::make_shared<List>(*_entries);
        return *_entries;
    }

    std::shared_ptr<List> _entries;
};

} // namespace Engine
