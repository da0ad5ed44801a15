/*
 * Steps a level picker through the ids kept by GlobalObject, so the current level outlives any
 * single refresh of the screen. An arrow click that changes the level goes through Step, which
 * stores the new id and runs the animation action; its begin call hides the arrows, and its end
 * call shows them and refreshes. Without such an action Step refreshes at once.
 */
#include "game/Catalog.h"

#include "actions/GameObjectAction.h"
#include "engine/core/Log.h"
#include "native/NativeLayer.h"
#include "services/GlobalObject.h"
#include "triggers/ListEventTrigger.h"
#include "ui/Book.h"
#include "ui/ProgressBar.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Catalog);

namespace
{
Engine::Ref<Catalog> instance;

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool on)
{
    if (Engine::GameObject* o = object.Get())
        o->SetActive(on);
}
} // namespace

void Catalog::Bind(Engine::TypeBuilder<Catalog>& t)
{
    t.Base<PausableBehaviour>()
        .Field("progressBar", &Catalog::progressBar)
        .Field("bgnRight", &Catalog::bgnRight)
        .Field("bgnLeft", &Catalog::bgnLeft)
        .Field("book", &Catalog::book)
        .Method("RightClicked", &Catalog::RightClicked)
        .Method("LeftClicked", &Catalog::LeftClicked)
        .Method("AnimationBegan", &Catalog::AnimationBegan)
        .Method("AnimationEnded", &Catalog::AnimationEnded)
        .Method("OnPlay", &Catalog::OnPlay)
        .Method("Contiue", &Catalog::Contiue)
        .Method<int>("OnClicked", &Catalog::OnClicked)
        .Method("OnHome", &Catalog::OnHome)
        .Method("UpdateUI", &Catalog::UpdateUI);
}

Catalog* Catalog::Instance()
{
    return instance.Get();
}

void Catalog::Awake()
{
    instance = Engine::Ref<Catalog>(this);
}

void Catalog::OnDestroy()
{
    // A newer catalog's Awake may already have taken the slot, so only the one still registered
    // clears it.
    if (instance.Get() == this)
        instance = {};
}

void Catalog::Start()
{
    UpdateUI();
    Book* levels = book.Get();
    GlobalObject* services = GlobalObject::Instance();
    if (!levels || !services)
        return;
    // Opened at the current level's leaf, and told so as after a turn.
    const int id = services->GetCurrentLevelId();
    levels->OnPage(id);
    if (ListEventTrigger* list = levels->PageTriggerList.Get(); list && id >= 0 && id < list->count())
        list->Trigger(id);
}

// GlobalObject is used here without a test, so callers check it first. RightClicked keeps `to` at
// most the last id, LeftClicked at least 0.
void Catalog::Step(int from, int to)
{
    GlobalObject* services = GlobalObject::Instance();
    // The id changes before the animation runs, so an animation that ends at once refreshes to the new level.
    services->SetCurrentLevelId(to);
    auto* action = gameObject().GetComponent<GameObjectAction>();
    if (!action || action->actionList.empty())
    {
        Engine::Log::Warning("Catalog on \"{}\": no GameObjectAction with an action 0 for the step", gameObject().Path());
        // No AnimationEnded follows without the action, so its refresh is made here.
        UpdateUI();
        return;
    }
    // Both ids must be in place before RunAction starts the action that uses them.
    action->actionList[0].intVar1 = from;
    action->actionList[0].intVar2 = to;
    action->RunAction(0);
}

void Catalog::RightClicked()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    const int id = services->GetCurrentLevelId();
    // Ids run from 0 to the count less one: with 5 levels, id 3 steps to 4, while id 4 fails 4 < 4
    // and stays.
    if (id < services->GetLevelCount() - 1)
        Step(id, id + 1);
}

void Catalog::LeftClicked()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    const int id = services->GetCurrentLevelId();
    // The left arrow still has a use at the first level, which is why UpdateUI leaves it alone.
    if (id <= 0)
    {
        services->LoadScene("HomeScene");
        return;
    }
    Step(id, id - 1);
}

void Catalog::AnimationBegan()
{
    SetActive(bgnRight, false);
    SetActive(bgnLeft, false);
}

void Catalog::AnimationEnded()
{
    // Both arrows come back before UpdateUI, which hides the right one again at the last level; in
    // the other order it would stay visible there.
    SetActive(bgnRight, true);
    SetActive(bgnLeft, true);
    UpdateUI();
}

void Catalog::UpdateUI()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    if (ProgressBar* bar = progressBar.Get())
        bar->Show(services->GetCurrentLevelData());
    SetActive(bgnRight, services->GetCurrentLevelId() < services->GetLevelCount() - 1);
}

void Catalog::OnPlay()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->LoadCurrentLevel();
}

void Catalog::Contiue()
{
    OnPlay();
}

void Catalog::OnClicked(int index)
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->LoadLevel(index);
}

void Catalog::OnHome()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    if (services->nIsFeatrueEnable(NativeFeature::Ads))
        services->nMoreClicked();
    services->LoadScene("HomeScene");
}

} // namespace Oskelle
