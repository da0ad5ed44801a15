#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Oskelle
{

class Book;

/// One leaf of a Book: shows its `front` while it faces up (a positive horizontal scale) and its `back` while
/// it lies turned over.
class Page : public Engine::Component
{
public:
    /// Holds the leaf's content while it is near the open leaf.
    Engine::Ref<Engine::GameObject> front;
    Engine::Ref<Engine::GameObject> back;
    /// Set by the book that made the leaf.
    Engine::Ref<Book> book;

    static void Bind(Engine::TypeBuilder<Page>& t);

    /// Flips the book forward when this leaf faces up, else back.
    void OnFlip();
    /// The current level goes on (GlobalObject.LoadCurrentLevel).
    void OnPlayClicked();

    void Update() override;
};

} // namespace Oskelle
