/*
 * Answers a component's questions by asking the object that owns it, and turns changes of its
 * enabled flag into lifecycle calls. The owning object is set only when GameObject attaches the
 * component, so the accessors must not be used in a constructor.
 */
#include "engine/scene/Component.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(Component);

void Component::Bind(TypeBuilder<Component>& t) { t.Method<bool>("SetEnabled", &Component::SetEnabled); }

Component::Component() = default;

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
Scene& Component::scene() const { return _gameObject->scene(); }
World& Component::world() const { return _gameObject->world(); }
const Time& Component::time() const { return scene().lifecycle().time(); }

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject->activeInHierarchy(); }

std::string Component::Path() const { return _gameObject->Path(); }

std::string Component::Describe() const { return _gameObject->Path() + ":" + std::string(typeName()); }

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // The new flag is kept, but only an awoken component on an active object that is not being
    // destroyed goes live or stops now.
    if (!_gameObject->activeInHierarchy() || !_awoken || _destroying)
        return;
    if (enabled && !_live)
        scene().lifecycle().BecomeLive(*this);
    else if (!enabled && _live)
        scene().lifecycle().StopBeingLive(*this);
}

} // namespace Engine
