#pragma once

#include "engine/expr/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Expr
{

/// Operators of the language. Each has one entry in the parser's operator tables (Expression.cpp), which
/// give its text and binding strength.
enum class Operator : std::uint8_t
{
    Not,          // !a
    And,          // a && b, short-circuit
    Or,           // a || b, short-circuit
    Equal,        // a == b
    NotEqual,     // a != b
    Less,         // a < b
    LessEqual,    // a <= b
    Greater,      // a > b
    GreaterEqual, // a >= b
    Add,          // a + b
    Subtract,     // a - b
    Multiply,     // a * b
    Divide,       // a / b, always a float (7 / 2 is 3.5)
    Remainder,    // a % b
    Negate,       // -a
    Plus,         // +a
};

/// One node of a parsed expression. Nodes live in the expression's node list and refer to each other by
/// index, children before their parent.
struct Node
{
    enum class Kind : std::uint8_t
    {
        Name,    // a parameter; `first` is the index into Expression::Names()
        Literal, // a number, true or false; `first` is the index into Expression::Literals()
        Unary,   // `op` applied to node `first`
        Binary,  // `op` applied to nodes `first` and `second`
        Call,    // function Functions()[`first`] with the `count` argument nodes Arguments()[`second`...]
    };
    Kind kind = Kind::Name;
    Operator op = Operator::Not;
    std::int32_t first = -1;
    std::int32_t second = -1;
    std::int32_t count = 0;
};

/// Values bound to parameter names for one evaluation. A few names are usual, so this is a flat list; it
/// keeps its storage across Clear() so binding again allocates nothing.
class Parameters
{
public:
    /// Binds `name`, replacing an earlier value of the same name.
    void Set(std::string_view name, Value value);
    /// The bound value, or null; valid until the next Set or Clear.
    const Value* Find(std::string_view name) const;
    void Clear() { _size = 0; }
    size_t Size() const { return _size; }

private:
    std::vector<std::pair<std::string, Value>> _entries;
    size_t _size = 0;
};

/// The outcome of an evaluation: a value, or the reason it failed.
struct Result
{
    std::optional<Value> value;
    std::string error;

    explicit operator bool() const { return value.has_value(); }
};

class Expression;
class EvaluationState;

/// A function call as the function hook sees it, before any of its arguments was evaluated. Lives for the
/// hook's call only.
class FunctionArgs
{
public:
    size_t Count() const { return static_cast<size_t>(_count); }
    /// Argument `index` as parsed, printed back in the language's notation (Expression::Print), so a call
    /// written `f(vector3(1, 2, 3), a + 1)` has the texts "vector3(1, 2, 3)" and "(a + 1)".
    std::string Text(size_t index) const;
    /// Evaluates argument `index` with the same parameters and hooks; the hook decides whether and when.
    Result Evaluate(size_t index) const;

    /// The value of the call. A hook that sets none leaves the call to the language, which fails.
    void SetResult(Value value) { _result = value; }
    const std::optional<Value>& result() const { return _result; }

private:
    friend class EvaluationState;
    FunctionArgs(const EvaluationState& state, std::int32_t firstArgument, std::int32_t count)
        : _state(state), _first(firstArgument), _count(count)
    {
    }
    std::int32_t Argument(size_t index) const;

    const EvaluationState& _state;
    std::int32_t _first;
    std::int32_t _count;
    std::optional<Value> _result;
};

/// A name as the parameter hook sees it. Lives for the hook's call only.
class ParameterArgs
{
public:
    /// The name's value. A hook that sets none makes the evaluation fail.
    void SetResult(Value value) { _result = value; }
    const std::optional<Value>& result() const { return _result; }

private:
    std::optional<Value> _result;
};

/// Callbacks an evaluation asks about what the expression itself does not define.
struct Hooks
{
    /// Called for every function call, with the function's name, before its arguments are evaluated.
    std::function<void(std::string_view name, FunctionArgs& args)> function;
    /// Called for every name that the bound parameters do not hold.
    std::function<void(std::string_view name, ParameterArgs& args)> parameter;
};

/// An infix expression parsed to a syntax tree. Grammar, loosest binding first:
///
///     expression := or
///     or         := and ("||" and)*
///     and        := equality ("&&" equality)*
///     equality   := relation (("==" | "!=") relation)*
///     relation   := sum (("<" | "<=" | ">" | ">=") sum)*
///     sum        := product (("+" | "-") product)*
///     product    := unary (("*" | "/" | "%") unary)*
///     unary      := ("!" | "-" | "+") unary | primary
///     primary    := number | "true" | "false" | name | name "(" [expression ("," expression)*] ")"
///                 | "(" expression ")"
///
/// A number is digits with an optional fraction and exponent ("2", "0.5", "2.5e-3"); one without fraction
/// or exponent is an integer, else a float. A name is a run of letters, digits and "_" that is not a number
/// ("room_door_open", "_lit", "2f_lamp_on"). The language has no functions of its own: every call goes to
/// the function hook.
///
/// Values: integers (64-bit, wrapping), floats (double), booleans and 3-vectors. Arithmetic on two integers
/// gives an integer except "/", which always divides as floats; a float on either side gives a float.
/// Vectors add and subtract component-wise, multiply and divide by numbers, and negate. "<" and the other
/// orderings compare numbers; "==" and "!=" compare numbers by value and other values of the same type.
/// "&&", "||" and "!" take booleans only.
///
/// Parsing never throws: a text that does not parse gives an expression that is not valid, with the reason.
class Expression
{
public:
    static Expression Parse(std::string_view text);
    /// How many texts were parsed in this run, on any thread: a measure for tests and benchmarks of whether
    /// something parses again what it could have kept.
    static std::uint64_t Parses();

    bool IsValid() const { return _error.empty(); }
    /// Why the text did not parse ("unexpected ')' at column 7"); empty when valid.
    const std::string& Error() const { return _error; }
    const std::string& Text() const { return _text; }
    /// The distinct parameter names, in order of first occurrence.
    const std::vector<std::string>& Names() const { return _names; }
    /// The distinct function names, in order of first occurrence.
    const std::vector<std::string>& Functions() const { return _functions; }
    /// The literal values, one per literal node.
    const std::vector<Value>& Literals() const { return _literals; }
    const std::vector<Node>& Nodes() const { return _nodes; }
    /// Argument node indices of all calls, each call's arguments side by side.
    const std::vector<std::int32_t>& Arguments() const { return _arguments; }
    /// Index of the root node; -1 when not valid.
    std::int32_t Root() const { return _root; }

    /// Evaluates with the given bindings. A name without a binding, a call, or an operator applied to values
    /// of the wrong type fails with a message; nothing throws.
    Result Evaluate(const Parameters& parameters) const;
    /// The same, asking `hooks` about calls and about names that `parameters` does not bind.
    Result Evaluate(const Parameters& parameters, const Hooks& hooks) const;

    /// The expression printed back in the language's notation, with every binary operation in parentheses
    /// ("(a && (!b || c))", "length(vector3(3, 4, 0))"); the text of the node `node`, or of the whole
    /// expression. The printed text parses to the same tree.
    std::string Print(std::int32_t node = -1) const;

private:
    friend class Parser;

    std::string _text;
    std::string _error;
    std::vector<Node> _nodes;
    std::vector<std::string> _names;
    std::vector<std::string> _functions;
    std::vector<Value> _literals;
    std::vector<std::int32_t> _arguments;
    std::int32_t _root = -1;
};

} // namespace Engine::Expr
