/*
 * Shows a stack of leaves that turn by shrinking to zero width and growing out mirrored. OnEnable
 * builds the leaves from pageTemplate, one per paper, and SetPage(0) places them and has
 * UpdateContents fill them. currentPaperId counts the turned leaves: those before it lie mirrored,
 * and the one at it is the next to turn. OnNext and OnPrevious start coFlip for a single leaf and
 * change the id without waiting; when the animation is over, coFlip refreshes the contents and
 * fires the closing events.
 */
#include "ui/Book.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/world/SceneFile.h"
#include "engine/world/World.h"
#include "triggers/ListEventTrigger.h"
#include "ui/Page.h"

#include <algorithm>
#include <cstdlib>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Book);

namespace
{
/// Children of `object` that are not about to be destroyed.
int LiveChildCount(const Engine::GameObject& object)
{
    // Removed objects can still be among the children until they are really destroyed, so
    // childCount alone could be too high.
    int count = 0;
    for (std::size_t i = 0; i < object.childCount(); ++i)
        if (!object.GetChild(i)->IsDestroyPending())
            ++count;
    return count;
}

/// The name a content template gives its object: its "name", else the last part of its path.
std::string TemplateName(const Engine::AssetRef<Engine::ObjectTemplate>& paper)
{
    if (paper)
    {
        const nlohmann::json& object = paper->document().value("object", nlohmann::json::object());
        if (object.contains("name") && object["name"].is_string())
            return object["name"].get<std::string>();
    }
    const std::size_t slash = paper.path.find_last_of('/');
    return slash == std::string::npos ? paper.path : paper.path.substr(slash + 1);
}

void Place(Engine::Transform& t, float z, float scaleX)
{
    t.SetLocalPosition({0, 0, z});
    t.SetLocalScale({scaleX, 1, 1});
    t.SetLocalRotation(Engine::Quaternion::Identity());
}
} // namespace

void Book::Bind(Engine::TypeBuilder<Book>& t)
{
    t.Base<PausableBehaviour>()
        .Field("pageTemplate", &Book::pageTemplate)
        .Field("pages", &Book::pages)
        .Field("papers", &Book::papers)
        .Field("pageList", &Book::pageList)
        .Field("flipDuration", &Book::flipDuration)
        .Field("unscaleTime", &Book::unscaleTime)
        .Field("currentPaperId", &Book::currentPaperId)
        .Field("OnOpen", &Book::OnOpen)
        .Field("OnClosed", &Book::OnClosed)
        .Field("OnFlipBegan", &Book::OnFlipBegan)
        .Field("OnFlipEnd", &Book::OnFlipEnd)
        .Field("OnPagesCreated", &Book::OnPagesCreated)
        .Field("EnabledTrigger", &Book::EnabledTrigger)
        .Field("PageTriggerList", &Book::PageTriggerList)
        .Method("OnNext", &Book::OnNext)
        .Method("OnPrevious", &Book::OnPrevious)
        .Method<int>("OnPage", &Book::OnPage)
        .Method<int>("SetPage", &Book::SetPage)
        .Method("UpdateContents", &Book::UpdateContents);
}

void Book::OnEnable()
{
    if (pageTemplate)
        BuildPages();
    SetPage(0);
    EnabledTrigger.Invoke(this);
}

void Book::BuildPages()
{
    Engine::GameObject* parent = pages.Get();
    if (!parent)
    {
        Engine::Log::Warning("Book on \"{}\": no object for the pages", gameObject().Path());
        return;
    }
    RemoveAllChildren(parent);
    pageList.clear();
    for (std::size_t i = 0; i < papers.size(); ++i)
    {
        Engine::GameObject* leaf = world().Instantiate(*pageTemplate.asset, &parent->transform());
        if (!leaf)
            continue;
        // The new leaf is already in the count, so leaf 0 gets 0 - 10 and leaf 1 gets 10 - 20,
        // both -10. SetPage spreads them afterwards.
        Place(leaf->transform(), 10.0f * static_cast<float>(i) - 10.0f * static_cast<float>(LiveChildCount(*parent)),
              1);
        leaf->SetName(TemplateName(papers[i]));
        if (Page* page = leaf->GetComponent<Page>())
            page->book = Engine::Ref<Book>(this);
        else
            Engine::Log::Warning("Book on \"{}\": the page template {} has no Page", gameObject().Path(),
                                 pageTemplate.path);
        pageList.emplace_back(leaf);
    }
    OnPagesCreated.Invoke(this);
}

Engine::GameObject* Book::Leaf(int i) const
{
    return i >= 0 && i < static_cast<int>(pageList.size()) ? pageList[static_cast<std::size_t>(i)].Get() : nullptr;
}

void Book::SetPage(int p)
{
    currentPaperId = p;
    if (Engine::GameObject* parent = pages.Get())
    {
        // With 4 leaves and p = 2, leaves 0 and 1 are mirrored at z 0 and -10, and leaves 2 and 3
        // stand at -20 and -10. On either side the leaf nearest the opening has the lowest z.
        const int count = LiveChildCount(*parent);
        int i = 0;
        for (std::size_t k = 0; k < parent->childCount(); ++k)
        {
            Engine::GameObject* child = parent->GetChild(k);
            if (child->IsDestroyPending())
                continue;
            if (i < p)
                Place(child->transform(), -10.0f * static_cast<float>(i), -1);
            else
                Place(child->transform(), 10.0f * static_cast<float>(i) - 10.0f * static_cast<float>(count), 1);
            ++i;
        }
    }
    UpdateContents();
}

void Book::OnPage(int p)
{
    SetPage(p);
}

void Book::UpdateContents()
{
    for (int i = 0; i < static_cast<int>(pageList.size()); ++i)
    {
        Engine::GameObject* leaf = Leaf(i);
        Page* page = leaf ? leaf->GetComponent<Page>() : nullptr;
        Engine::GameObject* front = page ? page->front.Get() : nullptr;
        if (!front)
            continue;
        // At id 3 the leaves 2, 3 and 4 keep their contents. Listeners hear of a removal while the
        // contents are still there, and a leaf already empty is passed over without a call.
        if (std::abs(i - currentPaperId) > 1)
        {
            if (LiveChildCount(*front) == 0)
                continue;
            delegateBeforePageDeactive.Invoke(i);
            RemoveAllChildren(front);
        }
        else if (LiveChildCount(*front) == 0 && i < static_cast<int>(papers.size()) && papers[static_cast<std::size_t>(i)])
        {
            if (Engine::GameObject* content = world().Instantiate(*papers[static_cast<std::size_t>(i)].asset,
                                                                  &front->transform()))
            {
                Place(content->transform(), 0, 1);
                delegateAfterPageActive.Invoke(i);
            }
        }
    }
}

void Book::OnNext()
{
    // The last leaf is not turned: with 4 leaves the id stops at 3. An empty list compares 0 with
    // -1 and returns too.
    if (currentPaperId >= static_cast<int>(pageList.size()) - 1)
        return;
    StartRoutine(coFlip(Engine::Ref<Engine::GameObject>(Leaf(currentPaperId)), 1, -1, true));
    // The id moves on without waiting for the flip to finish, so a further call meanwhile turns
    // the next leaf.
    ++currentPaperId;
}

void Book::OnPrevious()
{
    if (currentPaperId <= 0)
        return;
    Engine::GameObject* leaf = Leaf(currentPaperId - 1);
    const float fromX = leaf ? leaf->transform().localScale().x : -1;
    StartRoutine(coFlip(Engine::Ref<Engine::GameObject>(leaf), fromX, 1, false));
    --currentPaperId;
}

Engine::Routine Book::coFlip(Engine::Ref<Engine::GameObject> leaf, float fromX, float toX, bool forward)
{
    OnFlipBegan.Invoke(this);
    _isFlipping = true;
    // Each half is timed separately. With flipDuration 1 a half takes 0.5 seconds, and 0.25
    // seconds into a forward flip the x scale is 0.5. A negative duration counts as zero.
    const double half = std::max(0.0f, flipDuration) / 2;
    auto scaleTo = [&](float x)
    {
        // The leaf is looked up on each step: if it is destroyed midway, the routine can still run
        // to its end and fire its events.
        if (Engine::GameObject* l = leaf.Get())
        {
            Engine::Vector3 s = l->transform().localScale();
            l->transform().SetLocalScale({x, forward ? 1.0f : s.y, forward ? 1.0f : s.z});
        }
    };
    for (int part = 0; part < 2; ++part)
    {
        const float a = part == 0 ? fromX : 0, b = part == 0 ? 0 : toX;
        double elapsed = 0;
        while (elapsed < half - timeTolerance)
        {
            const double f = std::clamp(half > 0 ? elapsed / half : 1.0, 0.0, 1.0);
            scaleTo(a + (b - a) * static_cast<float>(f));
            co_await Engine::WaitForNextFrame{};
            elapsed += unscaleTime ? time().unscaledDeltaTime() : time().deltaTime();
        }
        scaleTo(b);
        if (part == 0)
            if (Engine::GameObject* l = leaf.Get())
            {
                // z changes sign while the leaf has no width, so the jump is not seen. Leaves at
                // -30 and -20 turned one after the other end at 30 and 20, which gives the one
                // turned last the lower z.
                Engine::Vector3 at = l->transform().localPosition();
                l->transform().SetLocalPosition({at.x, at.y, -at.z});
            }
    }
    _isFlipping = false;
    // The contents are refreshed first, so OnFlipEnd handlers find them ready. The id is read only
    // now, so flips that overlap report the latest one.
    UpdateContents();
    OnFlipEnd.Invoke(this);
    if (forward && currentPaperId == 1)
        OnOpen.Invoke(this);
    if (!forward && currentPaperId <= 0)
        OnClosed.Invoke(this);
    if (ListEventTrigger* list = PageTriggerList.Get(); list && currentPaperId >= 0 && currentPaperId < list->count())
        list->Trigger(currentPaperId);
}

} // namespace Oskelle
