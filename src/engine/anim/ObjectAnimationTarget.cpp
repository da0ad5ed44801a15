/*
 * Turns a property binding and a value into a write on a live scene object, and reads the same
 * properties back. Property reads and writes go through Find, which returns a cached slot; Resolve
 * fills a slot by locating the object below the root and then choosing a transform part, a flag, a
 * sprite or a reflected field. SetFloat and GetFloat only switch on the stored access kind, so
 * names are parsed when a slot is resolved and not on every write. The caches are mutable, so even
 * the const GetFloat fills them. Rebind drops slots and shared Euler angles but keeps loaded
 * sprites.
 */
#include "engine/anim/ObjectAnimationTarget.h"
#include "engine/reflect/FieldTraits.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"

#include <cmath>

namespace Engine
{

namespace
{
/// The axis or channel a property suffix names: x, y, z, w or r, g, b, a; -1 for anything else.
int ChannelOf(std::string_view name)
{
    // The two tables run in parallel, so "y" and "g" both give 1. The whole suffix must match in
    // lower case.
    static constexpr std::string_view axes[] = {"x", "y", "z", "w"};
    static constexpr std::string_view colours[] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i)
        if (name == axes[i] || name == colours[i])
            return i;
    return -1;
}

// A channel other than 0 or 1 yields z, so callers must pass 0 to 2; Resolve accepts transform
// channels below 3 only.
float& Axis(Vector3& v, int channel)
{
    return channel == 0 ? v.x : channel == 1 ? v.y : v.z;
}

/// How many floats a vector or colour field holds; 0 for other kinds.
int ChannelCount(FieldKind kind)
{
    switch (kind)
    {
    case FieldKind::Vector2:
        return 2;
    case FieldKind::Vector3:
        return 3;
    case FieldKind::Vector4:
    case FieldKind::Color:
        return 4;
    default:
        return 0;
    }
}

// The address must hold a V. Going through four floats lets one index serve each type, and the
// channel must stay within 0 to 3.
template <typename V> float GetChannelOf(const void* address, int channel)
{
    float f[4] = {};
    Detail::ToFloats(*static_cast<const V*>(address), f);
    return f[channel];
}

// Reads the whole value before changing one float, so the other channels are written back as they
// were: (1, 2, 3) with channel 1 set to 9 becomes (1, 9, 3).
template <typename V> void SetChannelOf(void* address, int channel, float value)
{
    V& v = *static_cast<V*>(address);
    float f[4] = {};
    Detail::ToFloats(v, f);
    f[channel] = value;
    Detail::FromFloats(v, f);
}

// The default case takes the value for a Color. That holds because Resolve makes channel slots
// only for kinds with a nonzero ChannelCount, and Color is the one left after the three vectors.
float GetChannel(FieldKind kind, const void* address, int channel)
{
    switch (kind)
    {
    case FieldKind::Vector2:
        return GetChannelOf<Vector2>(address, channel);
    case FieldKind::Vector3:
        return GetChannelOf<Vector3>(address, channel);
    case FieldKind::Vector4:
        return GetChannelOf<Vector4>(address, channel);
    default:
        return GetChannelOf<Color>(address, channel);
    }
}

void SetChannel(FieldKind kind, void* address, int channel, float value)
{
    switch (kind)
    {
    case FieldKind::Vector2:
        return SetChannelOf<Vector2>(address, channel, value);
    case FieldKind::Vector3:
        return SetChannelOf<Vector3>(address, channel, value);
    case FieldKind::Vector4:
        return SetChannelOf<Vector4>(address, channel, value);
    default:
        return SetChannelOf<Color>(address, channel, value);
    }
}

// These kinds are written through the field's JSON reader instead of a raw store.
bool IsValueKind(FieldKind kind)
{
    return kind == FieldKind::Int || kind == FieldKind::Bool || kind == FieldKind::Enum;
}

/// The first component of `object` with a colour field named "color", or null.
Component* FirstColoured(const GameObject& object)
{
    // Component order decides which one wins. A component without type information, or whose
    // "color" is not a colour field, is passed over.
    for (std::size_t i = 0; i < object.componentCount(); ++i)
    {
        Component* c = object.GetComponentAt(i);
        if (const TypeInfo* type = c->type())
            if (const FieldInfo* f = type->FindField("color"); f && f->type->kind == FieldKind::Color)
                return c;
    }
    return nullptr;
}
} // namespace

ObjectAnimationTarget::ObjectAnimationTarget(Ref<GameObject> root, std::string owner)
    : _root(root), _owner(std::move(owner))
{
}

ObjectAnimationTarget::~ObjectAnimationTarget() = default;

GameObject* ObjectAnimationTarget::root() const
{
    return _root.Get();
}

void ObjectAnimationTarget::SetRoot(Ref<GameObject> root, std::string owner)
{
    // The slots must go with the old root: Find checks only that a slot's own object lives, so it
    // would keep animating the old one.
    _root = root;
    _owner = std::move(owner);
    Rebind();
}

void ObjectAnimationTarget::Rebind()
{
    // The index holds positions in the slot list, so both must be emptied together. Without the
    // Euler states, the next rotation write starts from the transform's current angles.
    _slots.clear();
    _index.clear();
    _next = 0;
    _euler.clear();
}

bool ObjectAnimationTarget::IsAlive(const Slot& slot) const
{
    if (!slot.object)
        return false;
    // A component can be destroyed while its object lives on, so slots that write to a component
    // need both checks.
    switch (slot.access)
    {
    case Access::Enabled:
    case Access::FloatField:
    case Access::DoubleField:
    case Access::ChannelField:
    case Access::ValueField:
    case Access::Sprite:
        return slot.component.IsAlive();
    default:
        return true;
    }
}

void ObjectAnimationTarget::Resolve(Slot& slot) const
{
    const PropertyBinding& b = slot.binding;
    // Cleared first, so that an early return below leaves the slot as None, which Find treats as
    // nothing to animate.
    slot.access = Access::None;
    slot.object = nullptr;
    slot.component = nullptr;
    slot.field = nullptr;
    slot.euler.reset();
    GameObject* root = _root.Get();
    GameObject* object = !root ? nullptr : b.path.empty() ? root : root->Find(b.path);
    if (!object)
        return;
    slot.object = object;

    const std::string& property = b.property;
    // "position.y" splits into the head "position" and channel 1. Without a dot the head is the
    // whole name and the channel is -1.
    std::size_t dot = property.rfind('.');
    std::string_view head = std::string_view(property).substr(0, dot);
    int channel = dot == std::string::npos ? -1 : ChannelOf(std::string_view(property).substr(dot + 1));

    if (property == "active")
    {
        slot.access = Access::Active;
        return;
    }
    // "position.w" is channel 3 and is refused here. A head such as "color" gives None and goes on
    // to the component search below.
    if ((b.component.empty() || b.component == "Transform") && channel >= 0 && channel < 3)
    {
        Access access = head == "position"   ? Access::Position
                        : head == "rotation" ? Access::Rotation
                        : head == "scale"    ? Access::Scale
                                             : Access::None;
        if (access != Access::None)
        {
            slot.access = access;
            slot.channel = channel;
            if (access == Access::Rotation)
            {
                // The rotation slots of one object share one state. With separate states, a write
                // to y would look to the x slot like an outside change, and the angles would be
                // decomposed again.
                auto& shared = _euler[Ref<GameObject>(object)];
                if (!shared)
                    shared = std::make_shared<EulerState>();
                slot.euler = shared;
            }
            return;
        }
    }
    if (property == "sprite")
    {
        Component* c = nullptr;
        if (!b.component.empty())
            c = object->GetComponent(b.component);
        else if (!(c = object->GetComponent<SpriteRenderer>()))
            c = object->GetComponent<Image>();
        // SetSprite relies on this check: it casts to Image whatever is not a SpriteRenderer. A
        // named component of another type leaves the slot as None.
        if (dynamic_cast<SpriteRenderer*>(c) || dynamic_cast<Image*>(c))
        {
            slot.access = Access::Sprite;
            slot.component = c;
        }
        return;
    }

    Component* c = !b.component.empty() ? object->GetComponent(b.component)
                   : head == "color"    ? FirstColoured(*object)
                                        : nullptr;
    if (!c || !c->type())
        return;
    slot.component = c;
    // Tested before the fields, so the component's own switch wins over a registered field of the
    // same name.
    if (property == "enabled" && !b.component.empty())
    {
        slot.access = Access::Enabled;
        return;
    }
    // The full name is tried before the split one. A field found here with an unsupported type,
    // such as a whole vector, ends the search with None.
    if (const FieldInfo* f = c->type()->FindField(property))
    {
        slot.field = f;
        if (f->type == &FieldTraits<float>::Type())
            slot.access = Access::FloatField;
        else if (f->type == &FieldTraits<double>::Type())
            slot.access = Access::DoubleField;
        else if (IsValueKind(f->type->kind))
            slot.access = Access::ValueField;
        return;
    }
    // "offset.y" on a Vector2 field is channel 1 of 2 and is accepted; "offset.z" is channel 2 and
    // is refused.
    if (channel >= 0)
        if (const FieldInfo* f = c->type()->FindField(head); f && channel < ChannelCount(f->type->kind))
        {
            slot.field = f;
            slot.access = Access::ChannelField;
            slot.channel = channel;
        }
}

// Returns the slot for a binding, or null when there is nothing to animate. With bindings A, B and
// C written in turn, C leaves the expected position at 3; the next A misses the quick test, the
// index gives 0 and the position becomes 1, so B and C match by address alone.
ObjectAnimationTarget::Slot* ObjectAnimationTarget::Find(const PropertyBinding& binding) const
{
    Slot* slot = nullptr;
    if (_next < _slots.size() && _slots[_next].key == &binding)
        slot = &_slots[_next++];
    else
    {
        auto [it, inserted] = _index.try_emplace(&binding, _slots.size());
        // Adding to the end of a deque leaves references to its other slots valid.
        if (inserted)
            _slots.push_back(Slot{.key = &binding});
        _next = it->second + 1;
        slot = &_slots[it->second];
        // A binding at the address of a forgotten one (its asset was freed) starts afresh.
        if (inserted || !(slot->binding == binding))
        {
            *slot = Slot{.key = &binding};
            slot->binding = binding;
            Resolve(*slot);
            // Without a living root no binding can resolve, so nothing is reported then.
            if (slot->access == Access::None && _root.IsAlive())
                Log::Warning("{}: nothing to animate at {}", _owner, binding.ToString());
        }
    }
    if (slot->access == Access::None)
        return nullptr;
    // If this second search fails, the slot stays None and later calls stop at the test above
    // until Rebind.
    if (!IsAlive(*slot))
    {
        // What it found was destroyed: look again (quietly: it was there once).
        Resolve(*slot);
        if (slot->access == Access::None)
            return nullptr;
    }
    return slot;
}

// Needs a slot with a field and a living component, which Find has checked before the callers get
// here.
void* ObjectAnimationTarget::FieldAddress(const Slot& slot) const
{
    return slot.field->address(SelfOf(slot.component.Get()));
}

void ObjectAnimationTarget::SetFloat(const PropertyBinding& binding, float value)
{
    Slot* slot = Find(binding);
    if (!slot)
        return;
    GameObject& object = *slot->object;
    Transform& t = object.transform();
    // Flags switch at one half: 0.5 is on, 0.49 is off.
    bool on = value >= 0.5f;
    switch (slot->access)
    {
    case Access::Position:
    {
        Vector3 p = t.localPosition();
        Axis(p, slot->channel) = value;
        t.SetLocalPosition(p);
        break;
    }
    case Access::Rotation:
    {
        EulerState& e = *slot->euler;
        // The transform's angles are taken only on the first write or after something else has
        // turned the object. Otherwise the stored ones stay: after x = 120, writing y = 30 gives
        // (120, 30, 0), even if the transform would report that rotation with other angles.
        if (!e.valid || !(t.localRotation() == e.written))
            e.euler = t.localEulerAngles();
        Axis(e.euler, slot->channel) = value;
        t.SetLocalEulerAngles(e.euler);
        // Read back from the transform, so the next comparison is with the value it really holds.
        e.written = t.localRotation();
        e.valid = true;
        break;
    }
    case Access::Scale:
    {
        Vector3 s = t.localScale();
        Axis(s, slot->channel) = value;
        t.SetLocalScale(s);
        break;
    }
    case Access::Active:
        // Calls SetActive only on a change, since a track may write the same value at each update.
        if (object.activeSelf() != on)
            object.SetActive(on);
        break;
    case Access::Enabled:
        if (slot->component->enabled() != on)
            slot->component->SetEnabled(on);
        break;
    case Access::FloatField:
        *static_cast<float*>(FieldAddress(*slot)) = value;
        break;
    case Access::DoubleField:
        *static_cast<double*>(FieldAddress(*slot)) = value;
        break;
    case Access::ChannelField:
        SetChannel(slot->field->type->kind, FieldAddress(*slot), slot->channel, value);
        break;
    case Access::ValueField:
    {
        // Integers and enumerations are rounded to the nearest whole number, halves away from
        // zero: 2.5 becomes 3 and -2.5 becomes -3.
        nlohmann::json json =
            slot->field->type->kind == FieldKind::Bool ? nlohmann::json(on) : nlohmann::json(std::lround(value));
        FieldReader reader(_owner);
        slot->field->type->read(FieldAddress(*slot), json, reader);
        break;
    }
    case Access::Sprite:
    case Access::None:
        break;
    }
}

std::optional<float> ObjectAnimationTarget::GetFloat(const PropertyBinding& binding) const
{
    Slot* slot = Find(binding);
    if (!slot)
        return std::nullopt;
    const GameObject& object = *slot->object;
    const Transform& t = object.transform();
    switch (slot->access)
    {
    case Access::Position:
    {
        Vector3 p = t.localPosition();
        return Axis(p, slot->channel);
    }
    case Access::Rotation:
    {
        const EulerState& e = *slot->euler;
        // Prefers the written angles while the rotation is unchanged, so a read returns what was
        // animated. The shared state is not altered.
        Vector3 euler = e.valid && t.localRotation() == e.written ? e.euler : t.localEulerAngles();
        return Axis(euler, slot->channel);
    }
    case Access::Scale:
    {
        Vector3 s = t.localScale();
        return Axis(s, slot->channel);
    }
    case Access::Active:
        return object.activeSelf() ? 1.0f : 0.0f;
    case Access::Enabled:
        return slot->component->enabled() ? 1.0f : 0.0f;
    case Access::FloatField:
        return *static_cast<const float*>(FieldAddress(*slot));
    case Access::DoubleField:
        return static_cast<float>(*static_cast<const double*>(FieldAddress(*slot)));
    case Access::ChannelField:
        return GetChannel(slot->field->type->kind, FieldAddress(*slot), slot->channel);
    case Access::ValueField:
    {
        nlohmann::ordered_json json = slot->field->type->write(FieldAddress(*slot));
        if (json.is_boolean())
            return json.get<bool>() ? 1.0f : 0.0f;
        if (json.is_number())
            return json.get<float>();
        return std::nullopt; // an enumeration written by name
    }
    case Access::Sprite:
    case Access::None:
        break;
    }
    return std::nullopt;
}

std::shared_ptr<const Sprite> ObjectAnimationTarget::LoadSprite(std::string_view path)
{
    // Rebind does not clear this cache, so a path that failed once stays null for the life of this
    // target.
    auto it = _sprites.find(std::string(path));
    if (it != _sprites.end())
        return it->second;
    // The loader reports a sprite it cannot find; keeping the failure reports it once.
    auto sprite = Assets::Load<Sprite>(path);
    _sprites.emplace(std::string(path), sprite);
    return sprite;
}

void ObjectAnimationTarget::SetSprite(const PropertyBinding& binding, std::string_view sprite)
{
    Slot* slot = Find(binding);
    if (!slot || slot->access != Access::Sprite)
        return;
    // A sprite renderer's or an interface image's.
    Component* c = slot->component.Get();
    auto* renderer = dynamic_cast<SpriteRenderer*>(c);
    AssetRef<Sprite>& shown = renderer ? renderer->sprite : static_cast<Image*>(c)->sprite;
    // A key held over many updates costs only this comparison.
    if (shown.asset && shown.path == sprite)
        return;
    // When the load fails, the sprite shown before stays in place.
    if (auto next = LoadSprite(sprite))
        shown = AssetRef<Sprite>{std::string(sprite), std::move(next)};
}

bool ObjectAnimationTarget::IsActive() const
{
    GameObject* root = _root.Get();
    return root && root->activeSelf();
}

void ObjectAnimationTarget::SetActive(bool active)
{
    if (GameObject* root = _root.Get(); root && root->activeSelf() != active)
        root->SetActive(active);
}

} // namespace Engine
