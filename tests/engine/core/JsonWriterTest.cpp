/*
 * Checks that JSON text built by hand-chained writer calls, or from plain records, has the exact
 * expected form and reads back to the same values. The writer places commas, escapes and
 * indentation itself; Clear and Take empty it for another document. Text is fed back through
 * Json::Parse, so escapes and floats are tested as a round trip and not just as spelling. The
 * record tests use two small structs whose Fields function lists their members once, for writing
 * and for reading alike.
 */
#include "engine/core/JsonWriter.h"
#include "engine/core/Json.h"
#include "engine/core/JsonRecord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using Engine::JsonWriter;

namespace
{

// The chain mixes siblings, nested containers and empty ones, because a comma depends on whether
// something already stands before the value at the same level. A key's value takes none.
TEST(JsonWriter, PlacesCommasAndWritesCompactly)
{
    JsonWriter w;
    w.BeginObject()
        .Key("a")
        .BeginArray()
        .Int(1)
        .Int(-2)
        .BeginObject()
        .Key("b")
        .Bool(true)
        .EndObject()
        .BeginArray()
        .EndArray()
        .EndArray()
        .Key("c")
        .Null()
        .Key("d")
        .String("x")
        .Key("e")
        .BeginObject()
        .EndObject()
        .EndObject();
    EXPECT_EQ(w.Text(), R"({"a":[1,-2,{"b":true},[]],"c":null,"d":"x","e":{}})");
    w.Clear();
    // The ends of the 64-bit range must come out digit by digit; a detour through a double would
    // round them.
    w.BeginArray()
        .Int(std::numeric_limits<std::int64_t>::min())
        .Int(std::numeric_limits<std::int64_t>::max())
        .EndArray();
    EXPECT_EQ(w.Text(), "[-9223372036854775808,9223372036854775807]");
}

TEST(JsonWriter, IndentedFormPutsEachMemberOnALineAndKeepsEmptyContainersShort)
{
    JsonWriter w = JsonWriter::Indented(4);
    w.BeginObject()
        .Key("levels")
        .BeginArray()
        .BeginObject()
        .Key("levelName")
        .String("intro_task")
        .Key("failRecords")
        .BeginArray()
        .EndArray()
        .Key("data")
        .BeginObject()
        .EndObject()
        .EndObject()
        .Int(2)
        .EndArray()
        .EndObject();
    // Each open container adds four spaces, so the members of the object inside the "levels" array
    // stand at twelve. Empty containers stay on the line of their key.
    EXPECT_EQ(w.Text(), "{\n"
                        "    \"levels\": [\n"
                        "        {\n"
                        "            \"levelName\": \"intro_task\",\n"
                        "            \"failRecords\": [],\n"
                        "            \"data\": {}\n"
                        "        },\n"
                        "        2\n"
                        "    ]\n"
                        "}");
    // Taking the text leaves an indented writer for the next document.
    w.Take();
    w.BeginArray().Int(1).EndArray();
    EXPECT_EQ(w.Text(), "[\n    1\n]");
}

TEST(JsonWriter, EscapesStringsSoTheyReadBack)
{
    // `written` is the exact text with its quotes. `readBack` differs from `in` where invalid
    // bytes were replaced, since those cannot be recovered.
    struct Case
    {
        std::string in, written, readBack;
    };
    const Case cases[] = {
        {"plain", R"("plain")", "plain"},
        {"q\"b\\s/", R"("q\"b\\s/")", "q\"b\\s/"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")", "\n\r\t\b\f"},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\"", std::string("\x01\x1f\x7f", 3)},
        {std::string("a\0b", 3), R"("a\u0000b")", std::string("a\0b", 3)},
        {"中文 ü 😀", "\"中文 ü 😀\"", "中文 ü 😀"},
        // Bytes that are not UTF-8 become U+FFFD, one per byte: a stray continuation, a cut sequence, an
        // overlong form, a UTF-16 surrogate, a code point above U+10FFFF.
        {"a\x80z", "\"a\xEF\xBF\xBDz\"", "a\xEF\xBF\xBDz"},
        {"\xE4\xB8", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
    {
        JsonWriter w;
        w.String(c.in);
        EXPECT_EQ(w.Text(), c.written);
        auto doc = Engine::Json::Parse(w.Text());
        ASSERT_TRUE(doc) << w.Text();
        EXPECT_EQ(doc->get<std::string>(), c.readBack);
    }
}

TEST(JsonWriter, GrowsItsBufferForLongTextsAndKeepsItAcrossClear)
{
    std::string big;
    // One piece is 16 bytes: 11 of plain text, a control byte, a quote and a three-byte character.
    // Escaped it takes 11 + 6 + 2 + 3 = 22, so 5000 pieces make 110000 bytes of output, with
    // escapes falling at many different places in the buffer.
    for (int i = 0; i < 5000; ++i)
        big += std::string("plain text \x01\"\xE4\xB8\xAD", 16);
    JsonWriter w;
    w.BeginArray().String(big).String("").EndArray();
    auto doc = Engine::Json::Parse(w.Text());
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)[0].get<std::string>(), big);
    EXPECT_EQ((*doc)[1].get<std::string>(), "");
    w.Clear();
    EXPECT_EQ(w.Text(), "");
    w.Int(7);
    // Take hands over the text and leaves the writer empty, which the next line confirms.
    EXPECT_EQ(w.Take(), "7");
    EXPECT_EQ(w.Text(), "");
}

// Reads the number as a double and then narrows it to a float. That rounds twice, so a text that
// is shortest for a direct float read can land on a neighbouring value. Text that does not parse
// fails the test and gives 0.
float ReadBackFloat(std::string_view text)
{
    auto doc = Engine::Json::Parse(text);
    EXPECT_TRUE(doc && doc->is_number()) << text;
    return doc ? static_cast<float>(doc->get<double>()) : 0.0f;
}

TEST(JsonWriter, FloatsAreShortestAndReadBackToTheSameBits)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Covers whole numbers without a fraction, a negative zero that keeps its sign, the smallest
    // subnormal, the largest finite float and one value that needs more digits than its shortest
    // text.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-0.0f, "-0.0"},
        {0.5f, "0.5"},
        {1e-45f, "1e-45"},
        {16777216.0f, "16777216"},
        {3.4028235e38f, "3.4028235e+38"},
        // The shortest text of this one, 7.038531e-26, reads back through a double to its neighbour.
        {std::bit_cast<float>(0x15ae43fdu), "7.03853069e-26"},
    };
    for (const Case& c : cases)
    {
        JsonWriter w;
        w.Float(c.value);
        EXPECT_EQ(w.Text(), c.text);
        // Bits are compared because -0.0f == 0.0f is true and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ReadBackFloat(w.Text())), std::bit_cast<std::uint32_t>(c.value));
    }
    // A sample of all bit patterns; the writer's format was also checked over every finite float once.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i)
    {
        auto bits = static_cast<std::uint32_t>(rng());
        float f = std::bit_cast<float>(bits);
        // Infinities and NaN are written as null and cannot come back as numbers.
        if (!std::isfinite(f))
            continue;
        JsonWriter w;
        w.Float(f);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(ReadBackFloat(w.Text())), bits) << w.Text();
    }
    JsonWriter w;
    // JSON has no number for NaN or infinity, so null takes their place and the array keeps its
    // length.
    w.BeginArray()
        .Float(std::numeric_limits<float>::quiet_NaN())
        .Float(std::numeric_limits<float>::infinity())
        .Double(0.1)
        .Double(-0.0)
        .Double(1e300)
        .EndArray();
    EXPECT_EQ(w.Text(), "[null,null,0.1,-0.0,1e+300]");
}

// ---- plain records

struct Item
{
    // Neither default is empty or zero, so a field that fell back to its default can be told from
    // one that was merely cleared.
    std::string label = "none";
    std::int32_t count = 1;
    bool operator==(const Item&) const = default;
    // Names each member with its JSON key. Self is a template parameter so that the same list
    // serves a const record being written and a mutable one being read.
    template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
    {
        field("label", self.label);
        field("count", self.count);
    }
};

// Holds one member of each kind the record code is tested with: text, flag, float, vector, colour,
// nested record, list of records and list of texts. A new member must be added to Fields as well,
// or it is neither written nor read.
struct Box
{
    std::string name;
    bool open = false;
    float weight = 0;
    Engine::Vector3 where;
    Engine::Color tint;
    Item main;
    std::vector<Item> items;
    std::vector<std::string> notes;
    bool operator==(const Box&) const = default;
    template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
    {
        field("name", self.name);
        field("open", self.open);
        field("weight", self.weight);
        field("where", self.where);
        field("tint", self.tint);
        field("main", self.main);
        field("items", self.items);
        field("notes", self.notes);
    }
};

TEST(JsonRecord, WritesFieldsInDeclarationOrder)
{
    Box box{.name = "crate",
            .open = true,
            .weight = 2.5f,
            .where = {1, -2, 0.25f},
            .tint = {1, 0.5f, 0, 1},
            .main = {"lid", 3},
            .items = {{"a", 1}, {"b", 2}},
            .notes = {"x"}};
    // The keys follow the order of the calls in Fields, nested records included.
    EXPECT_EQ(Engine::JsonRecord::ToJson(box),
              R"({"name":"crate","open":true,"weight":2.5,"where":{"x":1,"y":-2,"z":0.25},)"
              R"("tint":{"r":1,"g":0.5,"b":0,"a":1},"main":{"label":"lid","count":3},)"
              R"("items":[{"label":"a","count":1},{"label":"b","count":2}],"notes":["x"]})");
}

TEST(JsonRecord, ReadingOverKeepsMissingFieldsAndReplacesLists)
{
    Box box{.name = "crate", .weight = 4, .where = {1, 2, 3}, .main = {"lid", 3}, .items = {{"a", 1}, {"b", 2}}};
    // Each entry covers one rule: "where" and "main" are given in part, "items" has fewer elements
    // than the record, "unknown" matches no field, and the null for "notes" must not count as a
    // type mismatch.
    auto doc = Engine::Json::Parse(R"({"open":true,"where":{"y":9},"main":{"count":7},"items":[{"count":5}],
                                       "unknown":[1,2],"notes":null})");
    ASSERT_TRUE(doc);
    std::string error;
    ASSERT_TRUE(Engine::JsonRecord::ReadOver(*doc, box, &error)) << error;
    EXPECT_EQ(box.name, "crate");
    EXPECT_TRUE(box.open);
    EXPECT_EQ(box.weight, 4);
    // Nested values are merged member by member: y becomes 9 while x and z keep 1 and 3.
    EXPECT_EQ(box.where, Engine::Vector3(1, 9, 3));
    EXPECT_EQ(box.main, (Item{"lid", 7}));
    // A list element is read over a fresh element, so its missing fields take the defaults.
    EXPECT_EQ(box.items, std::vector<Item>{(Item{"none", 5})});
}

TEST(JsonRecord, TypeMismatchLeavesTheRecordUntouchedAndSaysWhere)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // The error begins with the path to the bad value, list index included. The integers lie one
    // step outside the 32-bit range, and 1e39 exceeds the largest float, about 3.4e38.
    const Case cases[] = {
        {R"([1])", "the document: expected an object"},
        {R"({"name":3})", "name: expected a text"},
        {R"({"open":1})", "open: expected true or false"},
        {R"({"weight":"heavy"})", "weight: expected a number"},
        {R"({"weight":1e39})", "weight: the number is too large for a 32-bit float"},
        {R"({"items":{}})", "items: expected an array"},
        {R"({"items":[{"count":1},{"count":1.5}]})", "items[1].count: expected a 32-bit integer"},
        {R"({"items":[{"count":2147483648}]})", "items[0].count: expected a 32-bit integer"},
        {R"({"items":[{"count":-2147483649}]})", "items[0].count: expected a 32-bit integer"},
        {R"({"where":{"z":true}})", "where.z: expected a number"},
    };
    const Box original{.name = "crate", .items = {{"a", 1}}};
    for (const Case& c : cases)
    {
        Box box = original;
        auto doc = Engine::Json::Parse(c.text);
        ASSERT_TRUE(doc);
        std::string error;
        EXPECT_FALSE(Engine::JsonRecord::ReadOver(*doc, box, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        // With "items" the first element can be valid and the second not. Still nothing of it may
        // arrive, so a caller can go on using its record after a failure.
        EXPECT_EQ(box, original);
    }
    // Integral numbers in any notation and the largest float are accepted.
    Box box;
    // The counterpart of the refused cases: the lowest 32-bit integer and the largest float lie
    // just inside the range, and 3.0 counts as an integer because it has no fractional part.
    auto doc = Engine::Json::Parse(R"({"main":{"count":-2147483648},"items":[{"count":3.0}],"weight":3.4028235e+38})");
    ASSERT_TRUE(doc && Engine::JsonRecord::ReadOver(*doc, box));
    EXPECT_EQ(box.main.count, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(box.items.at(0).count, 3);
    EXPECT_EQ(box.weight, std::numeric_limits<float>::max());
}

} // namespace
