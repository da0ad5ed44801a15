#include "values/GameObjectOperation.h"

#include "base/Priorities.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace Oskelle
{

using Engine::Log;
using Engine::Vector3;
using Engine::Expr::Value;

namespace
{

// The text patterns of formulas, matched by hand (with the leftmost-first results of the regular expressions
// they stand for, given beside each) so that long texts cost no recursion and no allocation.

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

/// One input reference: `\[(\d+)\](?:\.(\w+))?`.
struct Reference
{
    size_t begin = 0, end = 0;
    std::string_view index;
    std::string_view member; // empty when absent
};

/// The first reference at or after `from`.
std::optional<Reference> NextReference(std::string_view s, size_t from)
{
    for (size_t open = s.find('[', from); open != std::string_view::npos; open = s.find('[', open + 1))
    {
        size_t i = open + 1;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        if (i == open + 1 || i >= s.size() || s[i] != ']')
            continue;
        Reference r{open, i + 1, s.substr(open + 1, i - open - 1), {}};
        if (r.end + 1 < s.size() && s[r.end] == '.' && IsWordChar(s[r.end + 1]))
        {
            size_t m = r.end + 1;
            while (m < s.size() && IsWordChar(s[m]))
                ++m;
            r.member = s.substr(r.end + 1, m - r.end - 1);
            r.end = m;
        }
        return r;
    }
    return std::nullopt;
}

/// The three parts of `vector3\(([^,]+),\s*([^,]+),\s*([^,]+)\)`, untrimmed.
std::optional<std::array<std::string_view, 3>> MatchVectorText(std::string_view s)
{
    constexpr std::string_view head = "vector3(";
    auto spacesFrom = [&](size_t i)
    {
        while (i < s.size() && IsSpace(s[i]))
            ++i;
        return i;
    };
    for (size_t p = s.find(head); p != std::string_view::npos; p = s.find(head, p + 1))
    {
        // First part: everything up to the next comma, at least one character.
        size_t start1 = p + head.size();
        size_t comma1 = s.find(',', start1);
        if (comma1 == std::string_view::npos)
            return std::nullopt; // no later "vector3(" has a comma after it either
        if (comma1 == start1)
            continue;
        // Second part: after the blanks, up to the next comma; when the blanks run into that comma, the part
        // is their last blank.
        size_t afterBlanks = spacesFrom(comma1 + 1);
        size_t comma2 = s.find(',', afterBlanks);
        if (comma2 == std::string_view::npos)
            return std::nullopt;
        size_t start2 = afterBlanks;
        if (comma2 == start2)
        {
            if (start2 == comma1 + 1)
                continue;
            --start2;
        }
        // Third part: after the blanks, the longest run without a comma that a ")" follows.
        size_t start3 = spacesFrom(comma2 + 1);
        size_t runEnd = std::min(s.find(',', start3), s.size());
        size_t close = std::string_view::npos;
        for (size_t q = runEnd; q-- > start3 + 1;)
            if (s[q] == ')')
            {
                close = q;
                break;
            }
        if (close == std::string_view::npos)
        {
            // Only a blank given back to the part can stand before a ")" right after the blanks.
            if (start3 < s.size() && s[start3] == ')' && start3 > comma2 + 1)
                close = start3--;
            else
                continue;
        }
        return std::array<std::string_view, 3>{s.substr(start1, comma1 - start1), s.substr(start2, comma2 - start2),
                                               s.substr(start3, close - start3)};
    }
    return std::nullopt;
}

/// `vector3\(.+\)` found anywhere ("." is any character but a line feed).
bool LooksLikeVectorText(std::string_view s)
{
    constexpr std::string_view head = "vector3(";
    for (size_t p = s.find(head); p != std::string_view::npos; p = s.find(head, p + 1))
    {
        size_t lineEnd = std::min(s.find('\n', p), s.size());
        size_t close = s.rfind(')', lineEnd == 0 ? 0 : lineEnd - 1);
        if (close != std::string_view::npos && close >= p + head.size() + 1 && close < lineEnd)
            return true;
    }
    return false;
}

/// The name and value text of `(\w+)\s*=\s*(.+)`.
std::optional<std::pair<std::string_view, std::string_view>> MatchAssignment(std::string_view s)
{
    for (size_t p = 0; p < s.size(); ++p)
    {
        if (!IsWordChar(s[p]) || (p > 0 && IsWordChar(s[p - 1])))
            continue; // a match starting inside a word fails where the word's own start failed
        size_t nameEnd = p;
        while (nameEnd < s.size() && IsWordChar(s[nameEnd]))
            ++nameEnd;
        size_t i = nameEnd;
        while (i < s.size() && IsSpace(s[i]))
            ++i;
        if (i >= s.size() || s[i] != '=')
            continue;
        size_t valueStart = i + 1;
        size_t blanksEnd = valueStart;
        while (blanksEnd < s.size() && IsSpace(s[blanksEnd]))
            ++blanksEnd;
        // The value takes at least one character other than a line feed, giving blanks back when needed.
        size_t start = blanksEnd;
        while (start > valueStart && (start >= s.size() || s[start] == '\n'))
            --start;
        if (start >= s.size() || s[start] == '\n')
            continue;
        size_t end = std::min(s.find('\n', start), s.size());
        return std::pair{s.substr(p, nameEnd - p), s.substr(start, end - start)};
    }
    return std::nullopt;
}

/// A decimal number with an optional sign, fraction and exponent, as a 32-bit float; the reason otherwise.
std::optional<float> ReadFloat(std::string_view text, std::string* error)
{
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    if (ec == std::errc() && end == t.data() + t.size() && !t.empty())
        return value;
    if (error)
        *error = ec == std::errc::result_out_of_range ? fmt::format("'{}' is out of range", Trim(text))
                                                      : fmt::format("'{}' is not a number", Trim(text));
    return std::nullopt;
}

std::optional<bool> ReadBoolean(std::string_view text)
{
    std::string_view t = Trim(text);
    auto equalsIgnoringCase = [&](std::string_view word)
    {
        if (t.size() != word.size())
            return false;
        for (size_t i = 0; i < t.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(t[i])) != word[i])
                return false;
        return true;
    };
    if (equalsIgnoringCase("true"))
        return true;
    if (equalsIgnoringCase("false"))
        return false;
    return std::nullopt;
}

/// Decimal text that reads back to the same 32-bit float.
std::string FloatText(float f)
{
    return fmt::format("{}", f);
}

/// A Float input as a literal of a formula: FloatText, with ".0" after a whole number, since the evaluator reads
/// digits alone as a 64-bit integer, whose arithmetic differs (4000000000 * 4000000000 wraps).
std::string FloatLiteral(float f)
{
    std::string text = FloatText(f);
    if (std::isfinite(f) && text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

/// Vector texts are read by the vector functions as 32-bit floats, never by the evaluator.
std::string VectorText(Vector3 v)
{
    return fmt::format("vector3({}, {}, {})", FloatText(v.x), FloatText(v.y), FloatText(v.z));
}

/// The functions the formula hook provides, with what a wrong number of arguments logs and gives.
struct VectorFunction
{
    enum class Kind
    {
        Length,
        Add,
        Sub,
        Cross,
    };
    std::string_view name;
    Kind kind;
    size_t arguments;
    const char* wrongCount;
    Value (*wrongCountResult)();
};

constexpr VectorFunction VectorFunctions[] = {
    {"length", VectorFunction::Kind::Length, 1, "Length function requires exactly one parameter.",
     [] { return Value(0); }},
    {"add", VectorFunction::Kind::Add, 2, "Add function requires exactly two parameters.",
     [] { return Value(Vector3::Zero()); }},
    {"sub", VectorFunction::Kind::Sub, 2, "Sub function requires exactly two parameters.",
     [] { return Value(Vector3::Zero()); }},
    {"cross", VectorFunction::Kind::Cross, 2, "Cross function requires exactly two parameters.",
     [] { return Value(Vector3::Zero()); }},
};

const VectorFunction* FindVectorFunction(std::string_view name)
{
    for (const VectorFunction& f : VectorFunctions)
        if (f.name == name)
            return &f;
    return nullptr;
}

/// A Float input's value as the evaluator reads it from FloatLiteral's text: the double nearest to that
/// decimal, which is not the float widened (0.1f is 0.100000001490116... but its text "0.1" reads as 0.1).
double FloatAsRead(float f)
{
    std::string text = FloatLiteral(f);
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

/// Whether the subtree at `node` holds a call or a name that starts with `mark`.
bool ContainsCallOrReference(const Engine::Expr::Expression& e, std::int32_t node, std::string_view mark)
{
    const Engine::Expr::Node& n = e.Nodes()[static_cast<size_t>(node)];
    switch (n.kind)
    {
    case Engine::Expr::Node::Kind::Name:
        return e.Names()[static_cast<size_t>(n.first)].starts_with(mark);
    case Engine::Expr::Node::Kind::Literal:
        return false;
    case Engine::Expr::Node::Kind::Unary:
        return ContainsCallOrReference(e, n.first, mark);
    case Engine::Expr::Node::Kind::Binary:
        return ContainsCallOrReference(e, n.first, mark) || ContainsCallOrReference(e, n.second, mark);
    case Engine::Expr::Node::Kind::Call:
        return true;
    }
    return true;
}

/// Whether the vector functions read this component back from its text exactly: zero, or a normal number (a
/// subnormal may not read back as a float).
bool ReadsBack(float f)
{
    int c = std::fpclassify(f);
    return c == FP_ZERO || c == FP_NORMAL;
}

/// Nearest integer, ties to the even one (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double d)
{
    double down = std::floor(d);
    double rest = d - down;
    if (rest > 0.5)
        return down + 1;
    if (rest < 0.5)
        return down;
    return std::fmod(down, 2) == 0 ? down : down + 1;
}

std::optional<bool> ToBoolean(const Value& v, std::string& error)
{
    if (v.IsBoolean())
        return v.AsBoolean();
    if (v.IsNumber())
        return v.AsNumber() != 0;
    error = fmt::format("{} cannot be converted to a boolean", v.ToString());
    return std::nullopt;
}

std::optional<double> ToDouble(const Value& v, std::string& error)
{
    if (v.IsBoolean())
        return v.AsBoolean() ? 1.0 : 0.0;
    if (v.IsNumber())
        return v.AsNumber();
    error = fmt::format("{} cannot be converted to a number", v.ToString());
    return std::nullopt;
}

std::optional<std::int32_t> ToInt32(const Value& v, std::string& error)
{
    if (v.GetType() == Value::Type::Integer)
    {
        std::int64_t i = v.AsInteger();
        if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(i);
    }
    else if (auto d = ToDouble(v, error))
    {
        double r = RoundHalfEven(*d);
        if (r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(r);
    }
    else
        return std::nullopt;
    error = fmt::format("{} is out of the range of a 32-bit integer", v.ToString());
    return std::nullopt;
}

} // namespace

void GameObjectOperation::Bind(Engine::TypeBuilder<GameObjectOperation>& t)
{
    t.Field("formula", &GameObjectOperation::formula)
        .Field("computePerFrame", &GameObjectOperation::computePerFrame)
        .Field("result", &GameObjectOperation::result)
        .Field("valueList", &GameObjectOperation::valueList)
        .Field("initVariableList", &GameObjectOperation::initVariableList)
        .Method("Compute", &GameObjectOperation::Compute)
        .Method<std::string>("Compute", &GameObjectOperation::Compute)
        .Priority(Priorities::GameObjectOperation);
}

ENGINE_REGISTER_TYPE(GameObjectOperation);

void GameObjectOperation::Awake()
{
    InitializeDefaultVariables();
    _isInitialized = true;
    Compute();
}

void GameObjectOperation::InitializeDefaultVariables()
{
    for (const std::string& assignment : initVariableList)
        Compute(assignment);
}

void GameObjectOperation::OnEnable()
{
    Engine::Ref<GameObjectOperation> self(this);
    for (const auto& input : valueList)
        if (GameObjectValue* v = input.Get())
            v->delegateOnNumberChanged.Add(this,
                                           [self](GameObjectValue* changed)
                                           {
                                               if (GameObjectOperation* op = self.Get())
                                                   op->OnNumberChanged(changed);
                                           });
}

void GameObjectOperation::OnDisable()
{
    for (const auto& input : valueList)
        if (GameObjectValue* v = input.Get())
            v->delegateOnNumberChanged.Remove(this);
}

void GameObjectOperation::LateUpdate()
{
    if (computePerFrame)
        Compute();
}

void GameObjectOperation::OnNumberChanged(GameObjectValue*)
{
    Compute();
}

void GameObjectOperation::Compute()
{
    if (!_isInitialized || formula.empty())
        return;
    if (_computing)
    {
        Log::Warning("{}: the formula \"{}\" was asked to compute again while computing (its result feeds back "
                     "into its inputs); the inner computation is skipped",
                     gameObject().Path(), formula);
        return;
    }
    _computing = true;
    Engine::Ref<GameObjectOperation> self(this);

    Engine::Expr::Result outcome = Evaluate();

    std::string error;
    GameObjectValue* target = result.Get();
    if (!outcome)
        error = outcome.error;
    else if (!target)
        error = "the operation has no result value";
    else
    {
        const Value& v = *outcome.value;
        switch (target->type)
        {
        case GameObjectValue::Type::Boolean:
            if (auto b = ToBoolean(v, error))
                target->AssignBoolean(*b);
            break;
        case GameObjectValue::Type::Float:
            if (auto d = ToDouble(v, error))
                target->AssignFloat(static_cast<float>(*d));
            break;
        case GameObjectValue::Type::Integer:
            if (auto i = ToInt32(v, error))
                target->AssignInteger(*i);
            break;
        case GameObjectValue::Type::Vector3:
            if (v.GetType() == Value::Type::Vector3)
                target->AssignVector3(v.AsVector3());
            else
                Log::Error("Result is not of type Vector3.");
            break;
        default:
            Log::Error("Unsupported result type: {}", GameObjectValue::TypeName(target->type));
            break;
        }
    }
    if (!error.empty())
        Log::Error("Error evaluating formula: " + error);
    // The assignment may have destroyed this component at once.
    if (GameObjectOperation* op = self.Get())
        op->_computing = false;
}

/// The formula as a program. Input references become slots in their order (a Vector3 reference reads its
/// input directly where a vector function takes it, and fails as the text "vector3(...)" fails anywhere else);
/// set variables become the slots after them; unset variables, the vector functions and every other function
/// become externs that log and answer as the hooks do.
struct GameObjectOperation::Compiled
{
    /// What the program was made for; it stands for the formula while these stay as they are.
    std::string formula;
    std::vector<Engine::Ref<GameObjectValue>> inputs;
    std::uint64_t variableNames = 0;

    enum class Kind : std::uint8_t
    {
        Boolean,
        Float,
        Integer,
        Integer2,
        Vector,
    };
    struct Reference
    {
        size_t input = 0;
        Kind kind = Kind::Integer;
        /// Written without a member: the input's type chose the kind and must stay as it was.
        std::optional<GameObjectValue::Type> type;
    };
    struct Call
    {
        enum class What : std::uint8_t
        {
            Function,        // a vector function with the right number of arguments
            WrongCount,      // a vector function with another number of arguments
            Unknown,         // any other function, and a vector text where it is evaluated
            MissingVariable, // a name no variable has
        };
        What what = What::Unknown;
        const VectorFunction* function = nullptr;
        std::string name;
        /// Per argument, the reference it reads, or -1 for one that is not a vector text (the zero vector).
        std::array<std::int32_t, 2> sources{-1, -1};
    };

    std::vector<Reference> references;
    /// None when the formula must go through its text.
    std::optional<Engine::Expr::Program> program;
    std::vector<const Value*> variables;
    std::vector<Call> calls;
    /// Slot values, and the inputs of the references, filled before each evaluation; reused.
    std::vector<Value> slots;
    std::vector<const GameObjectValue*> inputValues;
};

namespace
{
bool useCompiled = true;

/// Whether two texts are the same, compared eight bytes at a time in place: a formula is checked against the
/// one it was compiled from before every computation, and a call out to compare a few bytes costs more than the
/// comparison.
bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8)
    {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y)
            return false;
    }
    for (; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
} // namespace

void GameObjectOperation::UseCompiledFormulasForTests(bool on)
{
    useCompiled = on;
}

// Inlined into Compute, as FillSlots into it: on a short formula the calls cost a tenth of a computation.
[[gnu::always_inline]] inline Engine::Expr::Result GameObjectOperation::Evaluate()
{
    if (!_compiled || !SameText(_compiledFormula, formula) || _compiled->inputs != valueList ||
        _compiled->variableNames != _variableNames)
    {
        _compiled = Compile();
        _compiledFormula = formula;
    }
    Fill fill = _compiled->program ? FillSlots(*_compiled) : Fill::Text;
    if (fill == Fill::Stale)
    {
        _compiled = Compile();
        fill = _compiled->program ? FillSlots(*_compiled) : Fill::Text;
    }
    if (useCompiled && fill == Fill::Done)
    {
        Compiled& c = *_compiled;
        if (Log::IsEnabled(Log::Level::Info))
            Log::Info("Evaluating formula: " + ReplaceIndicesWithValues(formula));
        if (c.calls.empty())
            return c.program->Evaluate(c.slots);
        Engine::Expr::Program::Externs externs = [&](std::int32_t id, std::string& error)
        { return CallExtern(c, id, error); };
        return c.program->Evaluate(c.slots, &externs);
    }
    std::string text = ReplaceIndicesWithValues(formula);
    Log::Info("Evaluating formula: " + text);
    if (!_lastParsed || text != _lastText)
    {
        _lastParsed = std::make_shared<const Engine::Expr::Expression>(Engine::Expr::Expression::Parse(text));
        _lastText = std::move(text);
    }
    Engine::Expr::Hooks hooks;
    hooks.function = [this](std::string_view name, Engine::Expr::FunctionArgs& args) { EvaluateFunction(name, args); };
    hooks.parameter = [this](std::string_view name, Engine::Expr::ParameterArgs& args)
    { EvaluateParameter(name, args); };
    return _lastParsed->Evaluate({}, hooks);
}

std::shared_ptr<GameObjectOperation::Compiled> GameObjectOperation::Compile() const
{
    using Engine::Expr::Program;
    auto c = std::make_shared<Compiled>();
    c->formula = formula;
    c->inputs = valueList;
    c->variableNames = _variableNames;

    // Each reference becomes a name of its own, set apart by blanks so that it cannot run into the text
    // around it; a formula whose reference would have merged with its neighbours does not parse this way and
    // goes through its text.
    constexpr std::string_view mark = "__oskelle_input";
    if (formula.find(mark) != std::string::npos)
        return c;
    std::string shape;
    size_t last = 0;
    for (auto r = NextReference(formula, 0); r; r = NextReference(formula, r->end))
    {
        shape.append(formula, last, r->begin - last);
        last = r->end;
        std::int32_t index = -1;
        auto [end, ec] = std::from_chars(r->index.data(), r->index.data() + r->index.size(), index);
        if (ec != std::errc() || index < 0 || static_cast<size_t>(index) >= valueList.size())
            return c;
        const GameObjectValue* input = valueList[static_cast<size_t>(index)].Get();
        if (!input)
            return c;
        Compiled::Reference ref{static_cast<size_t>(index)};
        std::string_view m = r->member;
        if (m.empty())
        {
            ref.type = input->type;
            switch (input->type)
            {
            case GameObjectValue::Type::Boolean:
                ref.kind = Compiled::Kind::Boolean;
                break;
            case GameObjectValue::Type::Float:
                ref.kind = Compiled::Kind::Float;
                break;
            case GameObjectValue::Type::Integer:
                ref.kind = Compiled::Kind::Integer;
                break;
            case GameObjectValue::Type::Vector3:
                ref.kind = Compiled::Kind::Vector;
                break;
            default:
                return c;
            }
        }
        else if (m == "boolVar")
            ref.kind = Compiled::Kind::Boolean;
        else if (m == "floatVar")
            ref.kind = Compiled::Kind::Float;
        else if (m == "IntVar")
            ref.kind = Compiled::Kind::Integer;
        else if (m == "vector3Var")
            ref.kind = Compiled::Kind::Vector;
        else if (m == "IntVar2")
            ref.kind = Compiled::Kind::Integer2;
        else
            return c;
        shape += fmt::format(" {}{} ", mark, c->references.size());
        c->references.push_back(ref);
    }
    shape.append(formula, last, std::string::npos);
    const Engine::Expr::Expression parsed = Engine::Expr::Expression::Parse(shape);
    if (!parsed.IsValid())
        return c;

    auto referenceOf = [&](std::string_view name) -> std::int32_t
    {
        if (!name.starts_with(mark))
            return -1;
        std::int32_t k = -1;
        std::from_chars(name.data() + mark.size(), name.data() + name.size(), k);
        return k;
    };
    auto addCall = [&](Compiled::Call call)
    {
        c->calls.push_back(std::move(call));
        return static_cast<std::int32_t>(c->calls.size() - 1);
    };
    std::vector<std::pair<std::string, std::int32_t>> variableSlots;
    Program::Binding binding;
    binding.name = [&](std::string_view name)
    {
        if (std::int32_t k = referenceOf(name); k >= 0)
        {
            const Compiled::Reference& ref = c->references[static_cast<size_t>(k)];
            switch (ref.kind)
            {
            case Compiled::Kind::Boolean:
                return Program::Operand{Program::Operand::Kind::Slot, k, Value::Type::Boolean};
            case Compiled::Kind::Float:
                return Program::Operand{Program::Operand::Kind::Slot, k, Value::Type::Float};
            case Compiled::Kind::Integer:
            case Compiled::Kind::Integer2:
                return Program::Operand{Program::Operand::Kind::Slot, k, Value::Type::Integer};
            case Compiled::Kind::Vector:
                // Its text is a call of vector3, which the function hook does not know.
                return Program::Operand{Program::Operand::Kind::Extern,
                                        addCall({.what = Compiled::Call::What::Unknown, .name = "vector3"})};
            }
        }
        for (const auto& [n, slot] : variableSlots)
            if (n == name)
                return Program::Operand{Program::Operand::Kind::Slot, slot};
        auto it = stringVariables.find(name);
        if (it == stringVariables.end())
            return Program::Operand{Program::Operand::Kind::Extern,
                                    addCall({.what = Compiled::Call::What::MissingVariable, .name = std::string(name)})};
        auto slot = static_cast<std::int32_t>(c->references.size() + c->variables.size());
        c->variables.push_back(&it->second);
        variableSlots.emplace_back(std::string(name), slot);
        return Program::Operand{Program::Operand::Kind::Slot, slot};
    };
    binding.call = [&](const Engine::Expr::Expression& e, std::int32_t node) -> std::optional<std::int32_t>
    {
        const Engine::Expr::Node& n = e.Nodes()[static_cast<size_t>(node)];
        const std::string& name = e.Functions()[static_cast<size_t>(n.first)];
        if (name.starts_with(mark))
            return std::nullopt; // a reference followed by "(": its text would not be a call
        const VectorFunction* f = FindVectorFunction(name);
        if (!f)
            return addCall({.what = Compiled::Call::What::Unknown, .name = name});
        if (static_cast<size_t>(n.count) != f->arguments)
            return addCall({.what = Compiled::Call::What::WrongCount, .function = f});
        Compiled::Call call{.what = Compiled::Call::What::Function, .function = f};
        for (std::int32_t i = 0; i < n.count; ++i)
        {
            std::int32_t argument = e.Arguments()[static_cast<size_t>(n.second + i)];
            const Engine::Expr::Node& a = e.Nodes()[static_cast<size_t>(argument)];
            if (a.kind == Engine::Expr::Node::Kind::Name && referenceOf(e.Names()[static_cast<size_t>(a.first)]) >= 0)
            {
                call.sources[static_cast<size_t>(i)] = referenceOf(e.Names()[static_cast<size_t>(a.first)]);
                continue;
            }
            // Any other argument is read from its printed text: without a call or a reference in it, that text
            // holds no vector text; with one, only the text can tell.
            if (ContainsCallOrReference(e, argument, mark))
                return std::nullopt;
        }
        return addCall(std::move(call));
    };
    c->program = Program::Compile(parsed, binding);
    c->slots.resize(c->references.size() + c->variables.size());
    c->inputValues.resize(c->references.size());
    return c;
}

[[gnu::always_inline]] inline GameObjectOperation::Fill GameObjectOperation::FillSlots(Compiled& c) const
{
    // Slots are made in place (values are trivially destructible): assigning a temporary would copy it by
    // reading back at once the bytes just written into it, which waits for those writes.
    static_assert(std::is_trivially_destructible_v<Value>);
    for (size_t k = 0; k < c.references.size(); ++k)
    {
        const Compiled::Reference& r = c.references[k];
        const GameObjectValue* input = valueList[r.input].Get();
        if (!input)
            return Fill::Text; // the text names the missing input
        if (r.type && input->type != *r.type)
            return Fill::Stale;
        c.inputValues[k] = input;
        switch (r.kind)
        {
        case Compiled::Kind::Boolean:
            new (&c.slots[k]) Value(input->boolVar);
            break;
        case Compiled::Kind::Integer:
            new (&c.slots[k]) Value(static_cast<std::int64_t>(input->IntVar));
            break;
        case Compiled::Kind::Integer2:
            new (&c.slots[k]) Value(static_cast<std::int64_t>(input->IntVar2));
            break;
        case Compiled::Kind::Float:
            if (!std::isfinite(input->floatVar))
                return Fill::Text; // "inf" and "nan" are names in the text
            new (&c.slots[k]) Value(FloatAsRead(input->floatVar));
            break;
        case Compiled::Kind::Vector:
            if (!ReadsBack(input->vector3Var.x) || !ReadsBack(input->vector3Var.y) || !ReadsBack(input->vector3Var.z))
                return Fill::Text;
            break;
        }
    }
    for (size_t v = 0; v < c.variables.size(); ++v)
        c.slots[c.references.size() + v] = *c.variables[v];
    return Fill::Done;
}

std::optional<Value> GameObjectOperation::CallExtern(const Compiled& c, std::int32_t id, std::string& error) const
{
    const Compiled::Call& call = c.calls[static_cast<size_t>(id)];
    auto source = [&](size_t i)
    {
        std::int32_t k = call.sources[i];
        if (k < 0)
            return Vector3::Zero();
        const Compiled::Reference& r = c.references[static_cast<size_t>(k)];
        if (r.kind != Compiled::Kind::Vector)
            return Vector3::Zero(); // a number's or a boolean's text holds no vector text
        return c.inputValues[static_cast<size_t>(k)]->vector3Var;
    };
    switch (call.what)
    {
    case Compiled::Call::What::Function:
        switch (call.function->kind)
        {
        case VectorFunction::Kind::Length:
            return Value(ComputeLength(source(0)));
        case VectorFunction::Kind::Add:
            return Value(source(0) + source(1));
        case VectorFunction::Kind::Sub:
            return Value(source(0) - source(1));
        case VectorFunction::Kind::Cross:
            return Value(ComputeCross(source(0), source(1)));
        }
        break;
    case Compiled::Call::What::WrongCount:
        Log::Error(call.function->wrongCount);
        return call.function->wrongCountResult();
    case Compiled::Call::What::Unknown:
        Log::Error("Function '{}' not recognized.", call.name);
        error = fmt::format("unknown function '{}'", call.name);
        return std::nullopt;
    case Compiled::Call::What::MissingVariable:
        Log::Error("Variable {} not found", call.name);
        error = fmt::format("the parameter '{}' has no value", call.name);
        return std::nullopt;
    }
    return std::nullopt;
}

void GameObjectOperation::Compute(const std::string& v)
{
    auto assignment = MatchAssignment(v);
    if (!assignment)
    {
        Log::Error("Invalid variable assignment format: " + v);
        return;
    }
    std::string name(assignment->first);
    std::string valueText(assignment->second);
    Engine::Ref<GameObjectOperation> self(this);
    auto store = [&](Value value)
    {
        if (stringVariables.insert_or_assign(name, value).second)
            ++_variableNames; // a compiled formula may name it
        Compute();
    };
    if (auto b = ReadBoolean(valueText))
        store(Value(*b));
    else if (auto f = ReadFloat(valueText, nullptr))
        store(Value(*f));
    else if (LooksLikeVectorText(valueText))
        store(Value(GetVectorFromParameter(valueText)));
    else
        Log::Error("Unsupported variable format: " + valueText);
    Log::Info("Assigned variable " + name + " = " + valueText);
}

std::optional<Value> GameObjectOperation::GetVariable(std::string_view name) const
{
    auto it = stringVariables.find(name);
    if (it == stringVariables.end())
        return std::nullopt;
    return it->second;
}

std::string GameObjectOperation::ReplaceIndicesWithValues(std::string_view text) const
{
    std::string out;
    out.reserve(text.size() + 32);
    size_t last = 0;
    for (auto r = NextReference(text, 0); r; r = NextReference(text, r->end))
    {
        out.append(text.substr(last, r->begin - last));
        last = r->end;
        std::int32_t index = -1;
        auto [end, ec] = std::from_chars(r->index.data(), r->index.data() + r->index.size(), index);
        const GameObjectValue* input = nullptr;
        if (ec == std::errc() && index >= 0 && static_cast<size_t>(index) < valueList.size())
            input = valueList[static_cast<size_t>(index)].Get();
        else
        {
            // An index too large for 32 bits is out of range too; it is named as written.
            Log::Error("Index out of range: {}", ec == std::errc() ? fmt::format("{}", index) : std::string(r->index));
            out += '0';
            continue;
        }
        if (!input)
        {
            Log::Error("{}: input [{}] of the formula has no GameObjectValue", gameObject().Path(), index);
            out += '0';
            continue;
        }
        std::string_view member = r->member;
        if (member.empty())
        {
            switch (input->type)
            {
            case GameObjectValue::Type::Boolean:
                out += input->boolVar ? "true" : "false";
                break;
            case GameObjectValue::Type::Float:
                out += FloatLiteral(input->floatVar);
                break;
            case GameObjectValue::Type::Integer:
                out += fmt::format("{}", input->IntVar);
                break;
            case GameObjectValue::Type::Vector3:
                out += VectorText(input->vector3Var);
                break;
            default:
                Log::Error("Unsupported type {} for GameObjectValue", GameObjectValue::TypeName(input->type));
                out += '0';
                break;
            }
        }
        else if (member == "boolVar")
            out += input->boolVar ? "true" : "false";
        else if (member == "floatVar")
            out += FloatLiteral(input->floatVar);
        else if (member == "IntVar")
            out += fmt::format("{}", input->IntVar);
        else if (member == "vector3Var")
            out += VectorText(input->vector3Var);
        else if (member == "IntVar2")
            out += fmt::format("{}", input->IntVar2);
        else
        {
            Log::Error("Unsupported member '{}' for GameObjectValue", member);
            out += '0';
        }
    }
    out.append(text.substr(last));
    return out;
}

void GameObjectOperation::EvaluateFunction(std::string_view name, Engine::Expr::FunctionArgs& args) const
{
    const VectorFunction* f = FindVectorFunction(name);
    if (!f)
    {
        Log::Error("Function '{}' not recognized.", name);
        return;
    }
    if (args.Count() != f->arguments)
    {
        Log::Error(f->wrongCount);
        args.SetResult(f->wrongCountResult());
        return;
    }
    switch (f->kind)
    {
    case VectorFunction::Kind::Length:
        args.SetResult(Value(ComputeLength(args)));
        break;
    case VectorFunction::Kind::Add:
        args.SetResult(Value(ComputeAdd(args)));
        break;
    case VectorFunction::Kind::Sub:
        args.SetResult(Value(ComputeSub(args)));
        break;
    case VectorFunction::Kind::Cross:
        args.SetResult(Value(ComputeCross(args)));
        break;
    }
}

void GameObjectOperation::EvaluateParameter(std::string_view name, Engine::Expr::ParameterArgs& args) const
{
    auto it = stringVariables.find(name);
    if (it != stringVariables.end())
        args.SetResult(it->second);
    else
        Log::Error("Variable {} not found", name);
}

float GameObjectOperation::ComputeLength(const Engine::Expr::FunctionArgs& args)
{
    return ComputeLength(GetVectorFromParameter(args.Text(0)));
}

float GameObjectOperation::ComputeLength(Vector3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vector3 GameObjectOperation::ComputeAdd(const Engine::Expr::FunctionArgs& args)
{
    return GetVectorFromParameter(args.Text(0)) + GetVectorFromParameter(args.Text(1));
}

Vector3 GameObjectOperation::ComputeSub(const Engine::Expr::FunctionArgs& args)
{
    return GetVectorFromParameter(args.Text(0)) - GetVectorFromParameter(args.Text(1));
}

Vector3 GameObjectOperation::ComputeCross(const Engine::Expr::FunctionArgs& args)
{
    return ComputeCross(GetVectorFromParameter(args.Text(0)), GetVectorFromParameter(args.Text(1)));
}

Vector3 GameObjectOperation::ComputeCross(Vector3 a, Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 GameObjectOperation::GetVectorFromParameter(std::string_view param)
{
    auto parts = MatchVectorText(param);
    if (!parts)
        return Vector3::Zero();
    float c[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        std::string error;
        auto f = ReadFloat((*parts)[static_cast<size_t>(i)], &error);
        if (!f)
        {
            Log::Error("Error parsing Vector3: " + error);
            return Vector3::Zero();
        }
        c[i] = *f;
    }
    return {c[0], c[1], c[2]};
}

bool GameObjectOperation::ValidateFormula(std::string_view text) const
{
    if (text.empty())
        return true;
    bool valid = true;
    for (auto r = NextReference(text, 0); r; r = NextReference(text, r->end))
    {
        std::int32_t index = 0;
        auto [end, ec] = std::from_chars(r->index.data(), r->index.data() + r->index.size(), index);
        if (ec != std::errc())
            index = 0;
        if (ec != std::errc() || index < 0 || static_cast<size_t>(index) >= valueList.size())
        {
            Log::Error("Invalid index: {}", index);
            valid = false;
        }
        std::string_view m = r->member;
        if (!m.empty() && m != "boolVar" && m != "floatVar" && m != "IntVar" && m != "vector3Var" && m != "IntVar2")
        {
            Log::Error("Unsupported member: {}", m);
            valid = false;
        }
    }
    // `\b(\w+)\(`: whole words directly followed by "(".
    for (size_t i = 0; i < text.size();)
    {
        if (!IsWordChar(text[i]))
        {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && IsWordChar(text[end]))
            ++end;
        std::string_view word = text.substr(i, end - i);
        if (end < text.size() && text[end] == '(' && word != "length" && word != "add" && word != "sub" &&
            word != "cross")
        {
            Log::Error("Unsupported function: {}", word);
            valid = false;
        }
        i = end;
    }
    return valid;
}

} // namespace Oskelle
