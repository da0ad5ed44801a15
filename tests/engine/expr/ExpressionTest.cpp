/*
 * Checks the expression language from source text to value: how text is parsed into a tree, how
 * the tree prints, and what it gives when evaluated against bound parameters or through hooks.
 * Most tests are tables of a text and its expected outcome, run through Expression::Parse and then
 * Print or Evaluate. Print puts parentheses around a binary operation, so the printed text shows
 * the shape of the tree without walking its nodes. A failure comes back as a message in Error() or
 * in the result's error, and the tables compare the full wording, so rewording a message means
 * changing it here too.
 */
#include "engine/expr/Expression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using Engine::Expr::Expression;
using Engine::Expr::Parameters;
using Engine::Expr::Value;

namespace
{

// Precedence is read from the printed form: "a || b && c" must print as "(a || (b && c))" because
// && binds tighter, and "a - b - c" as "((a - b) - c)" because equal operators group to the left.
TEST(Expression, ParsesWithCLikePrecedence)
{
    struct Case
    {
        const char* text;
        const char* printed;
    };
    // The less obvious rows are about tokens. A name may start with a digit, so "2f_lamp_on" is
    // one name and not the number 2 followed by a name. A float with a whole value prints with
    // ".0" (2e5 gives 200000.0), which keeps it a float when read again. Twenty nines do not fit a
    // 64-bit integer, so that literal becomes the float 1e+20 and is not an error.
    const Case cases[] = {
        {"a", "a"},
        {"a && b || c", "((a && b) || c)"},
        {"a || b && c", "(a || (b && c))"},
        {"a == b && c != d", "((a == b) && (c != d))"},
        {"!a == b", "(!a == b)"},
        {"!!a", "!!a"},
        {"!(a || b)", "!(a || b)"},
        {"a == b == c", "((a == b) == c)"},
        {"a && b && c", "((a && b) && c)"},
        {" ( room_door_open )\t&&\n_lit ", "(room_door_open && _lit)"},
        {"2f_lamp_on||x1", "(2f_lamp_on || x1)"},
        {"1 + 2 * 3", "(1 + (2 * 3))"},
        {"(1 + 2) * 3", "((1 + 2) * 3)"},
        {"a - b - c", "((a - b) - c)"},
        {"8 / 4 % 3", "((8 / 4) % 3)"},
        {"-a * b", "(-a * b)"},
        {"1 < 2 == b", "((1 < 2) == b)"},
        {"a + 1 >= b && c", "(((a + 1) >= b) && c)"},
        {"x <= 2.5e-3 || !true", "((x <= 0.0025) || !true)"},
        {"2 + -3", "(2 + -3)"},
        {"3.0 - - -1", "(3.0 - --1)"},
        {"f()", "f()"},
        {"length(vector3(1, 2, 3))", "length(vector3(1, 2, 3))"},
        {"add(vector3(1,-2.5,3), v) * 2", "(add(vector3(1, -2.5, 3), v) * 2)"},
        {"2e5 + 1E+2 + 99999999999999999999", "((200000.0 + 100.0) + 1e+20)"},
    };
    for (const Case& c : cases)
    {
        Expression e = Expression::Parse(c.text);
        ASSERT_TRUE(e.IsValid()) << c.text << ": " << e.Error();
        EXPECT_EQ(e.Print(), c.printed);
    }
    // Names are listed once, in order of first appearance: b is read first and its second use adds
    // nothing.
    Expression e = Expression::Parse("b && a || b");
    EXPECT_EQ(e.Names(), (std::vector<std::string>{"b", "a"}));
    // Functions are listed the same way, with the outer call before the calls in its arguments: g
    // comes before f although f(x) is complete first, and the later f(y) adds no second entry.
    Expression calls = Expression::Parse("g(f(x), true) + f(y)");
    EXPECT_EQ(calls.Names(), (std::vector<std::string>{"x", "y"})) << "true is a literal, not a name";
    EXPECT_EQ(calls.Functions(), (std::vector<std::string>{"g", "f"}));
}

// Printing must lose nothing that parsing can read back, or text that is printed and parsed again
// would evaluate differently.
TEST(Expression, PrintedTextParsesToTheSameTree)
{
    // The texts mix what is easily damaged on the way: 3.0 must stay a float, 2e-7 needs its
    // exponent, and a minus sign in front of a negated number must not merge with it.
    for (const char* text :
         {"-(a + 1.5) * f(g(2, -x), vector3(0.1, 2e-7, 3.0)) % 7 != !b", "1 - -1 <= +2 && (c || false)"})
    {
        Expression e = Expression::Parse(text);
        ASSERT_TRUE(e.IsValid()) << e.Error();
        Expression again = Expression::Parse(e.Print());
        ASSERT_TRUE(again.IsValid()) << again.Error();
        EXPECT_EQ(again.Print(), e.Print());
        // Comparing the printed texts alone would miss a literal rounded by the first print, since
        // both prints would then show the same rounded digits. The literal values themselves have
        // to match.
        EXPECT_EQ(again.Literals(), e.Literals());
        EXPECT_EQ(again.Nodes().size(), e.Nodes().size());
    }
}

// Columns in the messages count from 1, and they point at the token that could not be accepted.
TEST(Expression, SyntaxErrorsSayWhatAndWhere)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // In "1.5x" the number takes columns 1 to 3, so the name x is reported at column 4. An input
    // that stops where an operand is due, as in "f(a,", is an unexpected end; one that stops where
    // a ')' could follow, as in "f(a, b", names the open parenthesis instead. For a call the
    // column given is that of the function's name, so 'f' is at 1 although its parenthesis is at
    // 2.
    const Case cases[] = {
        {"", "the expression is empty"},
        {"  ", "the expression is empty"},
        {"a &&", "unexpected end of the expression"},
        {"(a || b", "the '(' at column 1 is not closed"},
        {"a)", "unexpected ')' at column 2"},
        {"a b", "unexpected name 'b' at column 3"},
        {"a & b", "unexpected '&' at column 3"},
        {"a.b", "unexpected '.' at column 2"},
        {"()", "unexpected ')' at column 2"},
        {"1.5x", "unexpected name 'x' at column 4"},
        {"a 2", "unexpected number '2' at column 3"},
        {"f(a b)", "unexpected name 'b' at column 5"},
        {"f(a,", "unexpected end of the expression"},
        {"f(a, b", "the '(' of 'f' at column 1 is not closed"},
        {"f(,)", "unexpected ',' at column 3"},
        {"a, b", "unexpected ',' at column 2"},
        {"1e999", "the number '1e999' at column 1 is out of range"},
        {"a * * b", "unexpected '*' at column 5"},
    };
    for (const Case& c : cases)
    {
        Expression e = Expression::Parse(c.text);
        EXPECT_FALSE(e.IsValid()) << c.text;
        EXPECT_EQ(e.Error(), c.error) << c.text;
        // Names read before the error are dropped too: "a b" has already read a when it fails at
        // b.
        EXPECT_TRUE(e.Names().empty());
        // Evaluating an expression that did not parse is allowed and gives the parse error again,
        // so a caller may check just the result.
        auto result = e.Evaluate({});
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, c.error);
    }
}

// The parser limits nesting to 200 levels. Without a limit, input such as 100000 opening
// parentheses could use up the call stack of a recursive parser.
TEST(Expression, DeepNestingIsAnErrorNotACrash)
{
    auto nested = [](int depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); };
    // Builds "a && a && a" with the given number of terms. It groups to the left, so the tree is
    // as deep as the chain is long although the text has no nesting.
    auto chain = [](int terms)
    {
        std::string s = "a";
        for (int i = 1; i < terms; ++i)
            s += " && a";
        return s;
    };
    auto negations = [](int count) { return std::string(count, '!') + "a"; };
    Parameters p;
    p.Set("a", true);
    // The optional value is dereferenced without a check, so these lines rely on 150 levels being
    // accepted and on a being bound.
    EXPECT_TRUE(Expression::Parse(nested(150)).Evaluate(p).value->AsBoolean());
    EXPECT_TRUE(Expression::Parse(negations(150)).Evaluate(p).value->AsBoolean());
    // 201 levels are one past the limit. The last two texts show that parentheses are not the
    // whole count: after "a && " 200 of them are already too many, and so are 199 inside one more
    // pair that follows an operator.
    for (const std::string& text : {nested(201), negations(201), nested(100000), negations(100000),
                                    "a && " + nested(200), "a && (a && " + nested(199) + ")"})
    {
        Expression e = Expression::Parse(text);
        EXPECT_FALSE(e.IsValid()) << text.size();
        EXPECT_EQ(e.Error(), "the expression is nested more than 200 levels deep");
    }
    // A flat chain of terms is no nesting however long it is; neither is evaluating or printing it.
    for (int terms : {150, 201, 100000})
    {
        Expression e = Expression::Parse(chain(terms));
        ASSERT_TRUE(e.IsValid()) << terms << ": " << e.Error();
        EXPECT_TRUE(e.Evaluate(p).value->AsBoolean()) << terms;
        // Each term is one character and each of the terms - 1 operators adds " && " and two
        // parentheses, six characters. That makes terms + 6 * (terms - 1) = 7 * terms - 6; for two
        // terms "(a && a)" has 8.
        EXPECT_EQ(e.Print().size(), size_t(terms) * 7 - 6) << terms;
    }
    // With a false the innermost && already decides the result, and that false still has to come
    // out through the rest of the 99999 operators.
    Parameters off;
    off.Set("a", false);
    EXPECT_FALSE(Expression::Parse(chain(100000)).Evaluate(off).value->AsBoolean());
    EXPECT_EQ(Expression::Parse("a && b || c && d").Print(), "((a && b) || (c && d))");
}

TEST(Expression, EvaluatesOverBoundParameters)
{
    struct Case
    {
        const char* text;
        bool a, b, c;
        bool expected;
    };
    // Two rows share the assignment with just a true: "a || b && c" is true and "(a || b) && c" is
    // false, so a mistake in grouping changes a result here as well as in the printed text.
    const Case cases[] = {
        {"a && b", true, false, false, false},
        {"a && b", true, true, false, true},
        {"a || b", false, false, false, false},
        {"a || b", false, true, false, true},
        {"!a", true, false, false, false},
        {"a == b", false, false, false, true},
        {"a != b", true, false, false, true},
        {"a || b && c", true, false, false, true},
        {"(a || b) && c", true, false, false, false},
        {"!a == b", false, true, false, true},
        {"a && !(b || c)", true, false, false, true},
    };
    for (const Case& c : cases)
    {
        Parameters p;
        p.Set("a", c.a);
        p.Set("b", c.b);
        p.Set("c", c.c);
        auto result = Expression::Parse(c.text).Evaluate(p);
        // Stops at a failed evaluation and shows its message, which says more than the comparison
        // of an empty value below would.
        ASSERT_TRUE(result) << c.text << ": " << result.error;
        EXPECT_EQ(result.value, Value(c.expected)) << c.text;
    }
}

TEST(Expression, ParametersAreBoundByNameAndRebindingReplaces)
{
    Parameters p;
    p.Set("x", true);
    p.Set("y", false);
    p.Set("x", false);
    // Three calls to Set with two different names leave two entries, because the second "x"
    // overwrites the first in place of adding another.
    EXPECT_EQ(p.Size(), 2u);
    EXPECT_EQ(*p.Find("x"), Value(false));
    // Find gives a null pointer for a name that is not bound, so a caller has to test it before
    // reading through it.
    EXPECT_EQ(p.Find("z"), nullptr);
    p.Clear();
    EXPECT_EQ(p.Find("x"), nullptr);
    // Parameters can be filled again after Clear, and a name may then hold a value of another type
    // than before.
    p.Set("z", 3);
    EXPECT_EQ(*p.Find("z"), Value(3));
}

// Type errors are found while evaluating, not while parsing, since a parameter's type is not known
// until it is bound. The messages quote the offending value and not the name it came from.
TEST(Expression, ReportsUnboundNamesTypeErrorsAndNonBooleanResults)
{
    Parameters p;
    p.Set("t", true);
    p.Set("f", false);
    p.Set("n", 3);
    p.Set("half", 0.5);
    p.Set("three", 3.0);
    p.Set("v", Engine::Vector3(1, 2, 3));
    struct Case
    {
        const char* text;
        const char* error;
    };
    // For && and || the message names the one operand that is no boolean: v in "v || t", where the
    // left side fails, and half in "t && half", where the left side passes first. Comparisons
    // quote both sides in the order they were written.
    const Case failures[] = {
        {"t && missing", "the parameter 'missing' has no value"},
        {"!n", "'!' needs a boolean, got 3"},
        {"v || t", "'||' needs booleans, got vector3(1, 2, 3)"},
        {"t && half", "'&&' needs booleans, got 0.5"},
        {"t == n", "'==' cannot compare true with 3"},
        {"v != t", "'!=' cannot compare vector3(1, 2, 3) with true"},
    };
    for (const Case& c : failures)
    {
        auto result = Expression::Parse(c.text).Evaluate(p);
        EXPECT_FALSE(result) << c.text;
        EXPECT_EQ(result.error, c.error);
    }
    // Short-circuit: the right side is not looked at.
    EXPECT_EQ(Expression::Parse("f && missing").Evaluate(p).value, Value(false));
    EXPECT_EQ(Expression::Parse("t || missing").Evaluate(p).value, Value(true));
    // Numbers compare by value across integer and float; vectors by components.
    EXPECT_EQ(Expression::Parse("n == three").Evaluate(p).value, Value(true));
    EXPECT_EQ(Expression::Parse("n != half").Evaluate(p).value, Value(true));
    EXPECT_EQ(Expression::Parse("v == v").Evaluate(p).value, Value(true));
    // A result of another type is returned as what it is, for the caller to reject.
    auto result = Expression::Parse("(n)").Evaluate(p);
    ASSERT_TRUE(result);
    // Parentheses and evaluation convert nothing: n was bound as the integer 3 and comes out as an
    // integer.
    EXPECT_EQ(result.value->GetType(), Value::Type::Integer);
}

// The result type depends on the operator as well as on the operands, and an operator that accepts
// a type may have a neighbour that refuses it.
TEST(Expression, ArithmeticAndOrderingByType)
{
    Parameters p;
    p.Set("n", 7);
    p.Set("h", 0.5);
    p.Set("v", Engine::Vector3(1, 2, 3));
    p.Set("t", true);
    struct Case
    {
        const char* text;
        Value expected;
    };
    // Division is done in floating point even for two integers: 7 / 2 is 3.5, and 1 / 0 is
    // infinity and so greater than 1000000. Between integers % stays an integer and takes the sign
    // of the left side, so -7 % 3 is -1. Integer addition wraps around: the largest 64-bit value
    // plus 1 is the smallest. A vector may be scaled from either side, so 2 * v / 4 is (2, 4, 6) /
    // 4 = (0.5, 1, 1.5).
    const Case cases[] = {
        {"2 + 3", Value(5)},
        {"n * 0.5", Value(3.5)},
        {"n / 2", Value(3.5)},
        {"n % 3", Value(1)},
        {"-n % 3", Value(-1)},
        {"7.5 % 2", Value(1.5)},
        {"1 + 2 * 3 - 4", Value(3)},
        {"-(n - 10)", Value(3)},
        {"+h", Value(0.5)},
        {"1 / 0 > 1000000", Value(true)},
        {"9223372036854775807 + 1", Value(std::numeric_limits<std::int64_t>::min())},
        {"v + v", Value(Engine::Vector3(2, 4, 6))},
        {"v - v * 2", Value(Engine::Vector3(-1, -2, -3))},
        {"2 * v / 4", Value(Engine::Vector3(0.5f, 1, 1.5f))},
        {"-v", Value(Engine::Vector3(-1, -2, -3))},
        {"n < 8", Value(true)},
        {"n <= 7", Value(true)},
        {"h > 0.5", Value(false)},
        {"h >= 0.5", Value(true)},
        {"n * h == 3.5 && t", Value(true)},
        {"2.0 == 2", Value(true)},
        {"true != false", Value(true)},
        {"n + 1 > 2 == t", Value(true)},
    };
    for (const Case& c : cases)
    {
        auto result = Expression::Parse(c.text).Evaluate(p);
        ASSERT_TRUE(result) << c.text << ": " << result.error;
        EXPECT_EQ(*result.value, c.expected) << c.text << " gave " << result.value->ToString();
    }
    // These rows mark where the rules above stop. A vector can be divided by a number but not a
    // number by a vector, vectors can be compared for equality but not ordered, and an integer % 0
    // is an error although / 0 is not.
    const std::pair<const char*, const char*> failures[] = {
        {"t + 1", "'+' cannot combine true with 1"},
        {"v * v", "'*' cannot combine vector3(1, 2, 3) with vector3(1, 2, 3)"},
        {"1 / v", "'/' cannot combine 1 with vector3(1, 2, 3)"},
        {"n % 0", "'%' by zero: 7 % 0"},
        {"v < v", "'<' cannot compare vector3(1, 2, 3) with vector3(1, 2, 3)"},
        {"t >= 1", "'>=' cannot compare true with 1"},
        {"-t", "'-' needs a number or a vector, got true"},
        {"!1", "'!' needs a boolean, got 1"},
        {"f(1)", "unknown function 'f'"},
    };
    for (const auto& [text, error] : failures)
    {
        auto result = Expression::Parse(text).Evaluate(p);
        EXPECT_FALSE(result) << text;
        EXPECT_EQ(result.error, error) << text;
    }
}

// Hooks let the host supply functions and unbound names. A function hook gets its arguments
// unevaluated, so it can read them as text, evaluate some of them or ignore them.
TEST(Expression, FunctionHookSeesArgumentTextsBeforeAnyIsEvaluated)
{
    std::vector<std::string> calls;
    std::vector<std::string> asked;
    Engine::Expr::Hooks hooks;
    // Records a call as its name and argument texts joined by '|', so that first(x, 2) becomes
    // "first|x|2". The text is the printed form of the argument, which is why "known + b" shows up
    // with parentheses.
    hooks.function = [&](std::string_view name, Engine::Expr::FunctionArgs& args)
    {
        std::string seen(name);
        for (size_t i = 0; i < args.Count(); ++i)
            seen += "|" + args.Text(i);
        calls.push_back(seen);
        if (name == "first")
        {
            // Evaluating is up to the hook: here only the first argument is.
            auto value = args.Evaluate(0);
            // A failed argument sets no result here, and the call then ends as an unknown
            // function.
            if (value)
                args.SetResult(*value.value);
        }
        else if (name == "count")
            args.SetResult(Value(static_cast<int>(args.Count())));
        // Count() is one past the last index. Asking for it is allowed: the text is empty and the
        // evaluation fails.
        EXPECT_EQ(args.Text(args.Count()), "");
        EXPECT_FALSE(args.Evaluate(args.Count()));
    };
    hooks.parameter = [&](std::string_view name, Engine::Expr::ParameterArgs& args)
    {
        asked.emplace_back(name);
        if (name == "known")
            args.SetResult(Value(10));
    };
    // b is bound directly, so its value is found without asking the parameter hook.
    Parameters bound;
    bound.Set("b", 1);

    auto result =
        Expression::Parse("first(known + b, missing) + count(vector3(1, -2, 3.5), nope(1), x)").Evaluate(bound, hooks);
    ASSERT_TRUE(result) << result.error;
    // first gives its first argument, 10 + 1 = 11, and count gives its number of arguments, 3,
    // which makes 14. Neither the unbound names missing and x nor the unknown function nope does
    // harm, as nothing evaluates them.
    EXPECT_EQ(*result.value, Value(14));
    EXPECT_EQ(calls, (std::vector<std::string>{"first|(known + b)|missing", "count|vector3(1, -2, 3.5)|nope(1)|x"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"known"})) << "bound names, and unused arguments, are not asked for";

    // A hook that sets nothing leaves the call to the language, which has no functions of its own; a name the
    // parameter hook does not set fails.
    calls.clear();
    result = Expression::Parse("vector3(1, 2, 3)").Evaluate(bound, hooks);
    EXPECT_EQ(result.error, "unknown function 'vector3'");
    // The hook was asked first and saw the three arguments; the call was refused after the hook
    // had set no result.
    EXPECT_EQ(calls, (std::vector<std::string>{"vector3|1|2|3"}));
    result = Expression::Parse("q * 2").Evaluate(bound, hooks);
    EXPECT_EQ(result.error, "the parameter 'q' has no value");
    // An argument evaluated by the hook fails on its own, without failing the call.
    result = Expression::Parse("first(missing)").Evaluate(bound, hooks);
    EXPECT_EQ(result.error, "unknown function 'first'");
}

} // namespace
