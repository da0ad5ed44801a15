/*
 * Checks an operation that puts its input values into the references of a formula, such as [0] or
 * [1].IntVar, evaluates it and assigns the outcome to a result value. Operation builds it on an
 * inactive object and Start activates it, which brings the first computation; later ones come from
 * a change of an input, from Compute or from a frame. The log counts as behaviour here, since both
 * the substituted formula and the error texts are compared, so tests clear it between cases. The
 * last tests hold the compiled form of a formula against its plain text and count how often
 * formulas are parsed.
 */
#include "ValueTestSupport.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "values/GameObjectOperation.h"

#include <gmock/gmock.h>

#include <cmath>
#include <initializer_list>

using namespace Engine;
using Oskelle::GameObjectOperation;
using Oskelle::GameObjectValue;
using Type = Oskelle::GameObjectValue::Type;
using ::testing::ElementsAre;

namespace
{

class GameObjectOperationTest : public Testing::ValueTest
{
protected:
    /// An operation on an inactive object, so that its creation waits for Start().
    GameObjectOperation& Operation(std::string formula, std::initializer_list<GameObjectValue*> inputs,
                                   GameObjectValue* result)
    {
        GameObject& o = holder.CreateChild("Operation");
        o.SetActive(false);
        auto& op = o.AddComponent<GameObjectOperation>();
        op.formula = std::move(formula);
        // The place in this list is the index used in formulas: the first input is [0]. A value
        // given twice is listed twice.
        for (GameObjectValue* v : inputs)
            op.valueList.emplace_back(v);
        op.result = result;
        return op;
    }
    void Start(GameObjectOperation& op) { op.gameObject().SetActive(true); }

    // Int, Float and Vector hand back a reference to a value obtained from Make, not a temporary,
    // so a test may write &Int(2) directly in an input list and the pointer stays good after the
    // statement.
    GameObjectValue& Int(std::int32_t v)
    {
        GameObjectValue& g = Make(Type::Integer);
        g.IntVar = v;
        return g;
    }
    GameObjectValue& Float(float v)
    {
        GameObjectValue& g = Make(Type::Float);
        g.floatVar = v;
        return g;
    }
    GameObjectValue& Vector(Vector3 v)
    {
        GameObjectValue& g = Make(Type::Vector3);
        g.vector3Var = v;
        return g;
    }
    std::vector<std::string> Errors() const { return log.Texts(Log::Level::Error); }
};

TEST_F(GameObjectOperationTest, ComputesOnCreationIntoTheResultsOwnAssignment)
{
    struct Case
    {
        std::int32_t a, b;
        const char* formula;
        std::int32_t expected;
    };
    // In the fourth case -5 / 2 gives -2, not the -3 of rounding down. In the fifth, % and * are
    // taken from left to right: 9 % 4 is 1, times 10 is 10, minus 4 is 6. Multiplying first would
    // give 9 % 40 - 4 = 5.
    const Case cases[] = {
        {2, 3, "[0] + [1]", 5},
        {5, 0, "[0] * 0.5", 2}, // 2.5 rounds to the even 2
        {7, 0, "[0] * 0.5", 4}, // 3.5 rounds to the even 4
        {-5, 0, "[0] / 2", -2},
        {9, 4, "[0] % [1] * 10 - [1]", 6},
        {1, 2, "[0] < [1] && [1] >= 2", 1}, // a boolean into an integer
    };
    for (const Case& c : cases)
    {
        // A fresh result for each case, so that a value left by the case before cannot make this
        // one pass.
        GameObjectValue& result = Int(0);
        GameObjectOperation& op = Operation(c.formula, {&Int(c.a), &Int(c.b)}, &result);
        Start(op);
        EXPECT_EQ(result.IntVar, c.expected) << c.formula << " with " << c.a << ", " << c.b;
    }
    // The result's own bounds apply.
    GameObjectValue& clamped = Int(0);
    clamped.max = true;
    // With max set, IntVar4 is the upper bound, so the sum 2 + 3 = 5 is stored as 4. The change
    // list still fires once.
    clamped.IntVar4 = 4;
    NoteOn(clamped.OnTriggerEvent, "result changed");
    Start(Operation("[0] + [1]", {&Int(2), &Int(3)}, &clamped));
    EXPECT_EQ(clamped.IntVar, 4);
    EXPECT_THAT(Testing::Heard(), ElementsAre("result changed"));
    EXPECT_TRUE(log.Has(Log::Level::Info, "Evaluating formula: 2 + 3"));
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(GameObjectOperationTest, VectorFunctionsTakeTheInputsVectorTexts)
{
    GameObjectValue& length = Float(0);
    Start(Operation("length([0])", {&Vector({3, 4, 0})}, &length));
    EXPECT_EQ(length.floatVar, 5);
    EXPECT_TRUE(log.Has(Log::Level::Info, "Evaluating formula: length(vector3(3, 4, 0))"));

    GameObjectValue& cross = Vector({});
    Start(Operation("cross([0], [1])", {&Vector({1, 0, 0}), &Vector({0, 1, 0})}, &cross));
    EXPECT_EQ(cross.vector3Var, (Vector3{0, 0, 1}));

    GameObjectValue& sum = Vector({});
    Start(Operation("add([0], [1])", {&Vector({1.5f, -2, 0.1f}), &Vector({1, 1, 1})}, &sum));
    EXPECT_EQ(sum.vector3Var, (Vector3{2.5f, -1, 1.1f}));
    GameObjectValue& difference = Vector({});
    Start(Operation("sub([0], [1])", {&Vector({1, 2, 3}), &Vector({3, 2, 1})}, &difference));
    EXPECT_EQ(difference.vector3Var, (Vector3{-2, 0, 2}));
    // Vector results of the language itself are taken too.
    GameObjectValue& scaled = Vector({});
    // add gives (2, 4, 6), doubling it (4, 8, 12), and the sub of equal vectors takes away
    // nothing.
    Start(Operation("add([0], [0]) * 2 - sub([0], [0])", {&Vector({1, 2, 3})}, &scaled));
    EXPECT_EQ(scaled.vector3Var, (Vector3{4, 8, 12}));
    // Arguments are never evaluated, only searched for a vector text: a name or a number counts as the zero
    // vector, a nested call as the first vector text written in it.
    GameObjectValue& nested = Float(9);
    // The nested add is not carried out: length finds (3, 4, 0) in its text and gives 5, where the
    // real sum (6, 8, 0) would give 10. length(v) and length(2) add 0 each. The result starts at
    // 9, so the 5 must have been written.
    Start(Operation("length(add([0], [0])) + length(v) + length(2)", {&Vector({3, 4, 0})}, &nested));
    EXPECT_EQ(nested.floatVar, 5);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(GameObjectOperationTest, FailuresAreLoggedAndLeaveTheResultAsItWas)
{
    struct Case
    {
        const char* formula;
        Type resultType;
        std::vector<std::string> errors;
    };
    // Input [0] is the vector (3, 4, 0) and [1] the integer 3. A vector reference turns into a
    // vector3(...) text, which is understood as an argument of length but is an unknown function
    // when it stands in the formula itself. A length with two arguments logs its error and still
    // yields a number, hence the second message about the type. 3 * 1e9 passes the 32-bit limit of
    // 2147483647 and is refused instead of wrapped.
    const Case cases[] = {
        {"[0]",
         Type::Vector3,
         {"Function 'vector3' not recognized.", "Error evaluating formula: unknown function 'vector3'"}},
        {"[1] * q", Type::Float, {"Variable q not found", "Error evaluating formula: the parameter 'q' has no value"}},
        {"length([0], [0])",
         Type::Vector3,
         {"Length function requires exactly one parameter.", "Result is not of type Vector3."}},
        {"[1] +", Type::Integer, {"Error evaluating formula: unexpected end of the expression"}},
        {"[1]", Type::Color, {"Unsupported result type: Color"}},
        {"[0] == [0]",
         Type::Float,
         {"Function 'vector3' not recognized.", "Error evaluating formula: unknown function 'vector3'"}},
        {"[1] * 1e9",
         Type::Integer,
         {"Error evaluating formula: 3000000000.0 is out of the range of a 32-bit integer"}},
        {"length([0])", Type::Boolean, {}}, // 5 is true
    };
    for (const Case& c : cases)
    {
        log.Clear();
        GameObjectValue& result = Make(c.resultType);
        // The fields are set to 7 whatever the result's type is, so a write into the wrong field
        // would show as well. The Boolean case does succeed, but it writes boolVar, which is not
        // among the fields compared below.
        result.vector3Var = {7, 7, 7};
        result.floatVar = 7;
        result.IntVar = 7;
        Start(Operation(c.formula, {&Vector({3, 4, 0}), &Int(3)}, &result));
        EXPECT_EQ(Errors(), c.errors) << c.formula;
        EXPECT_EQ(result.vector3Var, (Vector3{7, 7, 7})) << c.formula;
        EXPECT_EQ(result.floatVar, 7) << c.formula;
        EXPECT_EQ(result.IntVar, 7) << c.formula;
    }
    // With no result to assign to, the operation must report that and not follow the null pointer.
    GameObjectOperation& orphan = Operation("1 + 1", {}, nullptr);
    Start(orphan);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Error evaluating formula: the operation has no result value"));
}

TEST_F(GameObjectOperationTest, PositionalReferencesAndMembers)
{
    GameObjectValue& in = Make(Type::Color);
    // The fields are filled although the type is Color: a reference with a member reads the field
    // it names, whatever the type, while a bare [0] goes by the type and finds Color unsupported.
    in.boolVar = true, in.floatVar = 0.1f, in.IntVar = -3, in.IntVar2 = 12, in.vector3Var = {1, 2.5f, -0.25f};
    GameObjectValue& result = Float(0);
    struct Case
    {
        const char* formula;
        const char* substituted;
        std::vector<std::string> errors;
    };
    // A reference that cannot be resolved logs an error and is replaced by 0, and the rest of the
    // formula is still substituted. Leading zeros are dropped in the message ([0007] becomes 7),
    // while an index too long for an integer is quoted as written. The space in [ 0] keeps it from
    // being a reference at all, and text right after a reference stays attached, so [0]x becomes
    // 0x.
    const Case cases[] = {
        {"[3]", "0", {"Index out of range: 3"}},
        {"[99999999999] + [0007]", "0 + 0", {"Index out of range: 99999999999", "Index out of range: 7"}},
        {"[0].colorVar", "0", {"Unsupported member 'colorVar' for GameObjectValue"}},
        {"[0]", "0", {"Unsupported type Color for GameObjectValue"}},
        {"[0].IntVar2 * [0].IntVar + [0].floatVar", "12 * -3 + 0.1", {}},
        {"[0].boolVar && [1].boolVar", "true && false", {}},
        {"length([0].vector3Var)", "length(vector3(1, 2.5, -0.25))", {}},
        {"[1] + [1].floatVar + [ 0] + [0]x + [0].",
         "2.0 + 2.0 + [ 0] + 0x + 0.",
         {"Unsupported type Color for GameObjectValue", "Unsupported type Color for GameObjectValue"}},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        Start(Operation(c.formula, {&in, &Float(2)}, &result));
        EXPECT_TRUE(log.Has(Log::Level::Info, std::string("Evaluating formula: ") + c.substituted))
            << c.formula << ": " << ::testing::PrintToString(log.Texts(Log::Level::Info));
        std::vector<std::string> errors = Errors();
        // Substitution errors come first, and some substituted texts, such as the one with [ 0]
        // and 0x, can then fail in evaluation too. Cutting the list to the expected length leaves
        // those out. Taking the smaller size keeps a list that is too short as it is, so a missing
        // error still fails the comparison.
        errors.resize(std::min(errors.size(), c.errors.size()));
        EXPECT_EQ(errors, c.errors) << c.formula;
    }
}

TEST_F(GameObjectOperationTest, FloatInputsStayFloatingPointAndReadBackToTheSameFloat)
{
    // 4000000000 is beyond 32 bits and its square, 1.6e19, beyond a signed 64-bit integer, whose
    // maximum is about 9.2e18. The ".0" in the substituted text is what keeps the product in
    // floating point.
    GameObjectValue& big = Float(4000000000.0f);
    GameObjectValue& product = Float(0);
    Start(Operation("[0] * [0].floatVar", {&big}, &product));
    EXPECT_TRUE(log.Has(Log::Level::Info, "Evaluating formula: 4000000000.0 * 4000000000.0"))
        << ::testing::PrintToString(log.Texts(Log::Level::Info));
    EXPECT_EQ(product.floatVar, 4000000000.0f * 4000000000.0f) << "no 64-bit integer product that wraps";

    // The values go to the edges of a float: negative zero, integers with more digits than a float
    // keeps exactly, one near the largest finite value and one among the smallest above zero. Each
    // has to survive the way through its text unchanged.
    for (float f : {0.1f, 2.0f, -0.0f, 123456789.0f, 16777217.0f, 3.4e38f, 1e-45f, -7.25e-12f})
    {
        GameObjectValue& same = Float(-1);
        Start(Operation("[0]", {&Float(f)}, &same));
        EXPECT_EQ(same.floatVar, f) << f;
        // 0.0f and -0.0f compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(same.floatVar), std::signbit(f)) << f;
    }
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

TEST_F(GameObjectOperationTest, VariableAssignments)
{
    GameObjectValue& result = Float(0);
    GameObjectOperation& op = Operation("speed * [0]", {&Float(2)}, &result);
    // These assignments are carried out before the first computation, which therefore already
    // finds speed: 2.5 * 2 = 5.
    op.initVariableList = {"speed = 2.5"};
    Start(op);
    EXPECT_EQ(result.floatVar, 5);
    EXPECT_THAT(log.Texts(Log::Level::Info),
                ElementsAre("Assigned variable speed = 2.5", "Evaluating formula: speed * 2.0"))
        << "the assignments at creation do not compute yet";

    log.Clear();
    op.Compute("on = TRUE");
    EXPECT_EQ(op.GetVariable("on"), Expr::Value(true));
    // Spaces around the whole text are ignored, and none are needed around the equals sign.
    op.Compute("  dir=vector3(1, -2, 3.5) ");
    EXPECT_EQ(op.GetVariable("dir"), Expr::Value(Vector3{1, -2, 3.5f}));
    // A successful assignment also computes again: -1e1 is -10, and -10 * 2 gives the -20 expected
    // in the result.
    op.Compute("speed = -1e1");
    EXPECT_EQ(result.floatVar, -20);
    // off is not a value the parser takes, so speed keeps its -10. The next assignment goes to a
    // separate variable, Speed.
    op.Compute("speed = off");
    op.Compute("Speed = 1");
    EXPECT_EQ(op.GetVariable("speed"), Expr::Value(-10.0f)) << "names are case-sensitive";
    // The assignment itself succeeds; it is the computation after it that fails, because * does
    // not accept a boolean. That is the second error in the list below.
    op.Compute("speed = true");
    EXPECT_EQ(op.GetVariable("speed"), Expr::Value(true)) << "a variable takes any kind of value";
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Unsupported variable format: off",
                                                  "Error evaluating formula: '*' cannot combine true with 2.0"}));

    log.Clear();
    op.Compute("x = abc");
    // The whole log is compared: the "Assigned variable" line appears although no value was
    // stored, and no "Evaluating formula" line follows, so a text that is not understood does not
    // start a computation.
    EXPECT_EQ(log.Entries(), (std::vector<LogCapture::Entry>{
                                 {Log::Level::Error, "Unsupported variable format: abc"},
                                 {Log::Level::Info, "Assigned variable x = abc"},
                             }));
    EXPECT_FALSE(op.GetVariable("x"));
    op.Compute("no assignment here");
    op.Compute("= 3");
    EXPECT_TRUE(log.Has(Log::Level::Error, "Invalid variable assignment format: no assignment here"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Invalid variable assignment format: = 3"));
    // The first match anywhere in the text; a vector text that does not read is the zero vector.
    op.Compute("set: v = vector3(a, 2, 3)");
    EXPECT_TRUE(log.Has(Log::Level::Error, "Error parsing Vector3: 'a' is not a number"));
    EXPECT_EQ(op.GetVariable("v"), Expr::Value(Vector3::Zero()));
}

TEST_F(GameObjectOperationTest, VectorTextsReadLikeTheirPattern)
{
    // The parts of `vector3\(([^,]+),\s*([^,]+),\s*([^,]+)\)`, trimmed and read as numbers.
    struct Case
    {
        const char* text;
        Vector3 expected;
        const char* error; // or null
    };
    // The last part reaches to the last closing bracket before a comma, which is why "(3)" and "3
    // )" are tried as numbers. The first part may not be empty, so in the fourth text the match
    // moves on to the second vector. In the eighth, the single space between the commas matches a
    // part and is trimmed to the empty text named in the error.
    const Case cases[] = {
        {"v = vector3(1, 2, 3)", {1, 2, 3}, nullptr},
        {"v = vector3( 1 ,2,\t3 ) + more", {1, 2, 3}, nullptr},
        {"v = vector3(1, 2, 3), vector3(4, 5, 6)", {1, 2, 3}, nullptr},
        {"v = vector3(,1, 2, 3) vector3(4, 5, 6)", {4, 5, 6}, nullptr},
        {"v = vector3(+1.5e1, -.5, 1e-3)", {15, -0.5f, 0.001f}, nullptr},
        {"v = vector3(1, 2, (3))", {}, "Error parsing Vector3: '(3)' is not a number"},
        {"v = vector3(1, 2, 3 ) )", {}, "Error parsing Vector3: '3 )' is not a number"},
        {"v = vector3(1,  , 3)", {}, "Error parsing Vector3: '' is not a number"},
        {"v = vector3(1, 2, 1e99)", {}, "Error parsing Vector3: '1e99' is out of range"},
        {"v = vector3(1, 2)", {}, nullptr},
        {"v = vector3(1, 2, 3", {}, nullptr},
    };
    // The empty formula keeps evaluation out of the test: despite the missing result it logs no
    // error of its own, so the errors compared below come from reading the texts.
    GameObjectOperation& op = Operation("", {}, nullptr);
    Start(op);
    for (const Case& c : cases)
    {
        log.Clear();
        op.Compute(c.text);
        if (c.error)
            EXPECT_EQ(Errors(), std::vector<std::string>{c.error}) << c.text;
        else
            EXPECT_TRUE(Errors().empty() || Errors()[0].starts_with("Unsupported variable format"))
                << c.text << ": " << ::testing::PrintToString(Errors());
        // v lives on from case to case. Where one of the last two texts leaves it alone, it still
        // holds the zero vector of the case before them, so their place in the table matters.
        if (auto v = op.GetVariable("v"); v && v->GetType() == Expr::Value::Type::Vector3)
        {
            EXPECT_EQ(v->AsVector3(), c.expected) << c.text;
        }
    }
}

TEST_F(GameObjectOperationTest, WrongNumbersOfArgumentsAndUnknownFunctions)
{
    GameObjectValue& add = Vector({7, 7, 7});
    Start(Operation("add([0])", {&Vector({1, 1, 1})}, &add));
    // The 7s are overwritten: a wrong number of arguments is logged and the function yields zero,
    // unlike the unknown function abs below, which stops the evaluation and leaves its result at
    // 7.
    EXPECT_EQ(add.vector3Var, Vector3::Zero());
    GameObjectValue& sub = Vector({7, 7, 7});
    Start(Operation("sub()", {}, &sub));
    GameObjectValue& cross = Vector({7, 7, 7});
    Start(Operation("cross([0], [0], [0])", {&Vector({1, 1, 1})}, &cross));
    GameObjectValue& length = Int(7);
    Start(Operation("length()", {}, &length));
    EXPECT_EQ(length.IntVar, 0);
    GameObjectValue& abs = Int(7);
    Start(Operation("abs(-2)", {}, &abs));
    EXPECT_EQ(abs.IntVar, 7);
    // No "Result is not of type Vector3." follows the errors of sub and cross, so those two still
    // yield a vector when they fail.
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "Add function requires exactly two parameters.",
                            "Sub function requires exactly two parameters.",
                            "Cross function requires exactly two parameters.",
                            "Length function requires exactly one parameter.",
                            "Function 'abs' not recognized.",
                            "Error evaluating formula: unknown function 'abs'",
                        }));
}

TEST_F(GameObjectOperationTest, ValidateFormula)
{
    // Validation needs neither Start nor a result; it checks the indices against the two inputs
    // listed here.
    GameObjectOperation& op = Operation("", {&Int(1), &Int(2)}, nullptr);
    EXPECT_TRUE(op.ValidateFormula(""));
    EXPECT_TRUE(op.ValidateFormula("sub([0], [1])"));
    // speed has not been assigned, yet the formula passes: variables are not part of this check.
    EXPECT_TRUE(op.ValidateFormula("length([1].vector3Var) * [0].IntVar2 + speed"));
    EXPECT_TRUE(Errors().empty());

    EXPECT_FALSE(op.ValidateFormula("[2].size"));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid index: 2", "Unsupported member: size"}));
    log.Clear();
    // Indices are reported before functions. The index that does not fit an integer is reported as
    // 0, while the real [0] is valid. abs goes unreported because a space separates it from its
    // bracket, and x_add is taken as a whole name rather than as add.
    EXPECT_FALSE(op.ValidateFormula("vector3(1, 2, 3) + abs ([0]) + max([99999999999]) + x_add(1)"));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid index: 0", "Unsupported function: vector3",
                                                  "Unsupported function: max", "Unsupported function: x_add"}));
}

TEST_F(GameObjectOperationTest, InputsRecomputeWhileEnabledAndFeedbackIsRefused)
{
    GameObjectValue& a = Int(1);
    GameObjectValue& b = Int(2);
    GameObjectValue& sum = Int(0);
    GameObjectOperation& op = Operation("[0] + [1]", {&a, &b, &a}, &sum);
    Start(op);
    EXPECT_EQ(sum.IntVar, 3);
    EXPECT_EQ(a.delegateOnNumberChanged.Count(&op), 2u) << "once for each place in the list";

    b.AssignInteger(10);
    EXPECT_EQ(sum.IntVar, 11);
    op.SetEnabled(false);
    EXPECT_TRUE(a.delegateOnNumberChanged.empty() && b.delegateOnNumberChanged.empty());
    // The operation has stopped listening, but the new value is not lost: inputs are read when a
    // computation runs, so the assignment to a below gives 5 + 20 = 25.
    b.AssignInteger(20);
    EXPECT_EQ(sum.IntVar, 11);
    op.SetEnabled(true);
    a.AssignInteger(5);
    EXPECT_EQ(sum.IntVar, 25) << "each listener computes; both see the same inputs";

    // A result that is also an input: the computation inside the result's change is refused.
    log.Clear();
    GameObjectValue& counter = Int(1);
    GameObjectOperation& grow = Operation("[0] + 1", {&counter}, &counter);
    Start(grow);
    EXPECT_EQ(counter.IntVar, 2) << "computed once at creation, before it listens";
    // The assignment of 10 announces a change, the operation computes 10 + 1 = 11 and assigns it
    // to the same value, and that second announcement is the one refused. Without the refusal the
    // counter would climb without end.
    counter.AssignInteger(10);
    EXPECT_EQ(counter.IntVar, 11);
    EXPECT_THAT(log.Texts(Log::Level::Warning),
                ElementsAre("Root/Values/Operation: the formula \"[0] + 1\" was asked to compute again while "
                            "computing (its result feeds back into its inputs); the inner computation is skipped"));

    // The same through two operations that feed each other.
    log.Clear();
    GameObjectValue& x = Int(1);
    GameObjectValue& y = Int(0);
    Start(Operation("[0] * 2", {&x}, &y));
    // This one computes x = 2 + 1 = 3 when it is created. The first operation already listens to x
    // and sets y to 6, but this one does not yet listen to y, so the circle stays open and no
    // warning appears.
    Start(Operation("[0] + 1", {&y}, &x));
    EXPECT_EQ(x.IntVar, 3);
    EXPECT_EQ(y.IntVar, 6);
    EXPECT_EQ(log.Count(Log::Level::Warning), 0u);
    // Now both listen: x = 1 sets y to 2, y sets x to 3, and the first operation, still computing,
    // is refused. That is why y stays at 2 and not 6.
    x.AssignInteger(1);
    EXPECT_EQ(y.IntVar, 2);
    EXPECT_EQ(x.IntVar, 3) << "y's change set x, whose change asked the first operation again";
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);

    // A destroyed operation is no longer called.
    GameObjectValue& lone = Int(0);
    GameObjectOperation& gone = Operation("[0]", {&lone}, &sum);
    Start(gone);
    DestroyImmediate(&gone.gameObject());
    lone.AssignInteger(4);
    EXPECT_EQ(sum.IntVar, 0);
    EXPECT_TRUE(lone.delegateOnNumberChanged.empty());
}

TEST_F(GameObjectOperationTest, ComputesPerFrameAfterTheUpdates)
{
    GameObject& mover = scene.CreateObject("Mover");
    GameObjectValue& position = Vector({});
    GameObjectValue& distance = Float(0);
    position.transformVar = &mover.transform();
    position.IntVar = 0;
    GameObjectOperation& op = Operation("length([0])", {&position}, &distance);
    op.computePerFrame = true;
    Start(op);
    // Writing the field directly skips the listeners, so the new length 10 can only come from the
    // computation of the frame. Once computePerFrame is off, the same kind of write goes
    // unnoticed.
    position.vector3Var = {0, 6, 8}; // no announcement
    Frames(1);
    EXPECT_EQ(distance.floatVar, 10);
    op.computePerFrame = false;
    position.vector3Var = {1, 0, 0};
    Frames(1);
    EXPECT_EQ(distance.floatVar, 10);
}

} // namespace

namespace
{

/// The compiled formula against the formula's text: the same results and the same log, line for line, over
/// formulas of every kind of reference, member, function and failure, inputs that are awkward as text, and
/// changes of values, of an input's type and of the variables between computations.
TEST_F(GameObjectOperationTest, CompiledFormulasActAsTheirTexts)
{
    // The references are joined to the text around them, and the compiled form has to give the
    // same outcome: with 2 as [0], "1.[0]" reads as the number 1.2, and a negative input after a
    // minus sign puts two signs in a row. Inputs 0 to 4 are an integer, a float, a boolean and two
    // vectors, so [9] is out of range.
    const char* formulas[] = {
        "[0] + [1]", "[0] * 0.5", "[0] - -[1] * 2", "[1] / [0]", "[0] % [1]", "-[0]", "!![2]", "[2] && [0] > 1",
        "[0] == [1] || [2]", "[3]", "[3] + [3]", "length([3])", "length([3]) * speed + length([4])",
        "add([3], [4])", "sub([4], [3])", "cross([3], [4])", "length([0])", "add([3])", "length()",
        "cross([3], [4], [3])", "length([3] + [4])", "length(vector3(1, 2, 3))", "add(speed, [3])", "sin([0])",
        "[0] + q", "speed * [1]", "on && [2]", "[0].IntVar + [0].IntVar2", "[1].floatVar * [2].boolVar",
        "length([3].vector3Var)", "[0].colorVar", "[9] + 1", "[0] [1]", "2 [0]", "[0](1)", "[0]x", "1.[0]",
        "[0].", "[0] +", "length([3]) + add([3], [4])", "[1] < [0] == [2]", "([0] + [1]) * ([0] - [1])",
    };
    struct Inputs
    {
        std::int32_t a, a2;
        float f;
        bool b;
        Vector3 u, v;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Inputs inputs[] = {
        {2, 3, 1.5f, true, {3, 4, 0}, {0, 6, 8}},
        {-7, 0, 0.1f, false, {0.1f, -0.0f, 1e20f}, {-1, 2.5f, -3}},
        {0, -2147483647 - 1, -0.0f, true, {1e-45f, 1, 1}, {inf, 0, 0}},
        {2147483647, 5, 1e20f, false, {1, 2, 3}, {4, 5, 6}},
        {4, 4, inf, true, {0, 0, 0}, {0, 0, 0}},
        {3, 1, std::nanf(""), false, {1, 1, 1}, {2, 2, 2}},
    };
    const Type results[] = {Type::Integer, Type::Float, Type::Boolean, Type::Vector3, Type::Color};
    for (const char* formula : formulas)
        for (const Type resultType : results)
        {
            std::vector<Engine::LogCapture::Entry> logs[2];
            std::string outcome[2];
            for (int compiled = 0; compiled < 2; ++compiled)
            {
                GameObjectOperation::UseCompiledFormulasForTests(compiled == 1);
                // New values for each run, so that nothing the text run left behind reaches the
                // compiled run.
                GameObjectValue& i = Int(inputs[0].a);
                GameObjectValue& f = Float(inputs[0].f);
                GameObjectValue& b = Make(Type::Boolean);
                GameObjectValue& u = Vector(inputs[0].u);
                GameObjectValue& v = Vector(inputs[0].v);
                GameObjectValue& result = Make(resultType);
                GameObjectOperation& op = Operation(formula, {&i, &f, &b, &u, &v}, &result);
                op.initVariableList = {"speed = 2"};
                log.Clear();
                Start(op);
                for (const Inputs& in : inputs)
                {
                    // The fields are set without an announcement, so each row is computed once, by
                    // the explicit Compute after it.
                    i.IntVar = in.a, i.IntVar2 = in.a2, f.floatVar = in.f, b.boolVar = in.b;
                    u.vector3Var = in.u, v.vector3Var = in.v;
                    op.Compute();
                }
                op.Compute("on = true");
                op.Compute("q = 4");
                i.type = Type::Float; // the references without a member now read a float
                i.floatVar = 0.25f;
                op.Compute();
                // The outcome is compared as text because NaN, which is among the inputs, is
                // unequal to itself as a float.
                outcome[compiled] = fmt::format("{} {} {} {} {}", result.IntVar, result.floatVar, result.boolVar,
                                                result.vector3Var.x, result.vector3Var.y);
                logs[compiled] = log.Entries();
                Engine::DestroyImmediate(&op.gameObject());
            }
            // The switch is shared by all operations. It is set back before the checks, since a
            // failing ASSERT_EQ leaves the test at once and would otherwise skip this line.
            GameObjectOperation::UseCompiledFormulasForTests(true);
            EXPECT_EQ(outcome[1], outcome[0]) << formula << " into " << GameObjectValue::TypeName(resultType);
            ASSERT_EQ(logs[1], logs[0]) << formula << " into " << GameObjectValue::TypeName(resultType);
        }
}

TEST_F(GameObjectOperationTest, ASteadyFormulaParsesNothing)
{
    GameObjectValue& a = Int(2);
    GameObjectValue& result = Int(0);
    GameObjectOperation& op = Operation("[0] + length([1]) * speed", {&a, &Vector({3, 4, 0})}, &result);
    op.initVariableList = {"speed = 2"};
    Start(op);
    // Read after Start, so the parsing of the first computation is not counted. length gives 5,
    // times speed 2 is 10, so the loop expects n + 10.
    const auto parses = Engine::Expr::Expression::Parses();
    for (int n = 0; n < 10; ++n)
    {
        a.IntVar = n;
        op.Compute();
        EXPECT_EQ(result.IntVar, n + 10);
    }
    EXPECT_EQ(Engine::Expr::Expression::Parses(), parses);
    // A new formula is parsed once, and kept.
    op.formula = "[0] * 3";
    op.Compute();
    op.Compute();
    // Two computations but one parse. The loop left a at 9, hence 9 * 3 = 27.
    EXPECT_EQ(Engine::Expr::Expression::Parses(), parses + 1);
    EXPECT_EQ(result.IntVar, 27);
}

} // namespace
