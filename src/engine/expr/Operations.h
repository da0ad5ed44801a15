#pragma once

#include "engine/expr/Expression.h"
#include "engine/expr/Value.h"

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Expr
{

/// What the language's operators do to values, shared by every evaluator so that each gives the same results
/// and the same messages.

/// The operator as written ("&&", "-").
std::string_view OperatorText(Operator op);

/// `op` (Not, Negate or Plus) applied to `operand`; none, with the reason in `error`, for a value of the wrong
/// type.
std::optional<Value> ApplyUnary(Operator op, const Value& operand, std::string& error);

/// A binary operator other than "&&" and "||" applied to `a` and `b`; none, with the reason in `error`, for
/// values it cannot combine or compare and for an integer "%" by zero.
std::optional<Value> ApplyBinary(Operator op, const Value& a, const Value& b, std::string& error);

/// ApplyBinary for the usual cases, inline: two integers or two floats under arithmetic and comparison.
/// False, with `out` untouched, for anything else, which ApplyBinary then takes. `out` (which may be `a` or `b`)
/// is made in place, since a value is trivially destructible: assigning a temporary would read it back at once,
/// by parts, and wait for its writes.
inline bool ApplyBinaryFast(Operator op, const Value& a, const Value& b, Value& out)
{
    using T = Value::Type;
    if (a.GetType() == T::Integer && b.GetType() == T::Integer)
    {
        auto x = static_cast<std::uint64_t>(a.AsInteger()), y = static_cast<std::uint64_t>(b.AsInteger());
        switch (op)
        {
        case Operator::Add:
            new (&out) Value(static_cast<std::int64_t>(x + y));
            return true;
        case Operator::Subtract:
            new (&out) Value(static_cast<std::int64_t>(x - y));
            return true;
        case Operator::Multiply:
            new (&out) Value(static_cast<std::int64_t>(x * y));
            return true;
        case Operator::Equal:
            new (&out) Value(x == y);
            return true;
        case Operator::NotEqual:
            new (&out) Value(x != y);
            return true;
        case Operator::Less:
            new (&out) Value(a.AsInteger() < b.AsInteger());
            return true;
        case Operator::Greater:
            new (&out) Value(a.AsInteger() > b.AsInteger());
            return true;
        default:
            return false;
        }
    }
    if (a.GetType() == T::Float && b.GetType() == T::Float)
    {
        double x = a.AsFloat(), y = b.AsFloat();
        switch (op)
        {
        case Operator::Add:
            new (&out) Value(x + y);
            return true;
        case Operator::Subtract:
            new (&out) Value(x - y);
            return true;
        case Operator::Multiply:
            new (&out) Value(x * y);
            return true;
        case Operator::Divide:
            new (&out) Value(x / y);
            return true;
        default:
            return false;
        }
    }
    return false;
}

/// The message for a value other than a boolean beside "&&", "||" or "!".
std::string NeedsBooleans(Operator op, const Value& got);

} // namespace Engine::Expr
