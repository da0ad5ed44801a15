#include "engine/expr/Expression.h"
#include "engine/expr/ExpressionCache.h"

#include <gtest/gtest.h>

#include <string>

using Engine::Expr::Expression;
using Engine::Expr::ExpressionCache;
using Engine::Expr::Parameters;
using Engine::Expr::Value;

namespace
{

TEST(Expression, ParsesWithCLikePrecedence)
{
    struct Case
    {
        const char* text;
        const char* printed;
    };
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
    };
    for (const Case& c : cases)
    {
        Expression e = Expression::Parse(c.text);
        ASSERT_TRUE(e.IsValid()) << c.text << ": " << e.Error();
        EXPECT_EQ(e.Print(), c.printed);
    }
    Expression e = Expression::Parse("b && a || b");
    EXPECT_EQ(e.Names(), (std::vector<std::string>{"b", "a"}));
}

TEST(Expression, SyntaxErrorsSayWhatAndWhere)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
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
        {"a == 1", "numbers are not supported: '1' at column 6"},
        {"2e5", "numbers are not supported: '2e5' at column 1"},
    };
    for (const Case& c : cases)
    {
        Expression e = Expression::Parse(c.text);
        EXPECT_FALSE(e.IsValid()) << c.text;
        EXPECT_EQ(e.Error(), c.error) << c.text;
        EXPECT_TRUE(e.Names().empty());
        auto result = e.Evaluate({});
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(Expression, DeepNestingIsAnErrorNotACrash)
{
    auto nested = [](int depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); };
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
    EXPECT_TRUE(Expression::Parse(nested(150)).Evaluate(p).value->AsBoolean());
    EXPECT_TRUE(Expression::Parse(chain(150)).Evaluate(p).value->AsBoolean());
    EXPECT_TRUE(Expression::Parse(negations(150)).Evaluate(p).value->AsBoolean());
    for (const std::string& text : {nested(100000), chain(100000), negations(100000)})
    {
        Expression e = Expression::Parse(text);
        EXPECT_FALSE(e.IsValid());
        EXPECT_EQ(e.Error(), "the expression is nested more than 200 levels deep");
    }
}

TEST(Expression, EvaluatesOverBoundParameters)
{
    struct Case
    {
        const char* text;
        bool a, b, c;
        bool expected;
    };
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
    EXPECT_EQ(p.Size(), 2u);
    EXPECT_EQ(*p.Find("x"), Value(false));
    EXPECT_EQ(p.Find("z"), nullptr);
    p.Clear();
    EXPECT_EQ(p.Find("x"), nullptr);
    p.Set("z", 3);
    EXPECT_EQ(*p.Find("z"), Value(3));
}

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
    EXPECT_EQ(result.value->GetType(), Value::Type::Integer);
}

TEST(ExpressionCache, ParsesEachTextOnceIncludingBrokenOnes)
{
    ExpressionCache cache(3);
    auto first = cache.Get("a && b");
    EXPECT_EQ(cache.Get("a && b"), first);
    EXPECT_FALSE(cache.Get("a &&")->IsValid());
    EXPECT_FALSE(cache.Get("a &&")->IsValid());
    EXPECT_EQ(cache.Parses(), 2u);
    // Full: the cache starts over, and what callers hold stays valid.
    cache.Get("c");
    cache.Get("d");
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(first->Print(), "(a && b)");
    cache.Get("a && b");
    EXPECT_EQ(cache.Parses(), 5u);
}

} // namespace
