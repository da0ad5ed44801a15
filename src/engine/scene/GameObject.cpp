/*
 * Builds and changes the tree of scene objects: parents own children, scenes own roots, and each
 * object owns its components. Activity flows down from the scene's loaded flag through each
 * object's own flag; RefreshActivity recomputes it after a change and hands the affected
 * components to the scene's Lifecycle, which is also where destruction is queued or carried out. A
 * change of parent follows a fixed order: take the object from its owner's list, set the new
 * parent, store it there, then refresh. Layer names sit in one table shared by the program.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(GameObject);

void GameObject::Bind(TypeBuilder<GameObject>& t) { t.Method<bool>("SetActive", &GameObject::SetActive); }

const TypeInfo* GameObject::type() const
{
    static const TypeInfo* const registered = Registry::Find(typeid(GameObject));
    return registered;
}

GameObject::GameObject(Scene& scene, std::string name) : _name(std::move(name)), _scene(&scene)
{
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    // Attached first, so the Transform is component 0. The object is not yet active, so nothing is
    // awoken here; that waits for a RefreshActivity once the object has its place.
    Attach(std::move(t), Registry::Find(typeid(Transform)), 0);
}

GameObject::~GameObject()
{
    // Children first, then the components (the Transform last), so nothing outlives what it points at.
    while (!_children.empty())
        _children.PopBack();
    while (!_components.empty())
        _components.pop_back();
}

World& GameObject::world() const { return _scene->world(); }

void GameObject::SetLayer(int layer)
{
    // The number doubles as a bit position in GetMask's 32-bit mask, hence the range; a refused
    // call keeps the old layer.
    if (layer < 0 || layer > 31)
    {
        Log::Error("Layer {} of \"{}\" refused: layers are 0 to 31", layer, Path());
        return;
    }
    _layer = layer;
}

bool GameObject::SetLayer(std::string_view layerName)
{
    int layer = Layers::NameToLayer(layerName);
    if (layer < 0)
    {
        Log::Error("Unknown layer \"{}\" for \"{}\"", layerName, Path());
        return false;
    }
    _layer = layer;
    return true;
}

std::string_view GameObject::layerName() const { return Layers::LayerToName(_layer); }

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    if (!_destroying)
        RefreshActivity();
}

void GameObject::RefreshActivity()
{
    // A root has no parent to follow, so its scene being loaded stands in for an active parent.
    bool parentActive = _parent ? _parent->_activeInHierarchy : _scene->_loaded;
    bool now = parentActive && _activeSelf;
    if (now == _activeInHierarchy)
        return;
    // Flags of the whole subtree are settled while the components are gathered, so the
    // notifications that follow already see the final state.
    std::vector<Ref<Component>> changed;
    if (now)
    {
        CollectActivation(changed);
        _scene->lifecycle().Activate(changed);
    }
    else
    {
        CollectDeactivation(changed);
        _scene->lifecycle().Deactivate(changed);
    }
}

void GameObject::CollectActivation(std::vector<Ref<Component>>& out)
{
    _activeInHierarchy = true;
    for (const auto& c : _components)
        out.emplace_back(c.get());
    // A child switched off by its own flag stays inactive with everything below it, even when its
    // parent becomes active.
    for (const auto& child : _children)
        if (child->_activeSelf && !child->_destroying)
            child->CollectActivation(out);
}

void GameObject::CollectDeactivation(std::vector<Ref<Component>>& out)
{
    _activeInHierarchy = false;
    for (const auto& c : _components)
        out.emplace_back(c.get());
    for (const auto& child : _children)
        if (child->_activeInHierarchy)
            child->CollectDeactivation(out);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo* type, std::uint8_t hooks)
{
    Component& c = *component;
    c._gameObject = this;
    c._type = type;
    c._hooks = hooks;
    _components.push_back(std::move(component));
    // The owner, type and hooks are set before the lifecycle sees the component, and it is in the
    // list before any notification can look for it.
    _scene->lifecycle().ComponentCreated(c);
    if (_activeInHierarchy && !_destroying)
    {
        std::vector<Ref<Component>> one{Ref<Component>(&c)};
        _scene->lifecycle().Activate(one);
    }
    return c;
}

Component* GameObject::AddComponent(const TypeInfo& type)
{
    if (!type.create)
    {
        Log::Error("Cannot add \"{}\" to \"{}\": it is not a component type", type.name, Path());
        return nullptr;
    }
    if (type.cppType == std::type_index(typeid(Transform)))
    {
        Log::Error("Cannot add a second Transform to \"{}\"", Path());
        return nullptr;
    }
    return &Attach(std::unique_ptr<Component>(static_cast<Component*>(type.create().release())), &type, type.hooks);
}

bool GameObject::SendMessage(std::string_view operation) { return SendMessage(operation, CallArg()); }

bool GameObject::SendMessage(std::string_view operation, const CallArg& arg)
{
    // Receivers are gathered before the first call, since an operation may add or destroy
    // components and so change the list. One that is gone by its turn is skipped, and one added
    // meanwhile is not called.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : _components)
        if (c->type() && c->type()->FindMethod(operation, arg.kind))
            receivers.emplace_back(c.get());
    if (receivers.empty())
    {
        Log::Error("No component of \"{}\" has an operation \"{}\" taking {} argument", Path(), operation,
                   ArgKindName(arg.kind));
        return false;
    }
    for (const Ref<Component>& r : receivers)
        if (Component* c = r.Get())
            Registry::Invoke(*c, operation, arg);
    return true;
}

Component* GameObject::GetComponentAt(std::size_t index) const
{
    return index < _components.size() ? _components[index].get() : nullptr;
}

Component* GameObject::GetComponent(std::string_view typeName) const
{
    const TypeInfo* wanted = Registry::Find(typeName);
    if (!wanted)
        return nullptr;
    for (const auto& c : _components)
        if (c->_type && c->_type->IsA(*wanted))
            return c.get();
    return nullptr;
}

GameObject* GameObject::GetChild(std::size_t index) const
{
    return _children.At(index);
}

bool GameObject::IsChildOf(const GameObject& ancestor) const
{
    // Starts at the object itself, so SetParent also refuses to make an object its own parent.
    for (const GameObject* o = this; o; o = o->_parent)
        if (o == &ancestor)
            return true;
    return false;
}

GameObject& GameObject::root()
{
    GameObject* o = this;
    while (o->_parent)
        o = o->_parent;
    return *o;
}

std::unique_ptr<GameObject> GameObject::TakeFromOwner()
{
    auto& owner = _parent ? _parent->_children : _scene->_roots;
    return owner.Take(*this);
}

void GameObject::SetSceneOfSubtree(Scene& scene)
{
    VisitSubtree([&](GameObject& o) { o._scene = &scene; });
}

bool GameObject::SetParent(GameObject* parent, bool keepWorld)
{
    if (parent == _parent)
        return true;
    if (parent && parent->IsChildOf(*this))
    {
        Log::Error("Cannot make \"{}\" a child of \"{}\": it would contain itself", Path(), parent->Path());
        return false;
    }
    if (_destroying)
        return false;
    // World values are read while the old parent still applies, to be put back after the move.
    Vector3 position = _transform->position();
    Quaternion rotation = _transform->rotation();
    Vector3 scale = _transform->lossyScale();

    // Must come before _parent changes, as TakeFromOwner picks the owner's list by it.
    std::unique_ptr<GameObject> self = TakeFromOwner();
    _parent = parent;
    if (parent)
    {
        if (parent->_scene != _scene)
            SetSceneOfSubtree(*parent->_scene);
        parent->_children.PushBack(std::move(self));
    }
    else
        _scene->_roots.PushBack(std::move(self));

    if (keepWorld)
    {
        _transform->SetPosition(position);
        _transform->SetRotation(rotation);
        Vector3 parentScale = parent ? parent->_transform->lossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 2 gives a local scale of 3. A parent scale of
        // nearly zero would blow the quotient up, so the world value is then used as it is.
        auto divide = [](float a, float b) { return std::abs(b) > 1e-8f ? a / b : a; };
        _transform->SetLocalScale(
            {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)});
    }
    // Comes last, so notifications find the object in its new place. Nothing is sent when its
    // activity comes out the same as before.
    RefreshActivity();
    return true;
}

std::size_t GameObject::siblingIndex() const
{
    const auto& owner = _parent ? _parent->_children : _scene->_roots;
    return owner.IndexOf(*this);
}

void GameObject::SetSiblingIndex(std::size_t index)
{
    auto& owner = _parent ? _parent->_children : _scene->_roots;
    std::size_t from = siblingIndex();
    index = std::min(index, owner.size() - 1);
    if (from == index)
        return;
    // The index counts positions once the object is out: moving A to 2 in A, B, C leaves B, C, and
    // inserting at 2 gives B, C, A.
    owner.Insert(index, owner.Take(*this));
}

GameObject& GameObject::CreateChild(std::string name)
{
    auto child = std::unique_ptr<GameObject>(new GameObject(*_scene, std::move(name)));
    GameObject& c = *child;
    c._parent = this;
    _children.PushBack(std::move(child));
    // Needs _parent set: a new object starts inactive and takes on the parent's activity here.
    c.RefreshActivity();
    return c;
}

GameObject* GameObject::Find(std::string_view path) const
{
    const GameObject* o = this;
    while (!path.empty())
    {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "/Arm//Hand" finds the same object as "Arm/Hand".
        if (part.empty())
            continue;
        const GameObject* next = nullptr;
        for (const auto& child : o->_children)
            if (child->_name == part)
            {
                next = child;
                break;
            }
        if (!next)
            return nullptr;
        o = next;
    }
    // A path with no names in it, such as "/", never leaves this object and gives null.
    return o == this ? nullptr : const_cast<GameObject*>(o);
}

std::string GameObject::Path() const
{
    std::string path = _name;
    for (const GameObject* p = _parent; p; p = p->_parent)
        path = p->_name + "/" + path;
    return path;
}

namespace
{
std::array<std::string, 32>& LayerNames()
{
    // Made on first use, so layers can be named or looked up even during static initialisation.
    // Entries not set here stay empty, which means unnamed.
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
} // namespace

int Layers::NameToLayer(std::string_view name)
{
    const auto& names = LayerNames();
    // An empty name must match nothing, or it would find the first unnamed layer, 3 by default. If
    // two layers share a name, the lower number wins.
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && names[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

std::string_view Layers::LayerToName(int layer)
{
    if (layer < 0 || layer > 31)
        return {};
    return LayerNames()[static_cast<std::size_t>(layer)];
}

void Layers::SetName(int layer, std::string name)
{
    if (layer < 0 || layer > 31)
    {
        Log::Error("Layer {} cannot be named: layers are 0 to 31", layer);
        return;
    }
    LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names)
{
    std::uint32_t mask = 0;
    // With the default names, "Water" and "UI" set bits 4 and 5, which gives 16 + 32 = 48.
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0)
            mask |= 1u << layer;
    return mask;
}

void Destroy(Object* object)
{
    if (!object)
        return;
    if (auto* go = dynamic_cast<GameObject*>(object))
    {
        if (go->_destroyPending || go->_destroying)
            return;
        // The whole subtree is marked at once so IsDestroyPending is true throughout it, but only
        // the top object is queued, as it owns the rest.
        go->VisitSubtree([](GameObject& o) {
            o._destroyPending = true;
            for (const auto& c : o._components)
                c->_destroyPending = true;
        });
        go->scene().lifecycle().QueueDestroy(*go);
    }
    else if (auto* c = dynamic_cast<Component*>(object))
    {
        if (dynamic_cast<Transform*>(c))
        {
            Log::Error("Cannot destroy the Transform of \"{}\"; destroy the object instead", c->gameObject().Path());
            return;
        }
        if (c->_destroyPending || c->_destroying)
            return;
        c->_destroyPending = true;
        c->scene().lifecycle().QueueDestroy(*c);
    }
}

void DestroyImmediate(Object* object)
{
    if (!object)
        return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        go->scene().lifecycle().DestroyNow(*go);
    else if (auto* c = dynamic_cast<Component*>(object))
        c->scene().lifecycle().DestroyNow(*c);
}

} // namespace Engine
