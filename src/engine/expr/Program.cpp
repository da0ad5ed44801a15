#include "engine/expr/Program.h"

#include "engine/expr/Operations.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>

namespace Engine::Expr
{

class Program::Compiler
{
public:
    Compiler(const Expression& e, const Binding& binding, Program& out) : _e(e), _binding(binding), _out(out) {}

    /// Compiles node `index`; false when a call is refused. `flag` tells whether the node is a boolean the
    /// flag steps can compute.
    bool Node(std::int32_t index, bool& flag)
    {
        const Expr::Node& n = _e.Nodes()[static_cast<size_t>(index)];
        switch (n.kind)
        {
        case Node::Kind::Name:
            return Name(_e.Names()[static_cast<size_t>(n.first)], flag);
        case Node::Kind::Literal:
            flag = false;
            _out._literals.push_back(_e.Literals()[static_cast<size_t>(n.first)]);
            Push({Code::Literal, Operator::Not, static_cast<std::int32_t>(_out._literals.size() - 1)});
            return true;
        case Node::Kind::Unary:
        {
            if (!Node(n.first, flag))
                return false;
            Emit({Code::Unary, n.op});
            flag = flag && n.op == Operator::Not;
            Flag({FlagCode::Not});
            return true;
        }
        case Node::Kind::Binary:
            return Binary(n, flag);
        case Node::Kind::Call:
        {
            std::optional<std::int32_t> id = _binding.call ? _binding.call(_e, index) : std::nullopt;
            if (!id)
                return false;
            flag = false;
            Push({Code::Extern, Operator::Not, *id});
            return true;
        }
        }
        return false;
    }

private:
    bool Name(const std::string& name, bool& flag)
    {
        Operand operand = _binding.name ? _binding.name(name) : Operand{};
        flag = false;
        switch (operand.kind)
        {
        case Operand::Kind::Slot:
            Push({Code::Slot, Operator::Not, operand.index});
            flag = operand.type == Value::Type::Boolean;
            Flag({FlagCode::Load, operand.index});
            if (std::find(_out._slots.begin(), _out._slots.end(), operand.index) == _out._slots.end())
                _out._slots.push_back(operand.index);
            return true;
        case Operand::Kind::Extern:
            Push({Code::Extern, Operator::Not, operand.index});
            return true;
        case Operand::Kind::Unbound:
            _out._unbound.push_back(name);
            Push({Code::Unbound, Operator::Not, static_cast<std::int32_t>(_out._unbound.size() - 1)});
            return true;
        }
        return false;
    }

    bool Binary(const Expr::Node& n, bool& flag)
    {
        bool left = false, right = false;
        if (!Node(n.first, left))
            return false;
        if (n.op == Operator::And || n.op == Operator::Or)
        {
            size_t test = _out._steps.size();
            Emit({n.op == Operator::And ? Code::AndTest : Code::OrTest});
            --_height; // the test drops the left side when the right one is needed
            if (!Node(n.second, right))
                return false;
            Emit({Code::LogicEnd, n.op});
            _out._steps[test].a = static_cast<std::int32_t>(_out._steps.size());
            flag = left && right;
            Flag({n.op == Operator::And ? FlagCode::And : FlagCode::Or});
            return true;
        }
        if (!Node(n.second, right))
            return false;
        // Two slots and their operation make one step. The first of them may be where a jump lands; it lands on
        // the fused step, which stands at its place. The second cannot be: a jump lands after a LogicEnd.
        const size_t count = _out._steps.size();
        if (count >= 2 && _out._steps[count - 2].code == Code::Slot && _out._steps[count - 1].code == Code::Slot)
        {
            const std::int32_t first = _out._steps[count - 2].a, second = _out._steps[count - 1].a;
            _out._steps.resize(count - 2);
            Emit({Code::SlotsBinary, n.op, first, second});
        }
        else
            Emit({Code::Binary, n.op});
        --_height;
        bool comparison = n.op == Operator::Equal || n.op == Operator::NotEqual;
        flag = left && right && comparison;
        Flag({n.op == Operator::Equal ? FlagCode::Equal : FlagCode::NotEqual});
        return true;
    }

    void Emit(Step s) { _out._steps.push_back(s); }
    void Push(Step s)
    {
        Emit(s);
        _out._depth = std::max(_out._depth, static_cast<size_t>(++_height));
    }
    /// A flag step; only kept while every node so far is a flag.
    void Flag(FlagStep s) { _out._flags.push_back(s); }

    const Expression& _e;
    const Binding& _binding;
    Program& _out;
    int _height = 0;
};

std::optional<Program> Program::Compile(const Expression& expression, const Binding& binding)
{
    if (!expression.IsValid())
        return std::nullopt;
    Program p;
    Compiler compiler(expression, binding, p);
    bool flag = false;
    if (!compiler.Node(expression.Root(), flag))
        return std::nullopt;
    p._boolean = flag && p._depth <= LocalStackSize;
    if (!p._boolean)
        p._flags.clear();
    p._steps.shrink_to_fit();
    p._flags.shrink_to_fit();
    return p;
}

namespace
{

/// Calls `use` with the part of the value its type uses, read alone. Values on the stack and in the slots were
/// written a moment before, by their type's part only; reading the whole record at once would wait for those
/// writes to reach the cache.
template <typename Use> decltype(auto) WithPart(const Value& v, Use&& use)
{
    switch (v.GetType())
    {
    case Value::Type::Integer:
        return use(v.AsInteger());
    case Value::Type::Float:
        return use(v.AsFloat());
    case Value::Type::Vector3:
        return use(v.AsVector3());
    case Value::Type::Boolean:
        break;
    }
    return use(v.AsBoolean());
}

/// A copy made from the value's own part.
Value Fresh(const Value& v)
{
    return WithPart(v, [](auto part) { return Value(part); });
}

/// The result holding a fresh copy of `v`, made in place: copying a temporary would read back at once the bytes
/// just written into it, by parts, and wait as long.
Result FreshResult(const Value& v)
{
    Result r;
    WithPart(v, [&r](auto part) { r.value.emplace(part); });
    return r;
}

} // namespace

Result Program::Evaluate(std::span<const Value> slots, const Externs* externs) const
{
    // The stack's cells are left unconstructed until a value is pushed: values are trivially destructible, and
    // each cell is written before it is read.
    union Cell
    {
        Value v;
        Cell() {}
    };
    static_assert(std::is_trivially_destructible_v<Value> && std::is_trivially_copyable_v<Value>);
    Cell local[LocalStackSize];
    std::unique_ptr<Cell[]> own;
    Cell* stack = local;
    if (_depth > LocalStackSize)
    {
        own.reset(new Cell[_depth]);
        stack = own.get();
    }
    size_t top = 0;
    std::string error;
    auto fail = [&](std::string message) { return Result{std::nullopt, std::move(message)}; };
    const size_t count = _steps.size();
    for (size_t i = 0; i < count; ++i)
    {
        const Step& s = _steps[i];
        switch (s.code)
        {
        case Code::Slot:
            new (&stack[top++].v) Value(Fresh(slots[static_cast<size_t>(s.a)]));
            break;
        case Code::Literal:
            new (&stack[top++].v) Value(_literals[static_cast<size_t>(s.a)]);
            break;
        case Code::Extern:
        {
            std::optional<Value> v = externs ? (*externs)(s.a, error) : std::optional<Value>{};
            if (!v)
                return fail(externs ? std::move(error) : std::string("the program's externs are missing"));
            new (&stack[top++].v) Value(*v);
            break;
        }
        case Code::Unbound:
            return fail(fmt::format("the parameter '{}' has no value", _unbound[static_cast<size_t>(s.a)]));
        case Code::Unary:
        {
            std::optional<Value> v = ApplyUnary(s.op, stack[top - 1].v, error);
            if (!v)
                return fail(std::move(error));
            stack[top - 1].v = *v;
            break;
        }
        case Code::Binary:
        {
            if (ApplyBinaryFast(s.op, stack[top - 2].v, stack[top - 1].v, stack[top - 2].v))
            {
                --top;
                break;
            }
            std::optional<Value> v = ApplyBinary(s.op, stack[top - 2].v, stack[top - 1].v, error);
            if (!v)
                return fail(std::move(error));
            --top;
            stack[top - 1].v = *v;
            break;
        }
        case Code::SlotsBinary:
        {
            const Value& left = slots[static_cast<size_t>(s.a)];
            const Value& right = slots[static_cast<size_t>(s.b)];
            new (&stack[top].v) Value();
            if (!ApplyBinaryFast(s.op, left, right, stack[top].v))
            {
                std::optional<Value> v = ApplyBinary(s.op, Fresh(left), Fresh(right), error);
                if (!v)
                    return fail(std::move(error));
                stack[top].v = *v;
            }
            ++top;
            break;
        }
        case Code::AndTest:
        case Code::OrTest:
        {
            const Value& left = stack[top - 1].v;
            Operator op = s.code == Code::AndTest ? Operator::And : Operator::Or;
            if (!left.IsBoolean())
                return fail(NeedsBooleans(op, left));
            if (left.AsBoolean() == (op == Operator::Or))
                i = static_cast<size_t>(s.a) - 1; // the loop's increment lands on step `a`
            else
                --top;
            break;
        }
        case Code::LogicEnd:
            if (!stack[top - 1].v.IsBoolean())
                return fail(NeedsBooleans(s.op, stack[top - 1].v));
            break;
        }
    }
    return FreshResult(stack[0].v);
}

} // namespace Engine::Expr
