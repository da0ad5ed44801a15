#include "values/GameObjectOperation.h"

#include "base/Priorities.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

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

    std::string text = ReplaceIndicesWithValues(formula);
    Log::Info("Evaluating formula: " + text);

    Engine::Expr::Hooks hooks;
    hooks.function = [this](std::string_view name, Engine::Expr::FunctionArgs& args) { EvaluateFunction(name, args); };
    hooks.parameter = [this](std::string_view name, Engine::Expr::ParameterArgs& args)
    { EvaluateParameter(name, args); };
    Engine::Expr::Result outcome = Engine::Expr::Expression::Parse(text).Evaluate({}, hooks);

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
    if (auto b = ReadBoolean(valueText))
    {
        stringVariables.insert_or_assign(name, Value(*b));
        Compute();
    }
    else if (auto f = ReadFloat(valueText, nullptr))
    {
        stringVariables.insert_or_assign(name, Value(*f));
        Compute();
    }
    else if (LooksLikeVectorText(valueText))
    {
        stringVariables.insert_or_assign(name, Value(GetVectorFromParameter(valueText)));
        Compute();
    }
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
    if (name == "length")
    {
        if (args.Count() != 1)
        {
            Log::Error("Length function requires exactly one parameter.");
            args.SetResult(Value(0));
            return;
        }
        args.SetResult(Value(ComputeLength(args)));
    }
    else if (name == "add" || name == "sub" || name == "cross")
    {
        if (args.Count() != 2)
        {
            Log::Error(name == "add"   ? "Add function requires exactly two parameters."
                       : name == "sub" ? "Sub function requires exactly two parameters."
                                       : "Cross function requires exactly two parameters.");
            args.SetResult(Value(Vector3::Zero()));
            return;
        }
        args.SetResult(Value(name == "add" ? ComputeAdd(args) : name == "sub" ? ComputeSub(args) : ComputeCross(args)));
    }
    else
        Log::Error("Function '{}' not recognized.", name);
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
    Vector3 v = GetVectorFromParameter(args.Text(0));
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
    Vector3 a = GetVectorFromParameter(args.Text(0));
    Vector3 b = GetVectorFromParameter(args.Text(1));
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
