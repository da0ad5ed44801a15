/*
 * Keeps one list of live 3D colliders shared by all worlds and answers ray queries by testing its
 * entries one after another. Add and Remove maintain the list and each collider's index in it;
 * RaycastAll filters by current world and layer, then sorts the hits, and Raycast takes the first
 * of them.
 */
#include "engine/physics/Physics3D.h"

#include "engine/scene/GameObject.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Engine
{

namespace
{
/// The live 3D colliders of every world, in the order they became live.
std::vector<Collider3D*>& Live()
{
    static std::vector<Collider3D*> live;
    return live;
}
} // namespace

void Physics3D::Add(Collider3D& collider)
{
    if (collider._liveIndex >= 0)
        return;
    collider._liveIndex = static_cast<int>(Live().size());
    Live().push_back(&collider);
}

void Physics3D::Remove(Collider3D& collider)
{
    if (collider._liveIndex < 0)
        return;
    auto& live = Live();
    live.erase(live.begin() + collider._liveIndex);
    // Erasing shifts the later colliders down by one, so their stored indices must follow: taking
    // index 1 out of four turns 2 and 3 into 1 and 2.
    for (std::size_t i = static_cast<std::size_t>(collider._liveIndex); i < live.size(); ++i)
        live[i]->_liveIndex = static_cast<int>(i);
    collider._liveIndex = -1;
}

std::vector<RaycastHit> Physics3D::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask)
{
    std::vector<RaycastHit> hits;
    const World* world = World::Current();
    if (!world)
        return hits;
    for (Collider3D* c : Live())
    {
        if (&c->world() != world || !(layerMask & (1u << c->gameObject().layer())))
            continue;
        if (auto hit = c->Raycast(ray, maxDistance))
            hits.push_back(*hit);
    }
    // A stable sort leaves hits at equal distance in list order, which is the order of becoming
    // live.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

RaycastHit Physics3D::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask)
{
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask);
    // A miss, or having no current world, gives a default-constructed RaycastHit.
    return hits.empty() ? RaycastHit{} : hits.front();
}

} // namespace Engine
