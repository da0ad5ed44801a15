/*
 * Keeps a vector of call lists and a cursor into it, and fires entries by index, by stepping or
 * after a shuffle. The public firing operations check that the component is live, place the cursor
 * and hand the index to Fire, which does the range check, the calls and the last-entry event.
 * Stepping operations differ in whether they move before or after Fire, and in how they treat the
 * ends. Fired calls may change the list, the cursor or the component itself, so code that runs
 * after Fire first checks a Ref to this component.
 */
#include "triggers/ListEventTrigger.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "values/GameObjectValue.h"

#include <chrono>
#include <iterator>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(ListEventTrigger);

void ListEventTrigger::Bind(Engine::TypeBuilder<ListEventTrigger>& t)
{
    using L = ListEventTrigger;
    t.Field("description", &L::description)
        .Field("presetList", &L::presetList)
        .Field("loop", &L::loop)
        .Field("randomOnAWake", &L::randomOnAWake)
        .Field("currentId", &L::currentId)
        .Field("OnRandomFinished", &L::OnRandomFinished)
        .Field("AfterLastTrigger", &L::AfterLastTrigger)
        .Field("OnStartTrigger", &L::OnStartTrigger)
        .Method("Trigger", static_cast<void (L::*)()>(&L::Trigger))
        .Method<int>("Trigger", &L::Trigger)
        .Method<GameObjectValue*>("Trigger", &L::Trigger)
        .Method("TriggerLast", &L::TriggerLast)
        .Method("TriggerAndIncreaseIndex", static_cast<void (L::*)()>(&L::TriggerAndIncreaseIndex))
        .Method<int>("TriggerAndIncreaseIndex", &L::TriggerAndIncreaseIndex)
        .Method("TriggerAndDecreaseIndex", &L::TriggerAndDecreaseIndex)
        .Method("IncreaseIndexAndTrigger", &L::IncreaseIndexAndTrigger)
        .Method("DecreaseIndexAndTrigger", &L::DecreaseIndexAndTrigger)
        .Method("IncreaseIndex", &L::IncreaseIndex)
        .Method("DecreaseIndex", &L::DecreaseIndex)
        .Method<int>("SetIndex", &L::SetIndex)
        .Method<GameObjectValue*>("SetIndex", &L::SetIndex)
        .Method("SetIndexRandom", &L::SetIndexRandom)
        .Method<int>("SetRandomSeed", &L::SetRandomSeed)
        .Method("RandomTriggerList", &L::RandomTriggerList)
        .Method<GameObjectValue*>("SetIndexOrder", &L::SetIndexOrder)
        .Method<ListEventTrigger*>("AddTrigger", &L::AddTrigger)
        .Method<ListEventTrigger*>("Insert", &L::Insert)
        .Method<ListEventTrigger*>("AssignList", &L::AssignList)
        .Method<int>("RemoveAt", &L::RemoveAt)
        .Method<int>("RemoveTrigger", &L::RemoveTrigger)
        .Method("RemoveLastTrigger", &L::RemoveLastTrigger);
}

void ListEventTrigger::NoEntry(const char* operation, int i) const
{
    Engine::Log::Error("ListEventTrigger on \"{}\": {} found no entry {} in a list of {}", gameObject().Path(),
                       operation, i, count());
}

void ListEventTrigger::Fire(int k)
{
    if (k < 0 || k >= count())
    {
        NoEntry("firing", k);
        return;
    }
    // A copy: the calls may change the list or destroy this component while they run.
    const TriggerEvent entry = presetList[static_cast<std::size_t>(k)];
    // The Ref is tested before any member is read again. The cursor is read only after the calls,
    // so what they did to it counts: with 3 entries, firing entry 0 whose calls do SetIndex(2)
    // fires AfterLastTrigger too.
    const Engine::Ref<ListEventTrigger> self(this);
    entry.Invoke(this);
    if (self && currentId + 1 == count())
        AfterLastTrigger.Invoke(this);
}

// With 3 entries a cursor of 2 becomes 3 and then 0 with loop, or 2 again without. On an empty
// list the result is 0 with loop and -1 without, so a cursor may be negative.
void ListEventTrigger::StepUp()
{
    ++currentId;
    if (currentId >= count())
        currentId = loop ? 0 : count() - 1;
}

void ListEventTrigger::Trigger()
{
    if (!isActiveAndEnabled())
    {
        Engine::Log::Warning("Invalid Trigger() in " + gameObject().name());
        return;
    }
    Fire(currentId);
}

void ListEventTrigger::Trigger(int i)
{
    if (!isActiveAndEnabled() || i < 0 || i >= count())
        return;
    // The cursor moves before the firing, because Fire compares it with the last index and the
    // fired calls may read it.
    currentId = i;
    Fire(i);
}

void ListEventTrigger::Trigger(GameObjectValue* gov)
{
    if (gov)
        Trigger(static_cast<int>(gov->IntVar));
}

void ListEventTrigger::TriggerLast()
{
    // An empty list gives -1, which Trigger(int) ignores without an error.
    Trigger(count() - 1);
}

void ListEventTrigger::TriggerAndIncreaseIndex()
{
    // A cursor past the end is ignored silently, while a negative one goes on to Fire, which logs
    // it, and is then stepped up.
    if (!isActiveAndEnabled() || currentId >= count())
        return;
    const Engine::Ref<ListEventTrigger> self(this);
    // Firing comes before the step so that Fire still finds the cursor on the fired entry when it
    // checks for the last one. If the calls move the cursor, the step starts from where they left
    // it.
    Fire(currentId);
    if (self)
        StepUp();
}

void ListEventTrigger::TriggerAndIncreaseIndex(int i)
{
    if (!isActiveAndEnabled() || i < 0 || i >= count())
        return;
    currentId = i;
    TriggerAndIncreaseIndex();
}

void ListEventTrigger::TriggerAndDecreaseIndex()
{
    // The mirror of the upward case: here a negative cursor is ignored, and one past the end is
    // logged by Fire and then stepped down, 5 to 4 in a list of 3.
    if (!isActiveAndEnabled() || currentId < 0)
        return;
    const Engine::Ref<ListEventTrigger> self(this);
    Fire(currentId);
    if (!self)
        return;
    --currentId;
    if (currentId < 0)
        currentId = loop ? count() - 1 : 0;
}

void ListEventTrigger::IncreaseIndexAndTrigger()
{
    if (!isActiveAndEnabled() || currentId >= count())
        return;
    // Without loop the step stays on the last entry, so repeated calls fire that entry again: with
    // 3 entries and the cursor on 2, entry 2 fires; with loop, entry 0.
    StepUp();
    Fire(currentId);
}

void ListEventTrigger::DecreaseIndexAndTrigger()
{
    if (!isActiveAndEnabled() || currentId < 0)
        return;
    // The old position decides the wrap, so going from 1 to 0 is a plain step and fires entry 0,
    // unlike DecreaseIndex, which with loop goes from 1 to the last entry.
    const bool wasFirst = currentId == 0;
    --currentId;
    if (wasFirst)
        currentId = loop ? count() - 1 : 0;
    Fire(currentId);
}

void ListEventTrigger::IncreaseIndex()
{
    StepUp();
}

void ListEventTrigger::DecreaseIndex()
{
    --currentId;
    if (currentId <= 0)
        currentId = loop ? count() - 1 : 0;
}

void ListEventTrigger::SetIndex(int i)
{
    currentId = i;
    if (i >= count())
        currentId = loop ? 0 : count() - 1;
}

void ListEventTrigger::SetIndex(GameObjectValue* gov)
{
    if (gov)
        SetIndex(static_cast<int>(gov->IntVar));
}

void ListEventTrigger::SetIndexRandom()
{
    currentId = Engine::Random::Range(0, count());
}

void ListEventTrigger::SetRandomSeed(int seed)
{
    _seed = seed;
}

void ListEventTrigger::RandomTriggerList()
{
    if (!isActiveAndEnabled())
        return;
    // The generator is shared, so seeding it here also sets the course of later draws elsewhere in
    // the game.
    if (_seed >= 0)
        Engine::Random::InitState(static_cast<std::uint32_t>(_seed));
    std::vector<TriggerEvent> remaining = std::move(presetList);
    std::vector<TriggerEvent> shuffled;
    shuffled.reserve(remaining.size());
    while (!remaining.empty())
    {
        // Draws without replacement: each entry moves over exactly once, and the range shrinks
        // with the remaining entries so that the drawn index stays valid.
        const int drawn = Engine::Random::Range(0, static_cast<int>(remaining.size()));
        auto it = remaining.begin() + drawn;
        shuffled.push_back(std::move(*it));
        remaining.erase(it);
    }
    presetList = std::move(shuffled);
}

void ListEventTrigger::SetIndexOrder(GameObjectValue* code)
{
    if (!code)
        return;
    const std::string& digits = code->strVar;
    std::vector<TriggerEvent> reordered;
    reordered.reserve(digits.size());
    // Each character is one index, so only entries 0 to 9 can be named. Repeated digits copy an
    // entry and unnamed entries are dropped. The new order is built aside and replaces the list
    // only after every character has passed.
    for (char c : digits)
    {
        const int index = c - '0';
        if (c < '0' || c > '9' || index >= count())
        {
            Engine::Log::Error("ListEventTrigger on \"{}\": SetIndexOrder(\"{}\"): '{}' is not the index of an entry "
                               "of {}; the list is unchanged",
                               gameObject().Path(), digits, c, count());
            return;
        }
        reordered.push_back(presetList[static_cast<std::size_t>(index)]);
    }
    presetList = std::move(reordered);
}

void ListEventTrigger::AddTrigger(ListEventTrigger* list)
{
    if (!list)
        return;
    if (list->currentId < 0 || list->currentId >= list->count())
    {
        list->NoEntry("AddTrigger", list->currentId);
        return;
    }
    // Copied out before the vector grows, so the other list may be this one.
    TriggerEvent entry = list->presetList[static_cast<std::size_t>(list->currentId)];
    presetList.push_back(std::move(entry));
}

void ListEventTrigger::Insert(ListEventTrigger* listEventTrigger)
{
    if (!listEventTrigger)
        return;
    ListEventTrigger& other = *listEventTrigger;
    if (other.currentId < 0 || other.currentId >= other.count())
    {
        other.NoEntry("Insert", other.currentId);
        return;
    }
    // A cursor equal to the count is allowed and appends; this is how an empty list with cursor 0
    // takes its first entry.
    if (currentId < 0 || currentId > count())
    {
        NoEntry("Insert", currentId);
        return;
    }
    TriggerEvent entry = other.presetList[static_cast<std::size_t>(other.currentId)];
    presetList.insert(presetList.begin() + currentId, std::move(entry));
}

void ListEventTrigger::AssignList(ListEventTrigger* listEventTrigger)
{
    if (!listEventTrigger || listEventTrigger == this)
        return;
    // Only entries and cursor are taken over; loop, the seed and the three event lists stay this
    // component's own.
    presetList = listEventTrigger->presetList;
    currentId = listEventTrigger->currentId;
}

void ListEventTrigger::RemoveAt(int i)
{
    if (i < 0 || i >= count())
    {
        NoEntry("RemoveAt", i);
        return;
    }
    // Later entries move down by one, so an unchanged cursor may now name the next entry, or none
    // if the last was removed.
    presetList.erase(presetList.begin() + i);
}

void ListEventTrigger::RemoveTrigger(int i)
{
    RemoveAt(i);
}

void ListEventTrigger::RemoveLastTrigger()
{
    // On an empty list this asks for -1, which RemoveAt reports as an error.
    RemoveAt(count() - 1);
}

void ListEventTrigger::Awake()
{
    // The system's millisecond tick count as a signed 32-bit value: negative after long up-times, which then
    // leaves the generator unseeded.
    const auto ticks =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    _seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks.count()));
    if (randomOnAWake)
        RandomTriggerList();
}

void ListEventTrigger::Start()
{
    // The shuffle was done in Awake; its event waits until here and precedes OnStartTrigger.
    if (randomOnAWake)
        OnRandomFinished.Invoke(this);
    OnStartTrigger.Invoke(this);
}

} // namespace Oskelle
