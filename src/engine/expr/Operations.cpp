/*
 * Computes the results of the expression language's operators on values, and writes the message
 * when an operand does not fit. ApplyUnary handles the one-operand operators itself; ApplyBinary
 * sorts a binary operator into equality, ordering or arithmetic and hands it to a helper. A
 * failure is an empty optional with the reason put in `error`, which is left alone on success.
 * Program's evaluator comes here when ApplyBinaryFast declines a pair, so integer wrapping must
 * come out the same in both places.
 */
#include "engine/expr/Operations.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

namespace Engine::Expr
{
namespace
{

// Signed overflow is undefined in C++, so the sum is made on unsigned values, which wrap: the
// largest integer plus 1 gives the smallest.
std::int64_t WrapAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrapSubtract(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
std::int64_t WrapMultiply(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

std::optional<Value> CannotCompare(Operator op, const Value& a, const Value& b, std::string& error)
{
    error = fmt::format("'{}' cannot compare {} with {}", OperatorText(op), a.ToString(), b.ToString());
    return std::nullopt;
}

// None means the types cannot be compared, which differs from false: 1 == 1.0 is true, while 1 ==
// true has no answer and becomes an error in ApplyBinary.
std::optional<bool> Equal(const Value& a, const Value& b)
{
    if (a.IsNumber() && b.IsNumber())
    {
        // Two integers are compared as integers because doubles cannot tell large ones apart:
        // 9007199254740993 and 9007199254740992 become the same double.
        if (a.GetType() == Value::Type::Integer && b.GetType() == Value::Type::Integer)
            return a.AsInteger() == b.AsInteger();
        return a.AsNumber() == b.AsNumber();
    }
    if (a.GetType() != b.GetType())
        return std::nullopt;
    return a == b;
}

// Orders numbers alone; booleans and vectors end in the CannotCompare message. Two integers are
// compared exactly, and a mixed pair as doubles.
std::optional<Value> Order(Operator op, const Value& a, const Value& b, std::string& error)
{
    if (!a.IsNumber() || !b.IsNumber())
        return CannotCompare(op, a, b, error);
    bool integers = a.GetType() == Value::Type::Integer && b.GetType() == Value::Type::Integer;
    auto holds = [&](auto x, auto y)
    {
        switch (op)
        {
        case Operator::Less:
            return x < y;
        case Operator::LessEqual:
            return x <= y;
        case Operator::Greater:
            return x > y;
        // Stands for GreaterEqual, the last of the four operators ApplyBinary sends here.
        default:
            return x >= y;
        }
    };
    return Value(integers ? holds(a.AsInteger(), b.AsInteger()) : holds(a.AsNumber(), b.AsNumber()));
}

// Picks a branch by the operand types, then by operator. A pair with no rule, such as vector *
// vector or 2 / vector, falls through to the message at the end.
std::optional<Value> Arithmetic(Operator op, const Value& a, const Value& b, std::string& error)
{
    using T = Value::Type;
    if (a.GetType() == T::Integer && b.GetType() == T::Integer)
    {
        std::int64_t x = a.AsInteger(), y = b.AsInteger();
        switch (op)
        {
        case Operator::Add:
            return Value(WrapAdd(x, y));
        case Operator::Subtract:
            return Value(WrapSubtract(x, y));
        case Operator::Multiply:
            return Value(WrapMultiply(x, y));
        case Operator::Divide:
            // Division of integers gives a float, so 7 / 2 is 3.5, and a zero divisor gives
            // infinity or NaN instead of an error.
            return Value(static_cast<double>(x) / static_cast<double>(y));
        case Operator::Remainder:
            // Integer remainder by zero is undefined in C++, so it must be caught before `x % y`
            // runs.
            if (y == 0)
            {
                error = fmt::format("'%' by zero: {} % 0", x);
                return std::nullopt;
            }
            // The smallest integer % -1 overflows in C++, though the remainder by -1 is 0 for any
            // x. Otherwise the sign follows the left side: -7 % 3 is -1.
            return Value(y == -1 ? std::int64_t(0) : x % y);
        default:
            break;
        }
    }
    else if (a.IsNumber() && b.IsNumber())
    {
        double x = a.AsNumber(), y = b.AsNumber();
        switch (op)
        {
        case Operator::Add:
            return Value(x + y);
        case Operator::Subtract:
            return Value(x - y);
        case Operator::Multiply:
            return Value(x * y);
        case Operator::Divide:
            return Value(x / y);
        case Operator::Remainder:
            // Unlike the integer case, a zero divisor is no error here: fmod gives NaN.
            return Value(std::fmod(x, y));
        default:
            break;
        }
    }
    else if (a.GetType() == T::Vector3 && b.GetType() == T::Vector3)
    {
        if (op == Operator::Add)
            return Value(a.AsVector3() + b.AsVector3());
        if (op == Operator::Subtract)
            return Value(a.AsVector3() - b.AsVector3());
    }
    else if (a.GetType() == T::Vector3 && b.IsNumber())
    {
        // The scalar is narrowed to float before it scales the vector.
        auto s = static_cast<float>(b.AsNumber());
        if (op == Operator::Multiply)
            return Value(a.AsVector3() * s);
        if (op == Operator::Divide)
            return Value(a.AsVector3() / s);
    }
    else if (a.IsNumber() && b.GetType() == T::Vector3 && op == Operator::Multiply)
        return Value(b.AsVector3() * static_cast<float>(a.AsNumber()));
    error = fmt::format("'{}' cannot combine {} with {}", OperatorText(op), a.ToString(), b.ToString());
    return std::nullopt;
}

} // namespace

// Treats an operator other than Not and Plus as negation. Plus returns the operand unchanged but
// still refuses a boolean.
std::optional<Value> ApplyUnary(Operator op, const Value& operand, std::string& error)
{
    if (op == Operator::Not)
    {
        if (!operand.IsBoolean())
        {
            error = fmt::format("'!' needs a boolean, got {}", operand.ToString());
            return std::nullopt;
        }
        return Value(!operand.AsBoolean());
    }
    switch (operand.GetType())
    {
    case Value::Type::Integer:
        // Negating as a wrapping 0 - x keeps the smallest integer defined: it gives itself.
        return op == Operator::Plus ? operand : Value(WrapSubtract(0, operand.AsInteger()));
    case Value::Type::Float:
        return op == Operator::Plus ? operand : Value(-operand.AsNumber());
    case Value::Type::Vector3:
        return op == Operator::Plus ? operand : Value(-operand.AsVector3());
    case Value::Type::Boolean:
        break;
    }
    error = fmt::format("'{}' needs a number or a vector, got {}", OperatorText(op), operand.ToString());
    return std::nullopt;
}

std::optional<Value> ApplyBinary(Operator op, const Value& a, const Value& b, std::string& error)
{
    switch (op)
    {
    case Operator::Equal:
    case Operator::NotEqual:
    {
        auto equal = Equal(a, b);
        if (!equal)
            return CannotCompare(op, a, b, error);
        return Value(op == Operator::Equal ? *equal : !*equal);
    }
    case Operator::Less:
    case Operator::LessEqual:
    case Operator::Greater:
    case Operator::GreaterEqual:
        return Order(op, a, b, error);
    // "&&" and "||" have no rule in Arithmetic and would end in its message; Program runs them as
    // jump steps instead.
    default:
        return Arithmetic(op, a, b, error);
    }
}

std::string NeedsBooleans(Operator op, const Value& got)
{
    return fmt::format("'{}' needs booleans, got {}", OperatorText(op), got.ToString());
}

} // namespace Engine::Expr
