#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <string>
#include <variant>

namespace Engine::Expr
{

/// A value of the expression language: a boolean, an integer, a floating-point number or a 3-vector.
class Value
{
public:
    enum class Type : std::uint8_t
    {
        Boolean,
        Integer,
        Float,
        Vector3
    };

    Value() : _v(false) {}
    Value(bool b) : _v(b) {}
    Value(int i) : _v(static_cast<std::int64_t>(i)) {}
    Value(std::int64_t i) : _v(i) {}
    Value(double d) : _v(d) {}
    Value(float f) : _v(static_cast<double>(f)) {}
    Value(Engine::Vector3 v) : _v(v) {}
    Value(const char*) = delete; // would silently become a boolean

    Type GetType() const { return static_cast<Type>(_v.index()); }
    bool IsBoolean() const { return GetType() == Type::Boolean; }
    bool IsNumber() const { return GetType() == Type::Integer || GetType() == Type::Float; }

    /// The value of the type it holds; asking for another type is a programmer error (asserted).
    bool AsBoolean() const { return std::get<bool>(_v); }
    std::int64_t AsInteger() const { return std::get<std::int64_t>(_v); }
    Engine::Vector3 AsVector3() const { return std::get<Engine::Vector3>(_v); }
    /// An integer or a float as a double.
    double AsNumber() const;
    /// The value of a float.
    double AsFloat() const { return std::get<double>(_v); }

    /// The value in the language's own notation: true, 42, 2.5, 3.0 (a float stays a float), vector3(1, 2, 3).
    std::string ToString() const;
    /// "boolean", "integer", "float" or "vector3", for messages.
    static const char* TypeName(Type type);

    /// Same type and same contents.
    bool operator==(const Value&) const = default;

private:
    std::variant<bool, std::int64_t, double, Engine::Vector3> _v;
};

} // namespace Engine::Expr
