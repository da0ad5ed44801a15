#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Engine
{
class Text;
class Transform;
} // namespace Engine

namespace Oskelle
{

class LevelData;

/// A level's score as a bar and a percentage: the share of the level's scoring states that were reached.
class ProgressBar : public Engine::Component
{
public:
    /// Shown by Show.
    Engine::Ref<Engine::GameObject> ui;
    /// The bar's moving part; its local x runs from -500 (nothing reached) to 0 (everything).
    Engine::Ref<Engine::Transform> anchor;
    /// The percentage, fraction dropped, followed by "%".
    Engine::Ref<Engine::Text> tValue;
    /// The fraction shown last, 0 to 1.
    float percent = 0;

    static void Bind(Engine::TypeBuilder<ProgressBar>& t);

    /// Shows `data`'s reached scoring states over its states tagged "score". A level without any shows an
    /// empty bar at 0%, with one warning per bar.
    void Show(const LevelData* data);
    void Hide();

private:
    bool _warnedNoScore = false;
};

} // namespace Oskelle
