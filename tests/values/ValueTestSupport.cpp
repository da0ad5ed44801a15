/*
 * Builds values for tests and wires their call lists to a recorder, whose notes collect in one
 * process-wide list.
 */
#include "ValueTestSupport.h"

#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"

namespace Testing
{

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void Recorder::Bind(Engine::TypeBuilder<Recorder>& t)
{
    // NoteOn wires calls by the string "Note", so the two must change together.
    t.Method<std::string>("Note", &Recorder::Note).Method<Oskelle::GameObjectValue*>("From", &Recorder::From);
}
ENGINE_REGISTER_TYPE(Recorder);

void Label::Bind(Engine::TypeBuilder<Label>& t)
{
    t.Field("text", &Label::text).Method<std::string_view>("SetText", &Label::SetText);
}
ENGINE_REGISTER_TYPE(Label);


ValueTest::ValueTest()
{
    // The static list outlives each fixture, so notes left from earlier would show up here.
    Heard().clear();
    // A fixed seed restarts the same random sequence for each test.
    Engine::Random::InitState(12345);
}

ValueTest::~ValueTest()
{
    Heard().clear();
}

Oskelle::GameObjectValue& ValueTest::Make(Oskelle::GameObjectValue::Type type, std::string name)
{
    auto& v = holder.CreateChild(name).AddComponent<Oskelle::GameObjectValue>();
    v.type = type;
    // Moved last, because CreateChild reads the name first.
    v.variableName = std::move(name);
    return v;
}

void ValueTest::NoteOn(Oskelle::GameObjectValue::TriggerEvent& list, const std::string& text)
{
    list.Add(recorder, "Note", Engine::CallArg::Text(text));
}

} // namespace Testing
