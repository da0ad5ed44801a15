#pragma once

#include "engine/expr/Expression.h"
#include "engine/expr/Value.h"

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

/// The message for a value other than a boolean beside "&&", "||" or "!".
std::string NeedsBooleans(Operator op, const Value& got);

} // namespace Engine::Expr
