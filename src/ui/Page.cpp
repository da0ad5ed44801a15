/*
 * Each frame shows the leaf's front or back by the sign of its horizontal scale; a flip reads the
 * same sign to choose the book's direction, so the side shown and the direction agree. Play goes
 * to the global services instead.
 */
#include "ui/Page.h"

#include "engine/scene/Transform.h"
#include "services/GlobalObject.h"
#include "ui/Book.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Page);

void Page::Bind(Engine::TypeBuilder<Page>& t)
{
    t.Field("front", &Page::front)
        .Field("back", &Page::back)
        .Field("book", &Page::book)
        .Method("OnFlip", &Page::OnFlip)
        .Method("OnPlayClicked", &Page::OnPlayClicked);
}

void Page::OnFlip()
{
    Book* owner = book.Get();
    if (!owner)
        return;
    if (gameObject().transform().localScale().x > 0)
        owner->OnNext();
    else
        owner->OnPrevious();
}

void Page::OnPlayClicked()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->LoadCurrentLevel();
}

void Page::Update()
{
    const bool up = gameObject().transform().localScale().x > 0;
    if (Engine::GameObject* f = front.Get(); f && f->activeSelf() != up)
        f->SetActive(up);
    // A scale of exactly 0 counts as turned over, so the back shows.
    if (Engine::GameObject* b = back.Get(); b && b->activeSelf() == up)
        b->SetActive(!up);
}

} // namespace Oskelle
