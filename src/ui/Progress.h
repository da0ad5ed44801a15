#pragma once

#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <cstdint>
#include <vector>

namespace Oskelle
{

/// A meter of lit marks: `hp` between `minHp` and `maxHp` lights that share of `sparkleList`.
class Progress : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<Progress>
    {
    };
    /// `Show` lights marks from the start of the list; `Hide` puts them out from the start.
    enum class eType
    {
        Hide = 0,
        Show = 1,
    };

    eType type = eType::Show;
    /// The marks.
    std::vector<Engine::Ref<Engine::GameObject>> sparkleList;
    std::int32_t hp = 100, maxHp = 100, minHp = 0;
    /// Fired with the component on every change, then on reaching the maximum, then on reaching the minimum.
    TriggerEvent OnHpChanged, OnHpReachMax, OnHpReachMin;

    static void Bind(Engine::TypeBuilder<Progress>& t);

    /// While live: `hp` becomes `h` (AssignHp) or grows by `h` (AddHp), kept within the bounds; then the lists
    /// fire and the marks are redrawn.
    void AssignHp(int h);
    /// AssignHp with the `hp` of another meter; nothing for none.
    void AssignHp(Progress* p);
    void AddHp(int h);
    void MinusHp(int i) { AddHp(-i); }
    /// Lights round((hp - minHp) / (maxHp - minHp) x marks) marks, halves to the even neighbour.
    void Dirty();

    void Start() override;

private:
    void SetHp(long long h);
};

} // namespace Oskelle
