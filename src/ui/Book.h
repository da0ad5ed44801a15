#pragma once

#include "base/PausableBehaviour.h"
#include "engine/core/Delegate.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Routine.h"

#include <vector>

namespace Engine
{
class ObjectTemplate;
}

namespace Oskelle
{

class ListEventTrigger;

/// A book that turns its leaves like paper: leaves are copies of one page template under `pages`, each showing
/// the content template of its index on its front. A leaf faces up at scale (1, 1, 1) and lies turned over at
/// (-1, 1, 1), so the page template draws its leaf to the right of its origin, the spine. Only the open leaf
/// and its two neighbours hold their content; the others are emptied, so a long book costs three pages.
/// Depths: face-up leaves at 10 × i − 10 × count (the open one nearest), turned leaves at −10 × i (the last
/// turned nearest).
class Book : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<Book>
    {
    };

    /// The template of one leaf, with a Page.
    Engine::AssetRef<Engine::ObjectTemplate> pageTemplate;
    /// The parent of the leaves.
    Engine::Ref<Engine::GameObject> pages;
    /// The content of each leaf, in order.
    std::vector<Engine::AssetRef<Engine::ObjectTemplate>> papers;
    /// The leaves made from the template.
    std::vector<Engine::Ref<Engine::GameObject>> pageList;
    /// Seconds one flip takes.
    float flipDuration = 0.25f;
    /// Flips count real time (they go on while the game is frozen).
    bool unscaleTime = true;
    /// The open leaf.
    int currentPaperId = 0;
    /// Told with a leaf's index when its content was made, and before it is removed.
    Engine::Delegate<int> delegateAfterPageActive, delegateBeforePageDeactive;
    /// OnOpen: a flip forward reached leaf 1; OnClosed: a flip back reached leaf 0; OnFlipBegan, OnFlipEnd:
    /// around each flip; OnPagesCreated: after the leaves were built; EnabledTrigger: each time it is enabled.
    TriggerEvent OnOpen, OnClosed, OnFlipBegan, OnFlipEnd, OnPagesCreated, EnabledTrigger;
    /// Its entry at the open leaf fires after each flip.
    Engine::Ref<ListEventTrigger> PageTriggerList;

    static void Bind(Engine::TypeBuilder<Book>& t);

    /// Flips the open leaf over; nothing on the last leaf.
    void OnNext();
    /// Flips the leaf before the open one back; nothing on leaf 0.
    void OnPrevious();
    /// Opens leaf `p` at once, without a flip.
    void OnPage(int p);
    int GetPageId() const { return currentPaperId; }
    bool isFlipping() const { return _isFlipping; }

    /// Opens leaf `p` at once: the leaves before it turned over, the others face up; then the contents.
    void SetPage(int p);
    /// Makes the content of the leaves next to the open one and removes it from the others.
    void UpdateContents();

    void OnEnable() override;

private:
    void BuildPages();
    /// Leaf i, or null.
    Engine::GameObject* Leaf(int i) const;
    Engine::Routine coFlip(Engine::Ref<Engine::GameObject> leaf, float fromX, float toX, bool forward);

    bool _isFlipping = false;
};

} // namespace Oskelle
