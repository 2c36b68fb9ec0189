#include "engine/io/JsonText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonText, ParsesWhatTheLibraryParsesAndSkipsAByteOrderMark) {
    const auto j =
        eng::parseJsonText("\xEF\xBB\xBF{\"a\": [1, 2.5, \"x\", null, true], \"b\": {}}");
    EXPECT_EQ(j, nlohmann::json::parse(R"({"a": [1, 2.5, "x", null, true], "b": {}})"));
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
    const std::string text =
        "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]";
    EXPECT_EQ(eng::findTooDeepNesting(text, 2), "");
    EXPECT_EQ(eng::parseJsonText(text)[0].get<std::string>().size(), 2001u);
}

TEST(JsonText, AnExcerptIsBoundedHoweverDeepOrLongTheValue) {
    nlohmann::json deep = 1;
    for (int i = 0; i < 100000; ++i) {
        nlohmann::json outer = nlohmann::json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    const std::string e = eng::jsonExcerpt(deep, 20);
    EXPECT_EQ(e, "array [[[[[[[[[[[[[[[[[...");
    EXPECT_EQ(eng::jsonExcerpt(nlohmann::json(std::string(1 << 20, 'x')), 8), "string \"xxxx...");
    EXPECT_EQ(eng::jsonExcerpt(nlohmann::json::parse(R"({"a": [1, 2], "b": "c"})")),
              R"(object {"a":[1,2],"b":"c"})");
}

} // namespace
