/*
 * Owns the root objects of a scene, adds new ones and finds objects by slash-separated names. A
 * lookup matches the first name against the roots and leaves the rest of the path to the matching
 * object.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"

namespace Engine
{

Scene::Scene(World& world, Lifecycle& lifecycle, std::string name, std::filesystem::path path)
    : _world(&world), _lifecycle(&lifecycle), _name(std::move(name)), _path(std::move(path))
{
}

Scene::~Scene()
{
    // Objects still here were never loaded or were already sent their notifications.
    while (!_roots.empty())
        _roots.PopBack();
}

GameObject& Scene::CreateObject(std::string name)
{
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    // Taken before the move below, which empties `object`; the object itself stays at the same
    // address.
    GameObject& o = *object;
    _roots.PushBack(std::move(object));
    o.RefreshActivity();
    return o;
}

GameObject* Scene::GetRoot(std::size_t index) const { return _roots.At(index); }

std::vector<GameObject*> Scene::rootObjects() const
{
    std::vector<GameObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& r : _roots)
        roots.push_back(r);
    return roots;
}

GameObject* Scene::Find(std::string_view path) const
{
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    // "/Door/Handle" splits into "Door" and "Handle"; "Door" and "Door/" both leave `rest` empty
    // and give the root itself.
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const auto& r : _roots)
        if (r->name() == rootName)
        {
            if (rest.empty())
                return r;
            // Root names may repeat, so a failed search under one "Door" goes on to the next.
            if (GameObject* o = r->Find(rest))
                return o;
        }
    return nullptr;
}

} // namespace Engine
