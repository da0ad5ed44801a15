#pragma once

#include "engine/expr/Expression.h"
#include "engine/expr/Value.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Expr
{

/// An Expression compiled once into a flat list of steps over numbered slots: evaluating it parses nothing,
/// looks up no name and allocates nothing. Its results and messages are those of Expression::Evaluate on the
/// same tree with the same values, so a caller can swap one for the other.
///
/// The caller decides, when compiling, what each name and each call stands for: a name is a slot whose value
/// the caller supplies at every evaluation, an extern the caller computes when the evaluation reaches it, or
/// unbound (the evaluation fails there as it fails on an unbound parameter); a call is an extern (its
/// arguments are not compiled: the extern decides what they mean) or it makes the compilation fail.
class Program
{
public:
    /// What a name or a call of the expression stands for.
    struct Operand
    {
        enum class Kind : std::uint8_t
        {
            Slot,
            Extern,
            Unbound,
        };
        Kind kind = Kind::Unbound;
        /// The slot or extern number.
        std::int32_t index = -1;
        /// A slot's type, when every value it will hold has it; lets a program over booleans only run on plain
        /// flags (EvaluateBoolean).
        std::optional<Value::Type> type;
    };

    struct Binding
    {
        /// What a name stands for; unset leaves every name unbound.
        std::function<Operand(std::string_view name)> name;
        /// The extern number for the call at node `callNode` of the expression, or none to refuse compiling.
        /// Unset refuses every call.
        std::function<std::optional<std::int32_t>(const Expression& expression, std::int32_t callNode)> call;
    };

    /// Computes an extern: its value, or none with the reason in `error`.
    using Externs = std::function<std::optional<Value>(std::int32_t index, std::string& error)>;

    /// Compiles a valid expression; none for an expression that is not valid or a call the binding refuses.
    static std::optional<Program> Compile(const Expression& expression, const Binding& binding);

    /// Evaluates with `slots[i]` as the value of slot i; externs, if the program has any, through `externs`.
    Result Evaluate(std::span<const Value> slots, const Externs* externs = nullptr) const;

    /// Whether the program reads only boolean slots with "!", "&&", "||", "==" and "!=": it can then never fail
    /// and always gives a boolean, and EvaluateBoolean gives the same answer as Evaluate.
    bool IsBoolean() const { return _boolean; }
    /// The answer of a boolean program, `slot(i)` giving the flag of slot i.
    template <typename SlotFlag> bool EvaluateBoolean(SlotFlag&& slot) const;

    /// The slots the program reads, each once, in order of first use.
    const std::vector<std::int32_t>& Slots() const { return _slots; }

private:
    enum class Code : std::uint8_t
    {
        Slot,     // push slot `a`
        Literal,  // push literal `a`
        Extern,   // push the value of extern `a`
        Unbound,  // fail: the name `a` has no value
        Unary,    // apply `op` to the top
        Binary,   // apply `op` to the two top values
        AndTest,  // the top must be a boolean; when false, keep it and go on at step `a`, else drop it
        OrTest,   // the same, going on at step `a` when true
        LogicEnd, // the top (the right side of `op`) must be a boolean
        SlotsBinary, // push `op` applied to slots `a` and `b`: Slot, Slot and Binary in one step
    };
    struct Step
    {
        Code code;
        Operator op = Operator::Not;
        std::int32_t a = 0;
        std::int32_t b = 0;
    };

    /// Steps of a boolean program: flags only, no jumps, since reading a flag has no effect.
    enum class FlagCode : std::uint8_t
    {
        Load, // push the flag of slot `a`
        Not,
        And,
        Or,
        Equal,
        NotEqual,
    };
    struct FlagStep
    {
        FlagCode code;
        std::int32_t a = 0;
    };

    /// The deepest stack an evaluation keeps on the machine's stack; a deeper program is not boolean, and
    /// Evaluate gives it a stack of its own for the call.
    static constexpr size_t LocalStackSize = 64;

    class Compiler;
    friend class Compiler;

    std::vector<Step> _steps;
    std::vector<Value> _literals;
    std::vector<std::string> _unbound;
    std::vector<FlagStep> _flags;
    std::vector<std::int32_t> _slots;
    size_t _depth = 0;
    bool _boolean = false;
};

template <typename SlotFlag> bool Program::EvaluateBoolean(SlotFlag&& slot) const
{
    std::array<bool, LocalStackSize> stack;
    size_t top = 0;
    for (const FlagStep& s : _flags)
    {
        switch (s.code)
        {
        case FlagCode::Load:
            stack[top++] = static_cast<bool>(slot(s.a));
            break;
        case FlagCode::Not:
            stack[top - 1] = !stack[top - 1];
            break;
        case FlagCode::And:
            --top;
            stack[top - 1] = stack[top - 1] && stack[top];
            break;
        case FlagCode::Or:
            --top;
            stack[top - 1] = stack[top - 1] || stack[top];
            break;
        case FlagCode::Equal:
            --top;
            stack[top - 1] = stack[top - 1] == stack[top];
            break;
        case FlagCode::NotEqual:
            --top;
            stack[top - 1] = stack[top - 1] != stack[top];
            break;
        }
    }
    return stack[0];
}

} // namespace Engine::Expr
