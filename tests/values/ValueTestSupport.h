#pragma once

#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"
#include "engine/text/TextDisplay.h"
#include "support/TestSupport.h"
#include "values/GameObjectValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace Testing
{

/// What the recorders heard, in order.
std::vector<std::string>& Heard();

/// A target for call lists: records the notes it is given and the values that fire at it.
class Recorder : public Engine::Component
{
public:
    static void Bind(Engine::TypeBuilder<Recorder>& t);
    void Note(const std::string& text) { Heard().push_back(text); }
    void From(Oskelle::GameObjectValue* v) { Heard().push_back("from " + (v ? v->variableName : "none")); }
};

/// A text component that takes its text through SetText, which counts the texts it was given.
class Label : public Engine::Component, public Engine::TextDisplay
{
public:
    std::string text;
    Engine::Font font;
    int texts = 0;
    static void Bind(Engine::TypeBuilder<Label>& t);
    const std::string& GetText() const override { return text; }
    void SetText(std::string_view t) override
    {
        text = t;
        ++texts;
    }
    const Engine::Font& GetFont() const override { return font; }
    void SetFont(const Engine::Font& f) override { font = f; }
};

/// A world with one live object "Root/Values" to put values on, and a recorder beside them.
class ValueTest : public WorldTest
{
protected:
    ValueTest();
    ~ValueTest() override;

    /// A new live value of `type` on its own child of the holder object.
    Oskelle::GameObjectValue& Make(Oskelle::GameObjectValue::Type type, std::string name = "Default");
    /// Wires `list` to note `text` when it fires.
    void NoteOn(Oskelle::GameObjectValue::TriggerEvent& list, const std::string& text);

    Engine::GameObject& root = scene.CreateObject("Root");
    Engine::GameObject& holder = root.CreateChild("Values");
    Recorder& recorder = holder.AddComponent<Recorder>();
};

} // namespace Testing
