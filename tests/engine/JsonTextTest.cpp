/*
 * Runs JSON texts through two readers and holds them to the same limits and messages. The strict
 * reader, parseJsonText(), returns a plain JSON value and throws on a syntax error, too deep
 * nesting or a repeated key. The document reader, parseJsonDocument(), throws on deep nesting too,
 * but keeps a repeated key and reports it through repeatedKey(). Accepted texts are compared with
 * what nlohmann::json makes of them, refused ones by their exact message.
 */
#include "engine/io/JsonText.h"

#include "engine/io/JsonValue.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Wraps `inner` in `depth` arrays: nested(2) is "[[1]]", and an empty `inner` makes the innermost
// array empty.
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonText, ParsesWhatTheLibraryParsesAndSkipsAByteOrderMark) {
    const auto j =
        eng::parseJsonText("\xEF\xBB\xBF{\"a\": [1, 2.5, \"x\", null, true], \"b\": {}}");
    EXPECT_EQ(j, nlohmann::json::parse(R"({"a": [1, 2.5, "x", null, true], "b": {}})"));
    // Exactly the maximum depth must still be read; the limit refuses the level after it.
    EXPECT_EQ(eng::parseJsonText(nested(eng::kMaxJsonDepth)),
              nlohmann::json::parse(nested(eng::kMaxJsonDepth)));
    EXPECT_EQ(eng::parseJsonText(R"({"same": 1, "inner": {"same": 2}})")["inner"]["same"], 2)
        << "the same key in different objects is fine";
}

struct BadText {
    const char* name;
    std::string text;
    const char* message;
};

class JsonTextErrors : public ::testing::TestWithParam<BadText> {};

// FAIL() returns from the test and throws nothing, so the catch below sees just the parser's own
// error. The whole message is compared, place included.
TEST_P(JsonTextErrors, NameThePlaceAndTheFault) {
    try {
        eng::parseJsonText(GetParam().text);
        FAIL() << "parsed";
    } catch (const eng::JsonTextError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonTextErrors,
    ::testing::Values(
        BadText{"Syntax", "{\n  \"a\": tru\n}",
                "line 2, column 11: syntax error while parsing value - invalid literal; last "
                "read: '\"a\": tru<U+000A>'"},
        BadText{"NumberBeyondADouble", "{\"objects\": [\n 1e400]}",
                "line 2, column 6: number out of range: 1e400"},
        BadText{"DeepArrays", "{\"x\":\n" + nested(200000),
                "line 2, column 128: nesting deeper than 128 levels of arrays and objects"},
        BadText{"DeepObjects",
                [] {
                    std::string s;
                    for (int i = 0; i < 30000; ++i) {
                        s += "{\"children\":";
                    }
                    return s;
                }(),
                "line 1, column 1537: nesting deeper than 128 levels of arrays and objects"},
        BadText{"DuplicateKey", R"({"objects": [{"name": "A", "tag": "x", "name": "B"}]})",
                "at /objects/0/name: the key \"name\" appears twice in one object"},
        BadText{"DuplicateKeyEscaped", R"({"a/b": {"~": 1, "~": 2}})",
                "at /a~1b/~0: the key \"~\" appears twice in one object"},
        BadText{"Empty", "",
                "line 1, column 1: syntax error while parsing value - unexpected end "
                "of input; expected '[', '{', or a literal"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonText, BracketsInsideStringsDoNotCountAsNesting) {
    // The escaped quote between the two runs must not end the string, or the braces after it would
    // count as nesting. The real depth is 1, within the limit of 2, and the string holds 1000 + 1
    // + 1000 = 2001 characters.
    const std::string text =
        "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]";
    EXPECT_EQ(eng::findTooDeepNesting(text, 2), "");
    EXPECT_EQ(eng::parseJsonText(text)[0].get<std::string>().size(), 2001u);
}

TEST(JsonText, AnExcerptIsBoundedHoweverDeepOrLongTheValue) {
    nlohmann::json deep = 1;
    for (int i = 0; i < 100000; ++i) {
        nlohmann::json outer = nlohmann::json::array();
        // Moving the value at each step avoids copying an ever deeper tree.
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    const std::string e = eng::jsonExcerpt(deep, 20);
    // The limit covers the value's text and the three dots but not the type word: 17 brackets and
    // the dots make 20. Below, a quote, four letters and the dots make 8.
    EXPECT_EQ(e, "array [[[[[[[[[[[[[[[[[...");
    EXPECT_EQ(eng::jsonExcerpt(nlohmann::json(std::string(1 << 20, 'x')), 8), "string \"xxxx...");
    EXPECT_EQ(eng::jsonExcerpt(nlohmann::json::parse(R"({"a": [1, 2], "b": "c"})")),
              R"(object {"a":[1,2],"b":"c"})");
}

// The document the scene builder reads takes what the strict reader takes, at the same
// limits, and refuses the rest with the same messages.
TEST(JsonDocument, ReadsInPlaceToTheSameLimitsAsTheStrictReader) {
    struct Case {
        std::string text;
        nlohmann::json expected;
    };
    const Case cases[] = {
        // The deepest level allowed, ending in a scalar (simdjson counts it a level deeper).
        {nested(eng::kMaxJsonDepth), nlohmann::json::parse(nested(eng::kMaxJsonDepth))},
        {nested(eng::kMaxJsonDepth, ""), nlohmann::json::parse(nested(eng::kMaxJsonDepth, ""))},
        // Beyond 64 bits: read by the strict reader as a double.
        {"[18446744073709551616, -9223372036854775809]",
         nlohmann::json::parse("[18446744073709551616, -9223372036854775809]")},
        {"\xEF\xBB\xBF{\"a\": [1, 2.5, \"x\", null, true]}",
         nlohmann::json::parse(R"({"a": [1, 2.5, "x", null, true]})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const eng::JsonDocument doc = eng::parseJsonDocument(c.text);
        EXPECT_EQ(doc.root().toJson(), c.expected);
        // A text without a repeated key must give no value at all, not an empty message.
        EXPECT_EQ(doc.repeatedKey(), std::nullopt);
    }
    // One level too many, ending once in a number and once in an empty array, so that the limit
    // falls at the same bracket, column 129, whatever is innermost.
    for (const std::string& deep :
         {nested(eng::kMaxJsonDepth + 1), nested(eng::kMaxJsonDepth + 1, "")}) {
        try {
            eng::parseJsonDocument(deep);
            FAIL() << "too deep a text was read";
        } catch (const eng::JsonTextError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "line 1, column 129: nesting deeper than 128 levels of arrays and objects");
        }
    }
}

TEST(JsonDocument, HoldsARepeatedKeyAndNamesItAsTheStrictReaderDoes) {
    const eng::JsonDocument doc =
        eng::parseJsonDocument(std::string_view(R"({"a": {"b": 1, "c": [{"d": 1, "d": 2}]}})"));
    // Reading did not throw: the document is usable and the repeat is left for the caller to ask
    // about.
    EXPECT_EQ(doc.repeatedKey(), "at /a/c/0/d: the key \"d\" appears twice in one object");
    try {
        // The same text goes to the strict reader, which must throw with the very message that the
        // document reported.
        eng::parseJsonText(doc.text());
        FAIL() << "parseJsonText took a repeated key";
    } catch (const eng::JsonRepeatedKeyError& e) {
        EXPECT_EQ(std::string(e.what()), *doc.repeatedKey());
    }
}

} // namespace
