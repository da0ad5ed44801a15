#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationTarget.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Engine
{

/// The properties animated by a set of clips (one controller, one timeline track), each once, by index.
class PropertyBindingTable
{
public:
    /// Indices into the table for each curve and each sprite sequence of one clip.
    struct ClipMap
    {
        std::vector<int> curves;
        std::vector<int> sprites;
    };

    /// The index of the binding, added when new.
    int Add(const PropertyBinding& binding);
    ClipMap Map(const AnimationClip& clip);
    const std::vector<PropertyBinding>& bindings() const { return _bindings; }
    size_t size() const { return _bindings.size(); }

private:
    std::vector<PropertyBinding> _bindings;
    std::unordered_map<std::string, int> _index;
};

/// Property values of one binding table blended from weighted clip samples, then written to a target. Float
/// values are weighted averages; a flag reads as on from 0.5; a sprite comes from the heaviest contribution.
class AnimationPose
{
public:
    /// Empties the pose for a table of `count` bindings (keeps its memory).
    void Reset(size_t count);
    void Add(int binding, float value, float weight);
    void AddSprite(int binding, const std::string* sprite, float weight);
    /// Adds every curve and sprite sequence of `clip` sampled at clip time `time`.
    void AddClip(const AnimationClip& clip, const PropertyBindingTable::ClipMap& map, float time, float weight);

    bool Has(int binding) const { return _weight[binding] > 0; }
    /// The blended value; only meaningful where Has.
    float Value(int binding) const { return _sum[binding] / _weight[binding]; }
    const std::string* Sprite(int binding) const { return _sprite[binding]; }

    /// Lays `upper` over this pose with `weight` in [0, 1] wherever `upper` has values; where this pose has
    /// none, `upper`'s value is taken as it is. Sprites switch to `upper`'s from a weight of 0.5.
    void BlendOver(const AnimationPose& upper, float weight);
    /// Writes every property the pose has to the target.
    void Write(const PropertyBindingTable& table, AnimationTarget& target) const;

private:
    std::vector<float> _sum, _weight;
    std::vector<const std::string*> _sprite;
    std::vector<float> _spriteWeight;
};

} // namespace Engine
