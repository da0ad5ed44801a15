#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/GameObject.h"

namespace Oskelle
{

class Book;
class ProgressBar;

/// The level catalog (the scene "Catalog"): two arrows step through the levels, the chosen one being the
/// current level, whose score bar shows; play starts it where it was left. Stepping runs action 0 of the
/// GameObjectAction beside it, an IntervalAction given the old and the new level id in intVar1 and intVar2 (the
/// snapshots of a LerpTo); its begin and stop calls go to AnimationBegan and AnimationEnded. A Book in `book`
/// is opened at the current level's leaf when the catalog starts, and its PageTriggerList entry of that leaf fired.
class Catalog : public PausableBehaviour
{
public:
    Engine::Ref<ProgressBar> progressBar;
    /// The arrows' objects.
    Engine::Ref<Engine::GameObject> bgnRight, bgnLeft;
    /// The book of the levels, a leaf a level; optional.
    Engine::Ref<Book> book;

    static void Bind(Engine::TypeBuilder<Catalog>& t);

    /// The catalog of the running scene; null when there is none.
    static Catalog* Instance();

    /// The next level, unless this is the last.
    void RightClicked();
    /// The level before; from level 0, home.
    void LeftClicked();
    /// Hides both arrows while the step animates.
    void AnimationBegan();
    /// Shows both arrows and refreshes.
    void AnimationEnded();
    /// The current level's resume scene.
    void OnPlay();
    void Contiue();
    void OnClicked(int index);
    /// With the native feature "ads" the native "more" call, then home.
    void OnHome();
    /// The current level's score; the right arrow unless it is the last level.
    void UpdateUI();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    /// Sets the current id to `to` and animates the step from `from`.
    void Step(int from, int to);
};

} // namespace Oskelle
