/*
 * Keeps a bounded number and mirrors it in a row of marks. The assigning and adding methods go
 * through SetHp, which clamps, fires the lists and ends in Dirty, the step that switches the
 * marks; Start calls Dirty alone, so the first drawing fires no list.
 */
#include "ui/Progress.h"

#include <algorithm>
#include <cmath>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Progress);

void Progress::Bind(Engine::TypeBuilder<Progress>& t)
{
    Engine::Registry::Enum<eType>("Progress::eType", {{"Hide", eType::Hide}, {"Show", eType::Show}});
    t.Field("type", &Progress::type)
        .Field("sparkleList", &Progress::sparkleList)
        .Field("hp", &Progress::hp)
        .Field("maxHp", &Progress::maxHp)
        .Field("minHp", &Progress::minHp)
        .Field("OnHpChanged", &Progress::OnHpChanged)
        .Field("OnHpReachMax", &Progress::OnHpReachMax)
        .Field("OnHpReachMin", &Progress::OnHpReachMin)
        .Method<int>("AssignHp", &Progress::AssignHp)
        .Method<Progress*>("AssignHp", &Progress::AssignHp)
        .Method<int>("AddHp", &Progress::AddHp)
        .Method<int>("MinusHp", &Progress::MinusHp)
        .Method("Dirty", &Progress::Dirty);
}

void Progress::SetHp(long long h)
{
    if (!isActiveAndEnabled())
        return;
    // The inner max keeps the bounds in order, as std::clamp requires: with minHp 10 and maxHp 5,
    // hp becomes 10.
    hp = static_cast<std::int32_t>(std::clamp<long long>(h, minHp, std::max(minHp, maxHp)));
    OnHpChanged.Invoke(this);
    if (hp >= maxHp)
        OnHpReachMax.Invoke(this);
    if (hp <= minHp)
        OnHpReachMin.Invoke(this);
    Dirty();
}

void Progress::AssignHp(int h)
{
    SetHp(h);
}

void Progress::AssignHp(Progress* p)
{
    if (p)
        SetHp(p->hp);
}

void Progress::AddHp(int h)
{
    // Summed in 64 bits, so a large step is clamped rather than overflowing int.
    SetHp(static_cast<long long>(hp) + h);
}

void Progress::Dirty()
{
    const double range = static_cast<double>(maxHp) - minHp;
    // Equal bounds light nothing rather than dividing by zero.
    const double share = range > 0 ? (static_cast<double>(hp) - minHp) / range : 0;
    // With hp 25 in 0..100 and 10 marks, 2.5 rounds to 2: Show lights marks 0 and 1, Hide lights
    // marks 2 to 9.
    const double n = std::nearbyint(share * static_cast<double>(sparkleList.size()));
    for (std::size_t i = 0; i < sparkleList.size(); ++i)
        if (Engine::GameObject* mark = sparkleList[i].Get())
            mark->SetActive(type == eType::Show ? static_cast<double>(i) < n : static_cast<double>(i) >= n);
}

void Progress::Start()
{
    Dirty();
}

} // namespace Oskelle
