/*
 * Checks that a Program compiled from an Expression gives the same value, or the same error text,
 * as evaluating the expression tree. A Binding decides at compile time whether a name or call is a
 * slot, an extern or unbound; slot values are then passed in as a vector, and externs are asked
 * for by number during the evaluation. The tree gets the same values as named Parameters, so both
 * sides can be compared. Programs made of booleans alone can also run on single bits through
 * EvaluateBoolean, and IsBoolean tells whether that is possible.
 */
#include "engine/expr/Program.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using Engine::Expr::Expression;
using Engine::Expr::Parameters;
using Engine::Expr::Program;
using Engine::Expr::Result;
using Engine::Expr::Value;

namespace
{

/// Names a..e are slots 0..4; every other name is unbound.
Program::Binding Letters(std::optional<Value::Type> type = std::nullopt)
{
    Program::Binding b;
    // The type is captured by copy because the binding is used after this function has returned.
    b.name = [type](std::string_view name)
    {
        // The letter's distance from 'a' is its slot, so 'c' reads slot 2. Without a type the
        // compiler learns nothing about what the slot will hold.
        if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'e')
            return Program::Operand{Program::Operand::Kind::Slot, name[0] - 'a', type};
        return Program::Operand{};
    };
    return b;
}

// Gives the tree the same values under names that match Letters: slot 0 is "a", slot 1 is "b". If
// the two mappings differed, program and tree would be compared on different inputs.
Parameters Bound(const std::vector<Value>& slots)
{
    Parameters p;
    for (size_t i = 0; i < slots.size(); ++i)
        p.Set(std::string(1, static_cast<char>('a' + i)), slots[i]);
    return p;
}

// Both parts are compared because two failed results have equal, empty values; the message then
// shows whether they failed for the same reason.
void ExpectSame(const Result& program, const Result& tree, const std::string& text)
{
    EXPECT_EQ(program.value, tree.value) << text;
    EXPECT_EQ(program.error, tree.error) << text;
}

TEST(Program, GivesTheTreesResultsAndMessages)
{
    // In order a is true, b is 7, c is 2.5, d is a vector and e is false, so the texts below can
    // reach each type by a letter.
    const std::vector<Value> slots{Value(true), Value(std::int64_t(7)), Value(2.5), Value(Engine::Vector3{1, 2, 3}),
                                   Value(false)};
    // Many of these texts fail on purpose, such as "!b", "b % 0" and the unbound "z". "e && z" and
    // "a || z" must succeed, because the left side decides before z is needed. The product at the
    // end is 1.6e19, more than a 64-bit integer holds, so both sides have to treat the overflow
    // alike.
    for (const char* text : {"a", "!a", "a && e", "e && z", "a || z", "e || a", "b + c * 2", "b / 2", "b % 0",
                             "b % -1", "-b - -c", "d + d", "d * c", "2 * d", "d == d", "d != b", "a == 1", "b < c",
                             "a < b", "!b", "-a", "a && b", "e || b", "b && a", "(a || e) && !(b >= 7)", "z",
                             "b == 7 && c != 2.5 || e", "d / 0", "4000000000 * 4000000000"})
    {
        Expression e = Expression::Parse(text);
        ASSERT_TRUE(e.IsValid()) << text;
        auto program = Program::Compile(e, Letters());
        ASSERT_TRUE(program) << text;
        ExpectSame(program->Evaluate(slots), e.Evaluate(Bound(slots)), text);
        EXPECT_FALSE(program->IsBoolean()) << text << ": the slots' types were not declared";
    }
}

TEST(Program, BooleanProgramsRunOnFlags)
{
    // Random formulas over five boolean slots with every boolean operator agree with the tree under every
    // assignment.
    std::mt19937 rng(7);
    // Gives a number from 0 to n - 1, so pick(3) == 0 is true about one time in three.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // The type is written out as std::function because the lambda calls itself by name, which a
    // variable declared with auto could not do in its own initialiser.
    std::function<std::string(int)> make = [&](int depth) -> std::string
    {
        // Depth 0 ends the recursion; the random early stop makes formulas of uneven shape. From
        // depth 4 a formula has at most 16 letters.
        if (depth == 0 || pick(3) == 0)
            return std::string(1, static_cast<char>('a' + pick(5)));
        const char* ops[] = {" && ", " || ", " == ", " != "};
        std::string s = make(depth - 1) + ops[pick(4)] + make(depth - 1);
        return pick(3) == 0 ? "!(" + s + ")" : "(" + s + ")";
    };
    for (int n = 0; n < 200; ++n)
    {
        std::string text = make(4);
        Expression e = Expression::Parse(text);
        auto program = Program::Compile(e, Letters(Value::Type::Boolean));
        ASSERT_TRUE(program && program->IsBoolean()) << text;
        // The 32 masks are all assignments of five booleans. Bit i is slot i, so mask 5 sets a and
        // c.
        for (int mask = 0; mask < 32; ++mask)
        {
            std::vector<Value> slots;
            for (int i = 0; i < 5; ++i)
                slots.emplace_back(((mask >> i) & 1) != 0);
            Result tree = e.Evaluate(Bound(slots));
            ASSERT_TRUE(tree) << text;
            // The callback is given a slot number and answers with that bit of the mask, so no
            // Value has to be built for this way of running.
            EXPECT_EQ(program->EvaluateBoolean([&](std::int32_t s) { return (mask >> s) & 1; }), tree.value->AsBoolean())
                << text;
            ExpectSame(program->Evaluate(slots), tree, text);
        }
    }
    // Anything beyond booleans, names the binding leaves unbound and literals keep a program off the flags.
    for (const char* text : {"a == 1", "a && z", "true", "a + b", "!-a"})
    {
        // Compiling still succeeds for these texts; they just have to be run through Evaluate.
        auto program = Program::Compile(Expression::Parse(text), Letters(Value::Type::Boolean));
        ASSERT_TRUE(program) << text;
        EXPECT_FALSE(program->IsBoolean()) << text;
    }
}

// An extern is a value the program does not hold: it keeps a number chosen by the binding and asks
// the callback for it when evaluation gets there.
TEST(Program, CallsAndNamesCanBeExterns)
{
    Program::Binding binding = Letters();
    binding.name = [](std::string_view name)
    {
        if (name == "a")
            return Program::Operand{Program::Operand::Kind::Slot, 0};
        if (name == "speed")
            return Program::Operand{Program::Operand::Kind::Extern, 9};
        return Program::Operand{};
    };
    // Called for a call node while compiling. The number it returns becomes the extern's id, and
    // returning nothing refuses the call, which makes the whole compilation fail.
    binding.call = [](const Expression& e, std::int32_t node) -> std::optional<std::int32_t>
    {
        // A call node's first field is an index into Functions(), and its count is the number of
        // arguments.
        const auto& n = e.Nodes()[static_cast<size_t>(node)];
        if (e.Functions()[static_cast<size_t>(n.first)] == "refused")
            return std::nullopt;
        return n.count; // the extern is told the call by its number of arguments
    };
    std::vector<std::int32_t> asked;
    // Answers an id with ten times its number, except 3, which fails by filling in the error and
    // returning nothing. The ids are recorded to show what was asked and in which order.
    Program::Externs externs = [&](std::int32_t id, std::string& error) -> std::optional<Value>
    {
        asked.push_back(id);
        if (id == 3)
        {
            error = "three is not allowed";
            return std::nullopt;
        }
        return Value(std::int64_t(id * 10));
    };
    auto program = Program::Compile(Expression::Parse("a + f(q, r) + speed"), binding);
    ASSERT_TRUE(program);
    Result r = program->Evaluate(std::vector<Value>{Value(std::int64_t(1))}, &externs);
    // Slot a is 1, f has two arguments and so is extern 2 with the value 20, and speed is extern 9
    // with 90, together 111. q and r are unbound, yet cause no error.
    EXPECT_EQ(r.value, Value(std::int64_t(1 + 20 + 90)));
    EXPECT_EQ(asked, (std::vector<std::int32_t>{2, 9})) << "the call's arguments are the extern's business";
    // A failing extern fails the evaluation with its reason; nothing after it runs.
    asked.clear();
    program = Program::Compile(Expression::Parse("g(1, 2, 3) + speed"), binding);
    r = program->Evaluate({}, &externs);
    EXPECT_EQ(r.error, "three is not allowed");
    EXPECT_EQ(asked, (std::vector<std::int32_t>{3}));
    // Short-circuit skips an extern as the tree skips a call.
    asked.clear();
    program = Program::Compile(Expression::Parse("a || h()"), binding);
    // h() has no arguments and would be extern 0, so an entry in asked would show that the right
    // side had run.
    EXPECT_EQ(program->Evaluate(std::vector<Value>{Value(true)}, &externs).value, Value(true));
    EXPECT_TRUE(asked.empty());

    EXPECT_FALSE(Program::Compile(Expression::Parse("1 + refused(2)"), binding));
    EXPECT_FALSE(Program::Compile(Expression::Parse("1 +"), binding)) << "an expression that did not parse";
}

// The fast way for booleans has a stack of limited depth, and a program that needs more must fall
// back to the general evaluation and still be right.
TEST(Program, DeepProgramsGetAStackOfTheirOwn)
{
    std::string text = "a";
    // Nests on the right, as in (b == (b == a)), so that each left value has to wait until all
    // that is inside it is done. 150 levels stay within what the parser accepts.
    for (int i = 0; i < 150; ++i)
        text = "(b == " + text + ")";
    Expression e = Expression::Parse(text);
    ASSERT_TRUE(e.IsValid()) << e.Error();
    auto program = Program::Compile(e, Letters(Value::Type::Boolean));
    ASSERT_TRUE(program);
    EXPECT_FALSE(program->IsBoolean()) << "deeper than the flags' stack";
    // b is false, so each level negates what is inside it; after 150 levels, an even number, the
    // result is a's own value, true.
    std::vector<Value> slots{Value(true), Value(false)};
    ExpectSame(program->Evaluate(slots), e.Evaluate(Bound(slots)), "deep");
}

} // namespace
