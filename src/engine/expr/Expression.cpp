#include "engine/expr/Expression.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace Engine::Expr
{
namespace
{

/// Deepest nesting accepted; keeps parsing and evaluation far from the stack's end on hostile input.
constexpr int MaxDepth = 200;

struct BinaryRule
{
    std::string_view text;
    Operator op;
    int precedence; // higher binds tighter
};

constexpr std::array BinaryRules = {
    BinaryRule{"||", Operator::Or, 1},
    BinaryRule{"&&", Operator::And, 2},
    BinaryRule{"==", Operator::Equal, 3},
    BinaryRule{"!=", Operator::NotEqual, 3},
};

struct UnaryRule
{
    std::string_view text;
    Operator op;
};

constexpr std::array UnaryRules = {
    UnaryRule{"!", Operator::Not},
};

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

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// A word that reads as a number: digits, optionally an exponent ("12", "2e5").
bool LooksLikeNumber(std::string_view word)
{
    size_t i = 0;
    while (i < word.size() && IsDigit(word[i]))
        ++i;
    if (i == 0)
        return false;
    if (i == word.size())
        return true;
    if (word[i] != 'e' && word[i] != 'E')
        return false;
    size_t exponent = ++i;
    while (i < word.size() && IsDigit(word[i]))
        ++i;
    return i == word.size() && i > exponent;
}

struct Token
{
    enum class Kind
    {
        Name,
        Operator,
        Open,
        Close,
        End,
        Invalid,
    };
    Kind kind = Kind::End;
    std::string_view text;
    size_t column = 0; // 1-based
};

} // namespace

/// Recursive descent by precedence over the operator tables above.
class Parser
{
public:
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
        _token = {Token::Kind::End, {}, _pos + 1};
        if (_pos >= _text.size())
            return;
        char c = _text[_pos];
        if (IsWordChar(c))
        {
            size_t end = _pos;
            while (end < _text.size() && IsWordChar(_text[end]))
                ++end;
            _token = {Token::Kind::Name, _text.substr(_pos, end - _pos), _pos + 1};
            _pos = end;
            return;
        }
        if (c == '(' || c == ')')
        {
            _token = {c == '(' ? Token::Kind::Open : Token::Kind::Close, _text.substr(_pos, 1), _pos + 1};
            ++_pos;
            return;
        }
        // Longest operator text first, so "!=" is not read as "!".
        std::string_view rest = _text.substr(_pos);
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
        _token = {Token::Kind::Invalid, rest.substr(0, 1), _pos + 1};
    }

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
            if (LooksLikeNumber(_token.text))
                return Fail(fmt::format("numbers are not supported: '{}' at column {}", _token.text, _token.column));
            return Fail(fmt::format("unexpected name '{}' at column {}", _token.text, _token.column));
        default:
            return Fail(fmt::format("unexpected '{}' at column {}", _token.text, _token.column));
        }
    }

    std::int32_t Add(Node node, int depth)
    {
        if (depth > MaxDepth)
            return Fail(fmt::format("the expression is nested more than {} levels deep", MaxDepth));
        _out._nodes.push_back(node);
        _depths.push_back(depth);
        return static_cast<std::int32_t>(_out._nodes.size() - 1);
    }

    int DepthOf(std::int32_t node) const { return _depths[static_cast<size_t>(node)]; }

    std::int32_t ParseBinary(int minPrecedence)
    {
        std::int32_t left = ParseUnary();
        while (left >= 0 && _token.kind == Token::Kind::Operator)
        {
            const BinaryRule* rule = nullptr;
            for (const BinaryRule& r : BinaryRules)
                if (r.text == _token.text)
                    rule = &r;
            if (!rule || rule->precedence < minPrecedence)
                break;
            Advance();
            std::int32_t right = ParseBinary(rule->precedence + 1);
            if (right < 0)
                return -1;
            int d = std::max(DepthOf(left), DepthOf(right)) + 1;
            left = Add({Node::Kind::Binary, rule->op, left, right}, d);
        }
        return left;
    }

    std::int32_t ParseUnary()
    {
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

    std::int32_t ParsePrimary()
    {
        if (_token.kind == Token::Kind::Name && !LooksLikeNumber(_token.text))
        {
            auto& names = _out._names;
            auto it = std::find(names.begin(), names.end(), _token.text);
            auto index = static_cast<std::int32_t>(it - names.begin());
            if (it == names.end())
                names.emplace_back(_token.text);
            Advance();
            return Add({Node::Kind::Name, Operator::Not, index, -1}, 1);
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

Expression Expression::Parse(std::string_view text)
{
    Expression e;
    e._text = std::string(text);
    Parser(e._text, e).Run();
    if (!e._error.empty())
    {
        e._nodes.clear();
        e._names.clear();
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

namespace
{

class Evaluator
{
public:
    Evaluator(const Expression& e, const Parameters& p) : _e(e), _p(p) {}

    std::optional<Value> Eval(std::int32_t index)
    {
        const Node& n = _e.Nodes()[static_cast<size_t>(index)];
        switch (n.kind)
        {
        case Node::Kind::Name:
        {
            const std::string& name = _e.Names()[static_cast<size_t>(n.first)];
            if (const Value* v = _p.Find(name))
                return *v;
            return Fail(fmt::format("the parameter '{}' has no value", name));
        }
        case Node::Kind::Unary:
        {
            auto operand = Eval(n.first);
            if (!operand)
                return std::nullopt;
            if (!operand->IsBoolean())
                return Fail(fmt::format("'{}' needs a boolean, got {}", OperatorText(n.op), operand->ToString()));
            return Value(!operand->AsBoolean());
        }
        case Node::Kind::Binary:
            return Binary(n);
        }
        return std::nullopt;
    }

    std::string error;

private:
    std::optional<Value> Fail(std::string message)
    {
        if (error.empty())
            error = std::move(message);
        return std::nullopt;
    }

    std::optional<Value> Binary(const Node& n)
    {
        auto left = Eval(n.first);
        if (!left)
            return std::nullopt;
        if (n.op == Operator::And || n.op == Operator::Or)
        {
            if (!left->IsBoolean())
                return NeedsBooleans(n.op, *left);
            bool l = left->AsBoolean();
            if ((n.op == Operator::And && !l) || (n.op == Operator::Or && l))
                return Value(l);
            auto right = Eval(n.second);
            if (!right)
                return std::nullopt;
            if (!right->IsBoolean())
                return NeedsBooleans(n.op, *right);
            return Value(right->AsBoolean());
        }
        auto right = Eval(n.second);
        if (!right)
            return std::nullopt;
        auto equal = Equal(*left, *right);
        if (!equal)
            return Fail(
                fmt::format("'{}' cannot compare {} with {}", OperatorText(n.op), left->ToString(), right->ToString()));
        return Value(n.op == Operator::Equal ? *equal : !*equal);
    }

    std::optional<Value> NeedsBooleans(Operator op, const Value& got)
    {
        return Fail(fmt::format("'{}' needs booleans, got {}", OperatorText(op), got.ToString()));
    }

    static std::optional<bool> Equal(const Value& a, const Value& b)
    {
        if (a.IsNumber() && b.IsNumber())
        {
            if (a.GetType() == Value::Type::Integer && b.GetType() == Value::Type::Integer)
                return a.AsInteger() == b.AsInteger();
            return a.AsNumber() == b.AsNumber();
        }
        if (a.GetType() != b.GetType())
            return std::nullopt;
        return a == b;
    }

    const Expression& _e;
    const Parameters& _p;
};

} // namespace

Result Expression::Evaluate(const Parameters& parameters) const
{
    Result r;
    if (!IsValid())
    {
        r.error = _error;
        return r;
    }
    Evaluator ev(*this, parameters);
    r.value = ev.Eval(_root);
    if (!r.value)
        r.error = std::move(ev.error);
    return r;
}

std::string Expression::Print(std::int32_t node) const
{
    if (node < 0)
        node = _root;
    if (node < 0 || static_cast<size_t>(node) >= _nodes.size())
        return {};
    const Node& n = _nodes[static_cast<size_t>(node)];
    switch (n.kind)
    {
    case Node::Kind::Name:
        return _names[static_cast<size_t>(n.first)];
    case Node::Kind::Unary:
        return fmt::format("{}{}", OperatorText(n.op), Print(n.first));
    case Node::Kind::Binary:
        return fmt::format("({} {} {})", Print(n.first), OperatorText(n.op), Print(n.second));
    }
    return {};
}

} // namespace Engine::Expr
