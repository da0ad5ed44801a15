#pragma once

#include "engine/expr/Expression.h"
#include "engine/expr/Program.h"
#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"
#include "values/GameObjectValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Oskelle
{

/// Computes one typed value from others with a text formula in the expression language. The inputs are
/// written `[0]`, `[1]` ... by their place in `valueList`, optionally with a member (`[0].IntVar2`); before
/// each evaluation they are replaced by the inputs' current values as text, a Vector3 as
/// "vector3(x, y, z)". The vector functions length, add, sub and cross take such vector texts. Named
/// variables set by assignments ("speed = 2.5") are further operands. The outcome goes into `result` through
/// that value's own assignment, so its guard, clamping, saving and call lists apply.
///
/// The formula is recomputed when an input changes (while this component is enabled) and, with
/// `computePerFrame`, once a frame after all updates. A computation that would start again inside itself
/// (the result feeds back into an input) is refused with a warning. Main thread only.
///
/// The formula is parsed once into a program whose input references and variables are slots, kept until the
/// formula's text, the inputs or their types, or the set of variable names change; computing it then parses
/// nothing and writes no text unless the information log is on. What the program cannot stand for exactly
/// (a reference that cannot be substituted, a vector function over a nested expression, an input that is not
/// a finite number) goes through the text as written above, parsed again only when the text changes.
class GameObjectOperation : public Engine::Component
{
public:
    /// Empty does nothing.
    std::string formula;
    /// Also recompute once a frame, after all updates.
    bool computePerFrame = false;
    /// Receives the outcome; its type decides the conversion.
    Engine::Ref<GameObjectValue> result;
    /// The inputs; entry i is `[i]`.
    std::vector<Engine::Ref<GameObjectValue>> valueList;
    /// Assignments run in order when the component is created.
    std::vector<std::string> initVariableList;

    static void Bind(Engine::TypeBuilder<GameObjectOperation>& t);

    /// Evaluates the formula and assigns the outcome to `result`; failures are logged and leave it as it was.
    void Compute();
    /// Sets a variable from "name = value" (a boolean, a number or a vector text), then computes.
    void Compute(const std::string& v);
    /// Whether a formula uses only valid input references and known functions; each problem is logged.
    /// For editing tools.
    bool ValidateFormula(std::string_view formula) const;

    /// Test hook: off, every formula goes through its text, so tests can compare the two ways.
    static void UseCompiledFormulasForTests(bool on);

    /// A variable's value (a boolean, a float or a 3-vector), if it is set.
    std::optional<Engine::Expr::Value> GetVariable(std::string_view name) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Compiled;

    void OnNumberChanged(GameObjectValue* gov);
    /// The outcome of the formula: through the compiled program when it can stand for the text, else the text.
    Engine::Expr::Result Evaluate();
    std::shared_ptr<Compiled> Compile() const;
    enum class Fill
    {
        Done,
        /// An input is missing or not a finite number: the text must be used.
        Text,
        /// An input's type changed: the formula must be compiled again.
        Stale,
    };
    /// The program's slots from the inputs and variables.
    Fill FillSlots(Compiled& compiled) const;
    std::optional<Engine::Expr::Value> CallExtern(const Compiled& compiled, std::int32_t id, std::string& error) const;
    /// The formula with every input reference replaced by its value's text.
    std::string ReplaceIndicesWithValues(std::string_view formula) const;
    void EvaluateFunction(std::string_view name, Engine::Expr::FunctionArgs& args) const;
    void EvaluateParameter(std::string_view name, Engine::Expr::ParameterArgs& args) const;
    static float ComputeLength(const Engine::Expr::FunctionArgs& args);
    static Engine::Vector3 ComputeAdd(const Engine::Expr::FunctionArgs& args);
    static Engine::Vector3 ComputeSub(const Engine::Expr::FunctionArgs& args);
    static Engine::Vector3 ComputeCross(const Engine::Expr::FunctionArgs& args);
    static float ComputeLength(Engine::Vector3 v);
    static Engine::Vector3 ComputeCross(Engine::Vector3 a, Engine::Vector3 b);
    /// The vector of the first "vector3(x, y, z)" in `param`; the zero vector when there is none or a part is
    /// not a number (logged).
    static Engine::Vector3 GetVectorFromParameter(std::string_view param);
    void InitializeDefaultVariables();

    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    /// The named variables: booleans, floats and 3-vectors; names are case-sensitive.
    std::unordered_map<std::string, Engine::Expr::Value, Hash, std::equal_to<>> stringVariables;
    bool _isInitialized = false;
    bool _computing = false;
    /// Counts new variable names, which a compiled formula binds.
    std::uint64_t _variableNames = 0;
    std::shared_ptr<Compiled> _compiled;
    /// The formula `_compiled` was made from, held here so that the check before each computation reads it in
    /// place (a short formula lives inside the string).
    std::string _compiledFormula;
    /// The last text evaluated as text, and its parse.
    std::string _lastText;
    std::shared_ptr<const Engine::Expr::Expression> _lastParsed;
};

} // namespace Oskelle
