#pragma once

#include "engine/expr/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Expr
{

/// Operators of the language. Each has one entry in the parser's operator table (Expression.cpp), which
/// gives its text and binding strength; arithmetic and comparison join them there.
enum class Operator : std::uint8_t
{
    Not,      // !a
    And,      // a && b, short-circuit
    Or,       // a || b, short-circuit
    Equal,    // a == b
    NotEqual, // a != b
};

/// One node of a parsed expression. Nodes live in the expression's node list and refer to each other by
/// index, children before their parent.
struct Node
{
    enum class Kind : std::uint8_t
    {
        Name,   // a parameter; `first` is the index into Expression::Names()
        Unary,  // `op` applied to node `first`
        Binary, // `op` applied to nodes `first` and `second`
    };
    Kind kind = Kind::Name;
    Operator op = Operator::Not;
    std::int32_t first = -1;
    std::int32_t second = -1;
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

/// An infix expression parsed to a syntax tree. Grammar, loosest binding first:
///
///     expression := or
///     or         := and ("||" and)*
///     and        := equality ("&&" equality)*
///     equality   := unary (("==" | "!=") unary)*
///     unary      := "!" unary | primary
///     primary    := name | "(" expression ")"
///
/// A name is a run of letters, digits and "_" that is not a number ("room_door_open", "_lit", "2f_lamp_on");
/// number literals are not part of the language yet, so "1" or "2e5" is a syntax error.
/// Parsing never throws: a text that does not parse gives an expression that is not valid, with the reason.
class Expression
{
public:
    static Expression Parse(std::string_view text);

    bool IsValid() const { return _error.empty(); }
    /// Why the text did not parse ("unexpected ')' at column 7"); empty when valid.
    const std::string& Error() const { return _error; }
    const std::string& Text() const { return _text; }
    /// The distinct parameter names, in order of first occurrence.
    const std::vector<std::string>& Names() const { return _names; }
    const std::vector<Node>& Nodes() const { return _nodes; }
    /// Index of the root node; -1 when not valid.
    std::int32_t Root() const { return _root; }

    /// Evaluates with the given bindings. A name without a binding, or an operator applied to values of the
    /// wrong type, fails with a message; nothing throws.
    Result Evaluate(const Parameters& parameters) const;

    /// The expression printed back in the language's notation, with every binary operation in parentheses
    /// ("(a && (!b || c))"); the text of the node `node`, or of the whole expression.
    std::string Print(std::int32_t node = -1) const;

private:
    friend class Parser;

    std::string _text;
    std::string _error;
    std::vector<Node> _nodes;
    std::vector<std::string> _names;
    std::int32_t _root = -1;
};

} // namespace Engine::Expr
