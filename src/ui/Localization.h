#pragma once

#include "engine/reflect/CallList.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "services/LocalizationManager.h"

#include <string>
#include <vector>

namespace Oskelle
{

/// Translates the text, font or sprite of its scene object, or fires one call list per language.
///
/// Each time it is enabled it fires the entry of OnLanguageTrigger at the current language's value; those lists
/// call the operations below with the arguments of their language (the font, the text component, the sprite
/// renderer). A full change of language (LocalizationManager::Dirty) reaches every enabled component at once; a
/// disabled one translates when it is enabled again.
///
/// It works on the engine's text and sprite components through their typed operations: an interface Text, a
/// world TextMesh (both an Engine::TextDisplay, which gives and takes the text and the font), an advanced text
/// (a type registered as "TextMeshPro" that is a TextDisplay), and a SpriteRenderer, whose sprite it loads by
/// resource path.
class Localization : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<Localization>
    {
    };
    /// By language value: English, Simplified Chinese, Traditional Chinese, Japanese.
    std::vector<TriggerEvent> OnLanguageTrigger;

    void OnEnable() override;
    void OnDisable() override;

    /// Fires the entry of OnLanguageTrigger at the current language, when the list is that long.
    void TriggerTranslation();

    /// The text component's text becomes its localized text, up to the first "|". The key is the text the
    /// component showed before the first translation, so translating again (after a change of language)
    /// looks the same key up; a text set from elsewhere meanwhile is taken as the new key.
    void LocalizeText(Engine::Component* t);
    void LocalizeTextMesh(Engine::Component* tm);
    void LocalizeTextMeshPro(Engine::Component* tm);
    /// The same on this object's component of that kind.
    void LocalizeText();
    void LocalizeTextMesh();
    void LocalizeTextMeshPro();
    /// The same on the first text component of this object, tried as interface text, world text mesh,
    /// advanced text.
    void Localize();

    /// The sprite "Localized/" + the renderer's sprite name, with "-en" replaced by "-zh" in Traditional and
    /// "-cn" in Simplified Chinese; none when there is no such sprite. As with texts, the name is the one the
    /// renderer had before the first call, so that the sprite follows later changes of language.
    void SetTextSprite(Engine::Component* sr);

    /// SetTextFont when the object has an interface text, else SetTextMeshFont.
    void SetFont(const std::string& font);
    /// The interface text's font becomes the font of that short name (LocalizationManager::GetFont).
    void SetTextFont(const std::string& font);
    /// The world text mesh's font becomes the font of that short name; its material follows the font.
    void SetTextMeshFont(const std::string& font);
    /// The advanced text's font becomes the font at that resource path.
    void SetTextMeshProFontAsset(const std::string& font);

    /// The sprite name SetTextSprite looks for in a language.
    static std::string LocalizedSpriteName(std::string_view name, LocalizationManager::eSupportLanguage language);

    static void Bind(Engine::TypeBuilder<Localization>& t);

private:
    enum class TextKind
    {
        Interface,
        Mesh,
        Advanced,
    };
    /// What a text or sprite component showed before its first translation, and what it was given last.
    struct Translated
    {
        Engine::Ref<Engine::Component> target;
        std::string original;
        std::string given;
    };

    void Translate(Engine::Component* text, TextKind kind);
    Engine::Component* Find(TextKind kind) const;
    void SetFontOf(TextKind kind, const Engine::Font& font);
    /// The entry of a component that shows `current` now: its original stays while it shows what it was
    /// given last; otherwise `current` is taken as the new original.
    Translated& Remember(Engine::Component& target, const std::string& current);

    std::vector<Translated> _translated;
};

} // namespace Oskelle
