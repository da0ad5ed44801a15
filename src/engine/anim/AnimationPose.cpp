/*
 * Collects clip samples per property and writes the blended result to an object.
 * PropertyBindingTable gives each distinct property an index, and AnimationPose keeps its arrays
 * in parallel by that index. Reset must size the pose to the table before samples go in; AddClip
 * then accumulates weighted sums, BlendOver can lay another pose on top, and Write divides the
 * weights out again.
 */
#include "engine/anim/AnimationPose.h"

namespace Engine
{

int PropertyBindingTable::Add(const PropertyBinding& binding)
{
    // Fields joined by a character no path or property name holds.
    std::string key = binding.path + '\x1f' + binding.component + '\x1f' + binding.property;
    // The size before the push is the index the new binding will get; a known key keeps its old
    // index and nothing is pushed.
    auto [it, added] = _index.try_emplace(std::move(key), static_cast<int>(_bindings.size()));
    if (added)
        _bindings.push_back(binding);
    return it->second;
}

PropertyBindingTable::ClipMap PropertyBindingTable::Map(const AnimationClip& clip)
{
    ClipMap map;
    map.curves.reserve(clip.curves.size());
    for (const auto& c : clip.curves)
        map.curves.push_back(Add(c.binding));
    map.sprites.reserve(clip.sprites.size());
    for (const auto& s : clip.sprites)
        map.sprites.push_back(Add(s.binding));
    return map;
}

void AnimationPose::Reset(size_t count)
{
    _sum.assign(count, 0.0f);
    _weight.assign(count, 0.0f);
    _sprite.assign(count, nullptr);
    _spriteWeight.assign(count, 0.0f);
}

void AnimationPose::Add(int binding, float value, float weight)
{
    if (weight <= 0)
        return;
    _sum[binding] += value * weight;
    _weight[binding] += weight;
}

void AnimationPose::AddSprite(int binding, const std::string* sprite, float weight)
{
    // On equal weights the later sprite wins, since only a smaller weight is turned away.
    if (!sprite || weight <= 0 || weight < _spriteWeight[binding])
        return;
    _sprite[binding] = sprite;
    _spriteWeight[binding] = weight;
}

void AnimationPose::AddClip(const AnimationClip& clip, const PropertyBindingTable::ClipMap& map, float time,
                            float weight)
{
    for (size_t i = 0; i < clip.curves.size(); ++i)
        Add(map.curves[i], clip.curves[i].curve.Evaluate(time), weight);
    for (size_t i = 0; i < clip.sprites.size(); ++i)
        AddSprite(map.sprites[i], clip.sprites[i].At(time), weight);
}

void AnimationPose::BlendOver(const AnimationPose& upper, float weight)
{
    for (size_t i = 0; i < _sum.size(); ++i)
    {
        int b = static_cast<int>(i);
        if (upper.Has(b))
        {
            // A value of 2 here and 6 in `upper` at weight 0.25 gives 2 + 4 * 0.25 = 3.
            float v = Has(b) ? Value(b) + (upper.Value(b) - Value(b)) * weight : upper.Value(b);
            // Stored as a finished average: with a weight of 1, Value returns v unchanged, and a
            // later Add counts against it as one full share.
            _sum[i] = v;
            _weight[i] = 1;
        }
        if (upper._sprite[i] && (!_sprite[i] || weight >= 0.5f))
        {
            _sprite[i] = upper._sprite[i];
            _spriteWeight[i] = 1;
        }
    }
}

void AnimationPose::Write(const PropertyBindingTable& table, AnimationTarget& target) const
{
    const auto& bindings = table.bindings();
    for (size_t i = 0; i < bindings.size() && i < _sum.size(); ++i)
    {
        const PropertyBinding& b = bindings[i];
        if (b.kind == PropertyKind::Sprite)
        {
            if (_sprite[i])
                target.SetSprite(b, *_sprite[i]);
        }
        else if (_weight[i] > 0)
        {
            float v = _sum[i] / _weight[i];
            // Flags are cut after averaging: on with weight 0.6 and off with 0.4 averages to 0.6
            // and is written as 1.
            target.SetFloat(b, b.kind == PropertyKind::Flag ? (v >= 0.5f ? 1.0f : 0.0f) : v);
        }
    }
}

} // namespace Engine
