#include "engine/expr/Value.h"

#include <fmt/format.h>

namespace Engine::Expr
{

double Value::AsNumber() const
{
    if (GetType() == Type::Integer)
        return static_cast<double>(AsInteger());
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
        return fmt::format("{}", std::get<double>(_v));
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
