#pragma once

#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Oskelle
{

class GameObjectValue;

/// An indexed list of call lists with a cursor, for what happens differently on successive occasions (the first
/// touch says one line, the second another), for choices by number and for random orders. Other components use
/// one as a table of outcomes and fire an entry by index.
///
/// To fire entry k is to call the list at index k (an empty slot calls nothing) and then to fire AfterLastTrigger
/// when the cursor, at that moment, is on the last entry. The firing operations act only while the component is
/// live; the cursor and list operations always. Every list fires with this component as its argument. Entries
/// copied between list triggers share their calls.
class ListEventTrigger : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<ListEventTrigger>
    {
    };

    /// A note for level designers; nothing reads it.
    std::string description;
    /// The entries.
    std::vector<TriggerEvent> presetList;
    /// Whether moving the cursor past an end wraps around to the other end.
    bool loop = false;
    /// Shuffle the entries when the component is created, and fire OnRandomFinished when it starts.
    bool randomOnAWake = false;
    /// The cursor: the index of the current entry.
    std::int32_t currentId = 0;
    TriggerEvent OnRandomFinished;
    /// Fired right after the last entry has fired, by whichever operation.
    TriggerEvent AfterLastTrigger;
    /// Fired when the component starts.
    TriggerEvent OnStartTrigger;

    static void Bind(Engine::TypeBuilder<ListEventTrigger>& t);

    int count() const { return static_cast<int>(presetList.size()); }

    /// Fires the current entry; the cursor stays. Not live: the warning "Invalid Trigger() in <object name>".
    void Trigger();
    /// Moves the cursor to `i` and fires that entry; nothing for an index outside the list.
    void Trigger(int i);
    /// Trigger(i) with the typed value's integer.
    void Trigger(GameObjectValue* gov);
    void TriggerLast();
    /// Fires the current entry, then steps the cursor up.
    void TriggerAndIncreaseIndex();
    void TriggerAndIncreaseIndex(int i);
    /// Fires the current entry, then steps the cursor down (below 0: the last entry with `loop`, else 0).
    void TriggerAndDecreaseIndex();
    /// Steps the cursor up, then fires the entry there.
    void IncreaseIndexAndTrigger();
    /// Steps the cursor down (from 0: the last entry with `loop`, else 0), then fires the entry there.
    void DecreaseIndexAndTrigger();

    /// The cursor + 1; at the count or beyond: 0 with `loop`, else the last entry.
    void IncreaseIndex();
    /// The cursor - 1; at 0 or below: the last entry with `loop`, else 0. So with `loop`, stepping down from 1
    /// lands on the last entry.
    void DecreaseIndex();
    /// The cursor = i; at the count or beyond: 0 with `loop`, else the last entry. A negative i is kept.
    void SetIndex(int i);
    void SetIndex(GameObjectValue* gov);
    /// A cursor drawn uniformly from the entries with the game's shared random generator.
    void SetIndexRandom();

    /// The seed of the next shuffle; a negative seed leaves the random generator as it is.
    void SetRandomSeed(int seed);
    /// Live: shuffles the entries (reseeding the shared generator first with a seed of 0 or more); the cursor stays.
    void RandomTriggerList();
    /// Reorders by the typed value's text: its k-th digit is the old index of the new k-th entry ("2200" makes
    /// four entries: old 2, 2, 0, 0). A character that is no digit, or an index outside the list, is an error and
    /// changes nothing.
    void SetIndexOrder(GameObjectValue* code);
    /// Appends the other list's current entry.
    void AddTrigger(ListEventTrigger* list);
    /// Inserts the other list's current entry at the cursor, which then points at it.
    void Insert(ListEventTrigger* listEventTrigger);
    /// This list becomes a copy of the other's entries, and the cursor the other's cursor.
    void AssignList(ListEventTrigger* listEventTrigger);
    /// Removes entry i; the cursor stays.
    void RemoveAt(int i);
    void RemoveTrigger(int i);
    void RemoveLastTrigger();

    int seed() const { return _seed; }

    void Awake() override;
    void Start() override;

private:
    /// Fires entry k and runs the last-entry check; an index outside the list is an error.
    void Fire(int k);
    void StepUp();
    /// The error about an entry this list does not hold.
    void NoEntry(const char* operation, int i) const;

    std::int32_t _seed = -1;
};

} // namespace Oskelle
