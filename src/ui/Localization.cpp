/*
 * Replaces the text, font or sprite of components with the version for the current language.
 * Enabling the component, or a language change while it is enabled, runs TriggerTranslation, whose
 * call list leads back into the operations here. Text operations meet in Translate and sprites in
 * SetTextSprite, and both use Remember to keep the original key apart from what was last shown.
 * That record is what allows repeated translation: without it, the second language would be looked
 * up by the first one's output.
 */
#include "ui/Localization.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextDisplay.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace Oskelle
{

namespace
{

using Engine::Component;

// The order must match TextKind, whose values are cast to indexes into this table. The names also
// appear in the warnings.
constexpr std::string_view textTypeNames[] = {"Text", "TextMesh", "TextMeshPro"};

/// The text a component shows when it is of the kind (an index of textTypeNames): the engine's interface texts
/// and world text meshes; an advanced text type plugs in by registering as "TextMeshPro" and showing its text
/// as an Engine::TextDisplay.
Engine::TextDisplay* TextOfKind(Component* c, size_t kind)
{
    if (!c)
        return nullptr;
    if (kind == 0)
        return dynamic_cast<Engine::Text*>(c);
    if (kind == 1)
        return dynamic_cast<Engine::TextMesh*>(c);
    // The advanced type is known only by its registered name, so it is looked up at run time.
    // While no such type is registered the result is null, as for a component of another kind.
    const Engine::TypeInfo* wanted = Engine::Registry::Find(textTypeNames[kind]);
    return wanted && c->type() && c->type()->IsA(*wanted) ? dynamic_cast<Engine::TextDisplay*>(c) : nullptr;
}

// The search resumes after the inserted text, so a replacement is never searched again. With "-en"
// to "-zh", "a-en-en" becomes "a-zh-en" and then, searching from index 4, "a-zh-zh". `from` must
// not be empty, as an empty string matches at each position.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

void Localization::OnEnable()
{
    // `this` is the key by which OnDisable removes the handler. The handler holds a Ref rather
    // than the bare pointer, so a call that comes after the component is gone does nothing.
    LocalizationManager::LanguageChanged().Add(this,
                                               [self = Engine::Ref<Localization>(this)]
                                               {
                                                   if (Localization* live = self.Get())
                                                       live->TriggerTranslation();
                                               });
    // Changes made while the component was disabled were not heard, so it catches up here.
    TriggerTranslation();
}

void Localization::OnDisable()
{
    LocalizationManager::LanguageChanged().Remove(this);
}

// A list shorter than the language's value is skipped without a warning: with two entries, value 3
// fires nothing. A negative value would turn into a huge index and fail the same check.
void Localization::TriggerTranslation()
{
    auto index = static_cast<size_t>(LocalizationManager::Instance().currentLanguage());
    if (index < OnLanguageTrigger.size())
        OnLanguageTrigger[index].Invoke(this);
}

// The component may belong to another object. Translate checks that it is of the named kind, and
// warns and changes nothing if it is null or of a different one.
void Localization::LocalizeText(Component* t)
{
    Translate(t, TextKind::Interface);
}
void Localization::LocalizeTextMesh(Component* tm)
{
    Translate(tm, TextKind::Mesh);
}
void Localization::LocalizeTextMeshPro(Component* tm)
{
    Translate(tm, TextKind::Advanced);
}
// When the object has no such component, Find gives null and Translate logs the warning.
void Localization::LocalizeText()
{
    Translate(Find(TextKind::Interface), TextKind::Interface);
}
void Localization::LocalizeTextMesh()
{
    Translate(Find(TextKind::Mesh), TextKind::Mesh);
}
void Localization::LocalizeTextMeshPro()
{
    Translate(Find(TextKind::Advanced), TextKind::Advanced);
}

// Stops at the first kind found, so an object with both an interface text and a mesh gets only the
// former translated.
void Localization::Localize()
{
    for (TextKind kind : {TextKind::Interface, TextKind::Mesh, TextKind::Advanced})
        if (Component* text = Find(kind))
        {
            Translate(text, kind);
            return;
        }
    Engine::Log::Warning("Localization on {}: the object has no text component to translate", gameObject().Path());
}

void Localization::Translate(Component* text, TextKind kind)
{
    Engine::TextDisplay* display = TextOfKind(text, static_cast<size_t>(kind));
    if (!display)
    {
        Engine::Log::Warning("Localization on {}: no {} component to translate", gameObject().Path(),
                             textTypeNames[static_cast<size_t>(kind)]);
        return;
    }
    // The shown text must be read before SetText overwrites it, because Remember compares it with
    // the last output.
    Translated& entry = Remember(*text, display->GetText());
    std::string shown = LocalizationManager::Instance().GetLocalText(entry.original);
    // "Open|verb" has its bar at index 4 and is cut to "Open". Without a bar, find gives npos and
    // the minimum keeps the full length.
    shown.resize(std::min(shown.find('|'), shown.size()));
    // The text is stored after the cut, exactly as displayed, or the next call would take it for a
    // new key.
    entry.given = shown;
    display->SetText(shown);
}

// The reference points into `_translated` and holds only until the next call, which may erase or
// add entries. Example: a label showing "start" was given "Begin". If it still shows "Begin", the
// key stays "start"; if it now shows "quit", that becomes the key.
Localization::Translated& Localization::Remember(Component& target, const std::string& current)
{
    // Entries of destroyed components are dropped here, so the list does not grow with dead
    // targets.
    std::erase_if(_translated, [](const Translated& t) { return !t.target.IsAlive(); });
    auto entry = std::find_if(_translated.begin(), _translated.end(),
                              [&target](const Translated& t) { return t.target.Get() == &target; });
    if (entry == _translated.end())
        return _translated.emplace_back(Translated{&target, current, {}});
    if (current != entry->given)
        entry->original = current; // set from elsewhere since
    return *entry;
}

// Several components of one kind are resolved by component order: the first wins.
Component* Localization::Find(TextKind kind) const
{
    for (size_t i = 0; i < gameObject().componentCount(); ++i)
        if (Component* c = gameObject().GetComponentAt(i); TextOfKind(c, static_cast<size_t>(kind)))
            return c;
    return nullptr;
}

// Languages other than the two Chinese ones keep the name unchanged. The match may be anywhere in
// the name, not just at its end.
std::string Localization::LocalizedSpriteName(std::string_view name, LocalizationManager::eSupportLanguage language)
{
    if (language == LocalizationManager::TraditionalChinese)
        return ReplaceAll(std::string(name), "-en", "-zh");
    if (language == LocalizationManager::SimpleChinese)
        return ReplaceAll(std::string(name), "-en", "-cn");
    return std::string(name);
}

void Localization::SetTextSprite(Component* sr)
{
    auto* renderer = dynamic_cast<Engine::SpriteRenderer*>(sr);
    if (!renderer)
    {
        Engine::Log::Warning("Localization on {}: no SpriteRenderer to give a localized sprite", gameObject().Path());
        return;
    }
    Translated& entry = Remember(*renderer, renderer->sprite.path);
    if (entry.original.empty())
        return; // no sprite, so no name to look up
    // Only the part after the last slash counts: "UI/Menu/title-en" gives "title-en", and in
    // Simplified Chinese "Localized/title-cn" is loaded. A path without a slash is used whole.
    size_t slash = entry.original.rfind('/');
    std::string name = entry.original.substr(slash == std::string::npos ? 0 : slash + 1);

    std::string localized = "Localized/" + LocalizedSpriteName(name, LocalizationManager::Instance().currentLanguage());
    std::string why;
    if (renderer->LoadSprite(localized, &why))
    {
        entry.given = localized;
        return;
    }
    Engine::Log::Warning("Localization on {}: sprite \"{}\" cannot be used ({}); the renderer shows none",
                         gameObject().Path(), localized, why);
    // An empty `given` equals the path of a renderer without a sprite, so the original name
    // survives a failed load and the next language can still be tried.
    entry.given.clear();
}

void Localization::SetFontOf(TextKind kind, const Engine::Font& font)
{
    Component* text = Find(kind);
    if (!text)
    {
        Engine::Log::Warning("Localization on {}: no {} component to give a font", gameObject().Path(),
                             textTypeNames[static_cast<size_t>(kind)]);
        return;
    }
    // No null check is needed, since Find returns only components for which TextOfKind succeeds.
    TextOfKind(text, static_cast<size_t>(kind))->SetFont(font);
}

// An object with neither kind is left alone without a warning, and an advanced text is not
// considered.
void Localization::SetFont(const std::string& font)
{
    if (Find(TextKind::Interface))
        SetTextFont(font);
    else if (Find(TextKind::Mesh))
        SetTextMeshFont(font);
}

void Localization::SetTextFont(const std::string& font)
{
    SetFontOf(TextKind::Interface, LocalizationManager::GetFont(font));
}

void Localization::SetTextMeshFont(const std::string& font)
{
    SetFontOf(TextKind::Mesh, LocalizationManager::GetFont(font));
}

void Localization::SetTextMeshProFontAsset(const std::string& font)
{
    SetFontOf(TextKind::Advanced, Engine::Font::Load(font));
}

// The text operations are registered twice under one name, and the template argument picks the
// overload that takes a component.
void Localization::Bind(Engine::TypeBuilder<Localization>& t)
{
    t.Field("OnLanguageTrigger", &Localization::OnLanguageTrigger)
        .Method("TriggerTranslation", &Localization::TriggerTranslation)
        .Method<Component*>("LocalizeText", &Localization::LocalizeText)
        .Method<Component*>("LocalizeTextMesh", &Localization::LocalizeTextMesh)
        .Method<Component*>("LocalizeTextMeshPro", &Localization::LocalizeTextMeshPro)
        .Method("LocalizeText", &Localization::LocalizeText)
        .Method("LocalizeTextMesh", &Localization::LocalizeTextMesh)
        .Method("LocalizeTextMeshPro", &Localization::LocalizeTextMeshPro)
        .Method("Localize", &Localization::Localize)
        .Method<Component*>("SetTextSprite", &Localization::SetTextSprite)
        .Method<std::string>("SetFont", &Localization::SetFont)
        .Method<std::string>("SetTextFont", &Localization::SetTextFont)
        .Method<std::string>("SetTextMeshFont", &Localization::SetTextMeshFont)
        .Method<std::string>("SetTextMeshProFontAsset", &Localization::SetTextMeshProFontAsset);
}

ENGINE_REGISTER_TYPE(Localization);

} // namespace Oskelle
