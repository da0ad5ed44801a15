#pragma once

#include "engine/reflect/Object.h"
#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/ChildList.h"
#include "engine/scene/Component.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine
{

class Scene;
class Transform;
class World;
struct CallArg;
struct TypeInfo;
template <typename T> class TypeBuilder;

/// A scene object: a name, a tag, a layer, an active flag, a transform, components and ordered children.
/// A root object is owned by its scene, any other by its parent; an object owns its components and its
/// children. Created by Scene::CreateObject, CreateChild, World::Instantiate or a scene file; gone after
/// Destroy (at the end of the frame) or DestroyImmediate. Always has a Transform as its first component.
class GameObject final : public Object
{
public:
    ~GameObject() override;

    static void Bind(TypeBuilder<GameObject>& t);
    /// The registered type GameObject.
    const TypeInfo* type() const override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    /// Free text, "Untagged" by default.
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    /// Layer number 0..31 (see Layers for the names).
    int layer() const { return _layer; }
    void SetLayer(int layer);
    /// By name; false (and logged) when no layer has that name.
    bool SetLayer(std::string_view layerName);
    std::string_view layerName() const;

    /// The object's own flag.
    bool activeSelf() const { return _activeSelf; }
    /// Active with all its parents: only such objects get notifications and run routines.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    /// Deactivating disables the live components of the whole subtree and ends their routines; activating
    /// awakes and enables them.
    void SetActive(bool active);

    Transform& transform() const { return *_transform; }
    Scene& scene() const { return *_scene; }
    World& world() const;

    GameObject* parent() const { return _parent; }
    std::size_t childCount() const { return _children.size(); }
    GameObject* GetChild(std::size_t index) const;
    /// Makes this a child of `parent` (a root of its scene when null), last among its siblings. With
    /// `keepWorld` the world position, rotation and scale stay as they are, otherwise the local ones do.
    /// Refused (and logged) when `parent` is this object or one of its descendants.
    bool SetParent(GameObject* parent, bool keepWorld = true);
    /// Position among the siblings (or among the scene's roots).
    std::size_t siblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    /// The topmost ancestor (this object when it is a root).
    GameObject& root();
    /// Whether this is `ancestor` or one of its descendants.
    bool IsChildOf(const GameObject& ancestor) const;

    /// A new active child with a transform at the parent's origin.
    GameObject& CreateChild(std::string name);
    /// The descendant at a path of child names separated by "/" ("Arm/Hand"), inactive ones included.
    GameObject* Find(std::string_view path) const;
    /// Names from the root down, separated by "/".
    std::string Path() const override;

    /// Adds a component; it is awoken and enabled at once when the object is active in the hierarchy.
    template <typename T> T& AddComponent();
    /// Adds a component of a registered type; null (and logged) when the type cannot be created.
    Component* AddComponent(const TypeInfo& type);

    std::size_t componentCount() const { return _components.size(); }
    Component* GetComponentAt(std::size_t index) const;
    /// The first component of this type (or derived from it), or null.
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    /// By registered type name, derived types included.
    Component* GetComponent(std::string_view typeName) const;
    /// On this object, then its parent and so on up; inactive objects only with `includeInactive`.
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    /// On this object, then its descendants depth first in child order.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Whether Destroy was called on this object (or an ancestor) and the frame has not yet ended.
    bool IsDestroyPending() const { return _destroyPending; }

    /// Calls the operation `operation` taking `arg`'s kind (none without one) on every component that has it,
    /// in component order. False, with an error, when none has.
    bool SendMessage(std::string_view operation);
    bool SendMessage(std::string_view operation, const CallArg& arg);

    /// Calls `visit` on this object and every descendant, parents before children.
    template <typename F> void VisitSubtree(F&& visit);

private:
    friend class Scene;
    friend class SceneManager;
    friend class World;
    friend class Component;
    friend class Transform;
    friend void Destroy(Object*);
    friend class SceneBuilder;
    friend class ChildList;
    GameObject(Scene& scene, std::string name);

    Component& Attach(std::unique_ptr<Component> component, const TypeInfo* type, std::uint8_t hooks);
    /// Brings activeInHierarchy of this subtree up to date and sends the notifications that follow.
    void RefreshActivity();
    void CollectActivation(std::vector<Ref<Component>>& out);
    void CollectDeactivation(std::vector<Ref<Component>>& out);
    std::unique_ptr<GameObject> TakeFromOwner();
    void SetSceneOfSubtree(Scene& scene);

    std::string _name;
    std::string _tag = "Untagged";
    Scene* _scene;
    GameObject* _parent = nullptr;
    Transform* _transform = nullptr;
    ChildList _children;
    /// Place in the owner's list.
    std::size_t _slot = 0;
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyPending = false;
    bool _destroying = false;
};

/// Layer names, shared by the whole game: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water",
/// 5 "UI"; the others are set by the game (or "layers" in the assets' "ProjectSettings.json").
class Layers
{
public:
    /// The layer number for a name, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, empty when it has none.
    static std::string_view LayerToName(int layer);
    static void SetName(int layer, std::string name);
    /// A bit mask of the named layers (unknown names are left out).
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

/// Queues an object or component for destruction at the end of the frame; children go with their parent.
/// Harmless on null, on something already queued or already destroyed.
void Destroy(Object* object);
/// Destroys at once: OnDisable on the live components of the subtree, then OnDestroy, then the memory.
/// Never call it on the object whose notification is running.
void DestroyImmediate(Object* object);

template <typename T> T& GameObject::AddComponent()
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    return static_cast<T&>(Attach(std::make_unique<T>(), Registry::Find(typeid(T)), Component::HooksOf<T>()));
}

template <typename T> T* GameObject::GetComponent() const
{
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    return nullptr;
}

template <typename T> std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> found;
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()))
            found.push_back(t);
    return found;
}

template <typename T> T* GameObject::GetComponentInParent(bool includeInactive) const
{
    for (const GameObject* o = this; o; o = o->_parent)
        if (includeInactive || o->_activeInHierarchy)
            if (T* t = o->GetComponent<T>())
                return t;
    return nullptr;
}

template <typename T> std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const
{
    std::vector<T*> found;
    for (const GameObject* o = this; o; o = o->_parent)
        if (includeInactive || o->_activeInHierarchy)
            for (T* t : o->GetComponents<T>())
                found.push_back(t);
    return found;
}

template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !_activeInHierarchy)
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (const auto& child : _children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <typename T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    const_cast<GameObject*>(this)->VisitSubtree([&](GameObject& o) {
        if (includeInactive || o._activeInHierarchy)
            for (T* t : o.GetComponents<T>())
                found.push_back(t);
    });
    return found;
}

template <typename F> void GameObject::VisitSubtree(F&& visit)
{
    visit(*this);
    _children.ForEachByPlace([&](GameObject& child) { child.VisitSubtree(visit); });
}

template <typename T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return _gameObject->GetComponents<T>(); }

} // namespace Engine

// The reflection of scene objects and components, which binding any of them needs.
#include "engine/scene/ObjectTraits.h"
