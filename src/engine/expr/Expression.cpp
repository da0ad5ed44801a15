/*
 * Turns infix text into a flat list of nodes and computes values or printed text from that list.
 * Expression::Parse hands the text to Parser, which holds one token at a time and appends children
 * before their parents; on failure it keeps the text and the message but empties the lists.
 * Evaluate checks validity, then an EvaluationState walks the nodes from the root, looking names
 * up in the parameters before asking the hooks, which also answer calls. A hook can come back in
 * through FunctionArgs to print or evaluate one argument. Failure travels as -1 in the parser and
 * as an empty optional in evaluation.
 */
#include "engine/expr/Expression.h"

#include "engine/expr/Operations.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>

namespace Engine::Expr
{
namespace
{

/// Deepest nesting accepted; keeps parsing and evaluation far from the stack's end on hostile input.
constexpr int MaxDepth = 200;

// One row shared by the lexer, ParseBinary and OperatorText, so an operator's text and strength
// are set in one place.
struct BinaryRule
{
    std::string_view text;
    Operator op;
    int precedence; // higher binds tighter
};

// Row order has no meaning: the lexer takes the longest matching text and ParseBinary compares
// whole texts. Rows of equal precedence group to the left. Precedences start above 0, the minimum
// that a fresh sub-expression passes to ParseBinary.
constexpr std::array BinaryRules = {
    BinaryRule{"||", Operator::Or, 1},       BinaryRule{"&&", Operator::And, 2},
    BinaryRule{"==", Operator::Equal, 3},    BinaryRule{"!=", Operator::NotEqual, 3},
    BinaryRule{"<", Operator::Less, 4},      BinaryRule{"<=", Operator::LessEqual, 4},
    BinaryRule{">", Operator::Greater, 4},   BinaryRule{">=", Operator::GreaterEqual, 4},
    BinaryRule{"+", Operator::Add, 5},       BinaryRule{"-", Operator::Subtract, 5},
    BinaryRule{"*", Operator::Multiply, 6},  BinaryRule{"/", Operator::Divide, 6},
    BinaryRule{"%", Operator::Remainder, 6},
};

struct UnaryRule
{
    std::string_view text;
    Operator op;
};

// "-" and "+" also stand in BinaryRules, so a token carries only its text and its position decides
// the meaning. In "a - -b" ParseBinary reads the first sign after an operand as Subtract, and
// ParseUnary reads the second before an operand as Negate.
constexpr std::array UnaryRules = {
    UnaryRule{"!", Operator::Not},
    UnaryRule{"-", Operator::Negate},
    UnaryRule{"+", Operator::Plus},
};

} // namespace

// Searches by enum value, not by text, so Subtract and Negate each find their own row although
// both print as "-". The "?" is left for a value that has no row in either table.
std::string_view OperatorText(Operator op)
{
    for (const BinaryRule& r : BinaryRules)
        if (r.op == op)
            return r.text;
    for (const UnaryRule& r : UnaryRules)
        if (r.op == op)
            return r.text;
    return "?";
}

namespace
{

// Plain range checks do not depend on the locale and reject bytes outside ASCII whether char is
// signed or not.
bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// Length of the number at the start of `s` (digits, an optional fraction, an optional exponent), or 0.
/// `fraction` tells whether it has a fraction or an exponent.
size_t ScanNumber(std::string_view s, bool& fraction)
{
    fraction = false;
    size_t i = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    if (i == 0)
        return 0;
    // A dot counts only with a digit behind it: "2." scans as "2", and the dot left over becomes
    // an Invalid token.
    if (i + 1 < s.size() && s[i] == '.' && IsDigit(s[i + 1]))
    {
        fraction = true;
        i += 2;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
    }
    // The exponent is tried with a separate index, and i moves only once a digit is found. "2e"
    // therefore scans as length 1, and since the whole word has length 2, Advance reads it as a
    // name.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && IsDigit(s[j]))
        {
            fraction = true;
            while (j < s.size() && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

struct Token
{
    enum class Kind
    {
        Name,
        Number,
        Operator,
        Open,
        Close,
        Comma,
        End,
        Invalid,
    };
    Kind kind = Kind::End;
    // A view into the expression's own text, so it holds only while that string is neither moved
    // nor changed.
    std::string_view text;
    size_t column = 0;     // 1-based
    bool fraction = false; // numbers: has a fraction or an exponent
};

} // namespace

/// Recursive descent by precedence over the operator tables above.
class Parser
{
public:
    // Keeps a view and a reference, so the text and the expression must outlive the parser.
    Parser(std::string_view text, Expression& out) : _text(text), _out(out) {}

    void Run()
    {
        Advance();
        if (_token.kind == Token::Kind::End)
        {
            Fail("the expression is empty");
            return;
        }
        std::int32_t root = ParseBinary(0);
        // A complete expression may still be followed by something, as in "a b", where parsing
        // stops at "b". The root is set only when the whole text was used up without an error.
        if (_out._error.empty() && _token.kind != Token::Kind::End)
            Unexpected();
        if (_out._error.empty())
            _out._root = root;
    }

private:
    void Advance()
    {
        while (_pos < _text.size() &&
               (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' || _text[_pos] == '\r'))
            ++_pos;
        // Starting from End also resets the fraction flag of the previous token. The column is
        // filled in even at the end of the text.
        _token = {Token::Kind::End, {}, _pos + 1};
        if (_pos >= _text.size())
            return;
        char c = _text[_pos];
        std::string_view rest = _text.substr(_pos);
        if (IsWordChar(c))
        {
            size_t word = 0;
            while (word < rest.size() && IsWordChar(rest[word]))
                ++word;
            bool fraction = false;
            size_t number = ScanNumber(rest, fraction);
            // A word that starts with digits is a name unless the number takes all of it ("2f_lamp_on"); a
            // number with a fraction ends where it ends ("1.5").
            if (number > 0 && (fraction || number >= word))
            {
                _token = {Token::Kind::Number, rest.substr(0, number), _pos + 1, fraction};
                _pos += number;
                return;
            }
            _token = {Token::Kind::Name, rest.substr(0, word), _pos + 1};
            _pos += word;
            return;
        }
        if (c == '(' || c == ')' || c == ',')
        {
            Token::Kind kind = c == '(' ? Token::Kind::Open : c == ')' ? Token::Kind::Close : Token::Kind::Comma;
            _token = {kind, rest.substr(0, 1), _pos + 1};
            ++_pos;
            return;
        }
        // Longest operator text first, so "!=" is not read as "!".
        std::string_view best;
        for (const BinaryRule& r : BinaryRules)
            if (rest.starts_with(r.text) && r.text.size() > best.size())
                best = r.text;
        for (const UnaryRule& r : UnaryRules)
            if (rest.starts_with(r.text) && r.text.size() > best.size())
                best = r.text;
        if (!best.empty())
        {
            _token = {Token::Kind::Operator, rest.substr(0, best.size()), _pos + 1};
            _pos += best.size();
            return;
        }
        // The position stays on the bad character. No grammar rule accepts an Invalid token, so
        // parsing ends with an error here, as it does for a single "&".
        _token = {Token::Kind::Invalid, rest.substr(0, 1), _pos + 1};
    }

    // Keeps the first message, which is the one closest to the cause, and returns the -1 that
    // callers pass upwards.
    std::int32_t Fail(std::string message)
    {
        if (_out._error.empty())
            _out._error = std::move(message);
        return -1;
    }

    std::int32_t Unexpected()
    {
        switch (_token.kind)
        {
        case Token::Kind::End:
            return Fail("unexpected end of the expression");
        case Token::Kind::Name:
            return Fail(fmt::format("unexpected name '{}' at column {}", _token.text, _token.column));
        case Token::Kind::Number:
            return Fail(fmt::format("unexpected number '{}' at column {}", _token.text, _token.column));
        default:
            return Fail(fmt::format("unexpected '{}' at column {}", _token.text, _token.column));
        }
    }

    // Appends a node and its subtree height together, so one index serves both lists. The height
    // limit matters because Eval and Print recurse over the tree, and _nesting alone does not
    // bound it: "a || b && c" has height 3 although ParseUnary is never entered inside itself.
    std::int32_t Add(Node node, int depth)
    {
        if (depth > MaxDepth)
            return Fail(fmt::format("the expression is nested more than {} levels deep", MaxDepth));
        _out._nodes.push_back(node);
        _depths.push_back(depth);
        return static_cast<std::int32_t>(_out._nodes.size() - 1);
    }

    int DepthOf(std::int32_t node) const { return _depths[static_cast<size_t>(node)]; }

    // Returns the position of the name, adding it if it is new, so repeated names share one entry.
    // The search is linear and keeps the order of first occurrence.
    static std::int32_t IndexOf(std::vector<std::string>& names, std::string_view name)
    {
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end())
        {
            names.emplace_back(name);
            return static_cast<std::int32_t>(names.size() - 1);
        }
        return static_cast<std::int32_t>(it - names.begin());
    }

    // Parses operators that bind at least as tightly as minPrecedence. In "a - b * c - d" the
    // first "-" (5) asks for a right side of at least 6, which takes "b * c" and stops at the
    // second "-"; the loop then joins d, giving ((a - (b * c)) - d). Asking for one more than the
    // operator's own precedence is what makes equal operators group to the left.
    std::int32_t ParseBinary(int minPrecedence)
    {
        std::int32_t left = ParseUnary();
        while (left >= 0 && _token.kind == Token::Kind::Operator)
        {
            const BinaryRule* rule = nullptr;
            for (const BinaryRule& r : BinaryRules)
                if (r.text == _token.text)
                    rule = &r;
            // An operator that is only unary, as in "a ! b", has no rule here. It stays the
            // current token, and the caller reports it as unexpected.
            if (!rule || rule->precedence < minPrecedence)
                break;
            Advance();
            std::int32_t right = ParseBinary(rule->precedence + 1);
            if (right < 0)
                return -1;
            // A chain of operators of one precedence (a && b && c ...) leans left and is evaluated in a loop,
            // so its length is no nesting; only its right operands add a level.
            int d = std::max(DepthOf(left), DepthOf(right) + 1);
            left = Add({Node::Kind::Binary, rule->op, left, right}, d);
        }
        return left;
    }

    std::int32_t ParseUnary()
    {
        // Counts the ParseUnary calls now open, which parentheses, call arguments and prefix
        // operators all pass through. Parentheses add no node, so the height check in Add would
        // not stop a long run of "(". The early return skips the decrement, which no longer
        // matters because the recorded error ends the parse.
        if (++_nesting > MaxDepth)
            return Fail(fmt::format("the expression is nested more than {} levels deep", MaxDepth));
        std::int32_t result = -1;
        const UnaryRule* rule = nullptr;
        if (_token.kind == Token::Kind::Operator)
            for (const UnaryRule& r : UnaryRules)
                if (r.text == _token.text)
                    rule = &r;
        if (rule)
        {
            Advance();
            std::int32_t operand = ParseUnary();
            if (operand >= 0)
                result = Add({Node::Kind::Unary, rule->op, operand, -1}, DepthOf(operand) + 1);
        }
        else
            result = ParsePrimary();
        --_nesting;
        return result;
    }

    std::int32_t ParseNumber()
    {
        std::string_view text = _token.text;
        const char* end = text.data() + text.size();
        Value value;
        std::int64_t integer = 0;
        // The token has no sign, since "-" is an operator of its own, so integer literals run from
        // 0 to 9223372036854775807. The next number up, 9223372036854775808, fails this conversion
        // and is read as a float below.
        if (!_token.fraction && std::from_chars(text.data(), end, integer).ec == std::errc())
            value = Value(integer);
        else
        {
            // An integer too large for 64 bits reads as a float.
            double d = 0;
            auto [ptr, ec] = std::from_chars(text.data(), end, d);
            if (ec != std::errc() || ptr != end || !std::isfinite(d))
                return Fail(fmt::format("the number '{}' at column {} is out of range", text, _token.column));
            value = Value(d);
        }
        Advance();
        _out._literals.push_back(value);
        // Operator::Not only fills the field here; op has meaning for unary and binary nodes
        // alone.
        return Add({Node::Kind::Literal, Operator::Not, static_cast<std::int32_t>(_out._literals.size() - 1)}, 1);
    }

    std::int32_t ParseCall(std::string_view name, size_t column)
    {
        // Registered before the arguments are parsed, so "f(g(x))" lists f before g.
        std::int32_t function = IndexOf(_out._functions, name);
        Advance(); // past "("
        // Collected locally because nested calls append to _arguments while this one is still
        // being read. For "f(a, g(b))" the nodes are a=0, b=1, g=2; g stores [1] at offset 0, then
        // f stores [0, 2] at offset 1, so each call's arguments stay side by side.
        std::vector<std::int32_t> arguments;
        int depth = 0;
        if (_token.kind != Token::Kind::Close)
            for (;;)
            {
                std::int32_t argument = ParseBinary(0);
                if (argument < 0)
                    return -1;
                arguments.push_back(argument);
                depth = std::max(depth, DepthOf(argument));
                if (_token.kind == Token::Kind::Comma)
                {
                    Advance();
                    continue;
                }
                if (_token.kind == Token::Kind::Close)
                    break;
                if (_token.kind == Token::Kind::End)
                    return Fail(fmt::format("the '(' of '{}' at column {} is not closed", name, column));
                return Unexpected();
            }
        Advance(); // past ")"
        auto offset = static_cast<std::int32_t>(_out._arguments.size());
        _out._arguments.insert(_out._arguments.end(), arguments.begin(), arguments.end());
        Node call{Node::Kind::Call, Operator::Not, function, offset, static_cast<std::int32_t>(arguments.size())};
        return Add(call, depth + 1);
    }

    std::int32_t ParsePrimary()
    {
        if (_token.kind == Token::Kind::Number)
            return ParseNumber();
        if (_token.kind == Token::Kind::Name)
        {
            // Copied out because Advance replaces the token; the view itself points into the text
            // and stays valid.
            std::string_view name = _token.text;
            size_t column = _token.column;
            Advance();
            if (_token.kind == Token::Kind::Open)
                return ParseCall(name, column);
            // Checked after the "(" test, so "true(1)" is a call to a function named "true", not a
            // literal.
            if (name == "true" || name == "false")
            {
                _out._literals.push_back(Value(name == "true"));
                return Add({Node::Kind::Literal, Operator::Not, static_cast<std::int32_t>(_out._literals.size() - 1)},
                           1);
            }
            return Add({Node::Kind::Name, Operator::Not, IndexOf(_out._names, name), -1}, 1);
        }
        if (_token.kind == Token::Kind::Open)
        {
            size_t column = _token.column;
            Advance();
            std::int32_t inner = ParseBinary(0);
            if (inner < 0)
                return -1;
            if (_token.kind != Token::Kind::Close)
            {
                if (_token.kind == Token::Kind::End)
                    return Fail(fmt::format("the '(' at column {} is not closed", column));
                return Unexpected();
            }
            // Parentheses leave no node behind: the inner node is returned as it is, since the
            // shape of the tree already holds the grouping.
            Advance();
            return inner;
        }
        return Unexpected();
    }

    std::string_view _text;
    Expression& _out;
    size_t _pos = 0;
    Token _token;
    int _nesting = 0;
    std::vector<int> _depths; // height of each node's subtree
};

namespace
{
// Atomic because texts may be parsed on several threads. Relaxed order is enough for a plain count
// that no other data depends on.
std::atomic<std::uint64_t> parseCount{0};
} // namespace

std::uint64_t Expression::Parses()
{
    return parseCount.load(std::memory_order_relaxed);
}

Expression Expression::Parse(std::string_view text)
{
    parseCount.fetch_add(1, std::memory_order_relaxed);
    Expression e;
    e._text = std::string(text);
    // Reads the expression's own copy, not the caller's view, because the parser's tokens point
    // into the text it is given.
    Parser(e._text, e).Run();
    // A failed parse can leave nodes and names without a root. Emptying the lists makes an invalid
    // expression look the same wherever the parse stopped.
    if (!e._error.empty())
    {
        e._nodes.clear();
        e._names.clear();
        e._functions.clear();
        e._literals.clear();
        e._arguments.clear();
        e._root = -1;
    }
    return e;
}

void Parameters::Set(std::string_view name, Value value)
{
    for (size_t i = 0; i < _size; ++i)
        if (_entries[i].first == name)
        {
            _entries[i].second = value;
            return;
        }
    // Entries past _size are leftovers from before a Clear. Assigning into them reuses their
    // string storage; the vector grows only when none is left.
    if (_size < _entries.size())
    {
        _entries[_size].first.assign(name);
        _entries[_size].second = value;
    }
    else
        _entries.emplace_back(std::string(name), value);
    ++_size;
}

const Value* Parameters::Find(std::string_view name) const
{
    for (size_t i = 0; i < _size; ++i)
        if (_entries[i].first == name)
            return &_entries[i].second;
    return nullptr;
}

/// One evaluation: the expression, its bindings and hooks, and the first error met.
class EvaluationState
{
public:
    EvaluationState(const Expression& e, const Parameters& p, const Hooks* hooks) : _e(e), _p(p), _hooks(hooks) {}

    const Expression& expression() const { return _e; }

    // Evaluates one node by index. The index must lie within the node list, which Run ensures by
    // refusing invalid expressions first. An empty result means that `error` holds the reason.
    std::optional<Value> Eval(std::int32_t index)
    {
        const Node& n = _e.Nodes()[static_cast<size_t>(index)];
        switch (n.kind)
        {
        case Node::Kind::Name:
            return Parameter(_e.Names()[static_cast<size_t>(n.first)]);
        case Node::Kind::Literal:
            return _e.Literals()[static_cast<size_t>(n.first)];
        case Node::Kind::Unary:
            return Unary(n);
        case Node::Kind::Binary:
            return Binary(n);
        case Node::Kind::Call:
            return Call(n);
        }
        return std::nullopt;
    }

    /// Evaluates on its own, with a fresh error: what a hook gets when it evaluates an argument.
    Result EvalApart(std::int32_t index) const
    {
        // The separate state keeps a failed argument from marking the outer evaluation as failed:
        // the hook gets the message in its Result and may still set a value for the call.
        EvaluationState inner(_e, _p, _hooks);
        Result r;
        r.value = inner.Eval(index);
        if (!r.value)
            r.error = std::move(inner.error);
        return r;
    }

    std::string error;

private:
    std::optional<Value> Fail(std::string message)
    {
        if (error.empty())
            error = std::move(message);
        return std::nullopt;
    }

    // A bound value wins over the hook. Hook results are not remembered, so "a + a" with `a`
    // unbound asks the hook twice.
    std::optional<Value> Parameter(const std::string& name)
    {
        if (const Value* v = _p.Find(name))
            return *v;
        if (_hooks && _hooks->parameter)
        {
            ParameterArgs args;
            _hooks->parameter(name, args);
            if (args.result())
                return *args.result();
        }
        return Fail(fmt::format("the parameter '{}' has no value", name));
    }

    // Arguments are not evaluated here; the hook gets their range and evaluates those it wants.
    // Without a hook, or when the hook sets no result, the call fails as unknown.
    std::optional<Value> Call(const Node& n)
    {
        const std::string& name = _e.Functions()[static_cast<size_t>(n.first)];
        if (_hooks && _hooks->function)
        {
            FunctionArgs args(*this, n.second, n.count);
            _hooks->function(name, args);
            if (args.result())
                return *args.result();
        }
        return Fail(fmt::format("unknown function '{}'", name));
    }

    std::optional<Value> Unary(const Node& n)
    {
        auto operand = Eval(n.first);
        if (!operand)
            return std::nullopt;
        std::string message;
        auto value = ApplyUnary(n.op, *operand, message);
        return value ? value : Fail(std::move(message));
    }

    std::optional<Value> Binary(const Node& top)
    {
        // The left operands down the chain are binary nodes themselves (a && b && c): walk down to the first
        // operand that is not, then fold back up, so a long chain takes no stack.
        constexpr size_t inlineCount = 16;
        std::array<const Node*, inlineCount> few;
        std::vector<const Node*> many;
        size_t count = 0;
        const Node* n = &top;
        for (;;)
        {
            if (count < inlineCount)
                few[count] = n;
            else
            {
                // Runs once, at the 17th node: the 16 pointers gathered so far are copied over, so
                // `many` then holds the whole chain.
                if (many.empty())
                    many.assign(few.begin(), few.end());
                many.push_back(n);
            }
            ++count;
            const Node& left = _e.Nodes()[static_cast<size_t>(n->first)];
            if (left.kind != Node::Kind::Binary)
                break;
            n = &left;
        }
        auto chain = [&](size_t i) { return count <= inlineCount ? few[i] : many[i]; };
        // The chain runs from the top node down, so its last entry holds the leftmost operand. For
        // "a && b && c" it is [top, a && b]: a is evaluated here, then the loop applies b and
        // after it c. The loop ends early once a step yields no value.
        auto value = Eval(chain(count - 1)->first);
        for (size_t i = count; i-- > 0 && value;)
            value = Apply(*chain(i), std::move(*value));
        return value;
    }

    /// A binary node with its left operand already evaluated.
    std::optional<Value> Apply(const Node& n, Value left)
    {
        if (n.op == Operator::And || n.op == Operator::Or)
        {
            if (!left.IsBoolean())
                return Fail(NeedsBooleans(n.op, left));
            bool l = left.AsBoolean();
            // The right side is not evaluated here, so its errors do not show either: "false && x"
            // is false even when x has no value. A left side that is no boolean has already failed
            // above.
            if ((n.op == Operator::And && !l) || (n.op == Operator::Or && l))
                return Value(l);
            auto right = Eval(n.second);
            if (!right)
                return std::nullopt;
            if (!right->IsBoolean())
                return Fail(NeedsBooleans(n.op, *right));
            return Value(right->AsBoolean());
        }
        auto right = Eval(n.second);
        if (!right)
            return std::nullopt;
        std::string message;
        auto value = ApplyBinary(n.op, left, *right, message);
        return value ? value : Fail(std::move(message));
    }

    const Expression& _e;
    const Parameters& _p;
    const Hooks* _hooks;
};

// Does no range check of its own; callers compare the index with Count() first, since the next
// entries may belong to another call.
std::int32_t FunctionArgs::Argument(size_t index) const
{
    return _state.expression().Arguments()[static_cast<size_t>(_first) + index];
}

std::string FunctionArgs::Text(size_t index) const
{
    if (index >= Count())
        return {};
    return _state.expression().Print(Argument(index));
}

Result FunctionArgs::Evaluate(size_t index) const
{
    if (index >= Count())
        return {std::nullopt, fmt::format("there is no argument {}", index)};
    return _state.EvalApart(Argument(index));
}

namespace
{
// Shared by both Evaluate overloads; null hooks mean that unbound names and calls fail. An invalid
// expression returns its parse error before any node is touched.
Result Run(const Expression& e, const Parameters& parameters, const Hooks* hooks)
{
    if (!e.IsValid())
        return {std::nullopt, e.Error()};
    EvaluationState state(e, parameters, hooks);
    Result r;
    r.value = state.Eval(e.Root());
    if (!r.value)
        r.error = std::move(state.error);
    return r;
}
} // namespace

Result Expression::Evaluate(const Parameters& parameters) const
{
    return Run(*this, parameters, nullptr);
}

Result Expression::Evaluate(const Parameters& parameters, const Hooks& hooks) const
{
    return Run(*this, parameters, &hooks);
}

std::string Expression::Print(std::int32_t node) const
{
    // A negative index stands for the root. An invalid expression has root -1, so it fails the
    // next check and prints as empty text.
    if (node < 0)
        node = _root;
    if (node < 0 || static_cast<size_t>(node) >= _nodes.size())
        return {};
    const Node& n = _nodes[static_cast<size_t>(node)];
    switch (n.kind)
    {
    case Node::Kind::Name:
        return _names[static_cast<size_t>(n.first)];
    case Node::Kind::Literal:
        return _literals[static_cast<size_t>(n.first)].ToString();
    case Node::Kind::Unary:
        return fmt::format("{}{}", OperatorText(n.op), Print(n.first));
    case Node::Kind::Binary:
    {
        // Down the chain of left operands in a loop, as the evaluation does, then back up.
        std::vector<const Node*> chain{&n};
        while (_nodes[static_cast<size_t>(chain.back()->first)].kind == Node::Kind::Binary)
            chain.push_back(&_nodes[static_cast<size_t>(chain.back()->first)]);
        // All opening parentheses come first, one per chain node, and each step back up closes
        // one. For "a + b + c" this builds "((a", then " + b)", then " + c)".
        std::string out(chain.size(), '(');
        out += Print(chain.back()->first);
        for (size_t i = chain.size(); i-- > 0;)
            out += fmt::format(" {} {})", OperatorText(chain[i]->op), Print(chain[i]->second));
        return out;
    }
    case Node::Kind::Call:
    {
        std::string out = _functions[static_cast<size_t>(n.first)];
        out += '(';
        for (std::int32_t i = 0; i < n.count; ++i)
        {
            if (i > 0)
                out += ", ";
            // Goes through the argument list, because `second` of a call is an offset into that
            // list and not a node index.
            out += Print(_arguments[static_cast<size_t>(n.second + i)]);
        }
        out += ')';
        return out;
    }
    }
    return {};
}

} // namespace Engine::Expr
