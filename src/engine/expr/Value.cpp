/*
 * Reads numbers out of a Value as doubles and turns values and types into text for messages.
 */
#include "engine/expr/Value.h"

#include <fmt/format.h>

namespace Engine::Expr
{

double Value::AsNumber() const
{
    if (GetType() == Type::Integer)
        return static_cast<double>(AsInteger());
    // A boolean or a vector holds no double, so std::get throws for it; check IsNumber first.
    return std::get<double>(_v);
}

std::string Value::ToString() const
{
    switch (GetType())
    {
    case Type::Boolean:
        return AsBoolean() ? "true" : "false";
    case Type::Integer:
        return fmt::format("{}", AsInteger());
    case Type::Float:
    {
        // Shortest text that reads back to the same double, and reads back as a float: 3.0, not 3.
        std::string text = fmt::format("{}", std::get<double>(_v));
        // The "n" catches "inf" and "nan", and the "e" catches forms like 1e+20, so ".0" is added
        // to plain digits alone: 3 becomes 3.0.
        if (text.find_first_of(".eEn") == std::string::npos)
            text += ".0";
        return text;
    }
    case Type::Vector3:
    {
        Engine::Vector3 v = AsVector3();
        return fmt::format("vector3({}, {}, {})", v.x, v.y, v.z);
    }
    }
    return {};
}

const char* Value::TypeName(Type type)
{
    switch (type)
    {
    case Type::Boolean:
        return "boolean";
    case Type::Integer:
        return "integer";
    case Type::Float:
        return "float";
    case Type::Vector3:
        return "vector3";
    }
    return "value";
}

} // namespace Engine::Expr
