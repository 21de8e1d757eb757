/*
 * Parses good and bad JSON texts and compares the resulting message with an expected beginning,
 * then dumps a string that is not valid UTF-8. A table pairs each text with its options. One
 * helper turns both success and failure into a string, so the same comparison serves every row.
 */
#include "engine/core/json_input.h"

#include <gtest/gtest.h>

#include <string>

namespace ss {
namespace {

// Catches JsonInputError alone, so an exception of another type escapes and fails the calling
// test.
std::string ErrorOf(std::string_view text, const JsonInputOptions& o = {}) {
    try {
        ParseJsonInput(text, o);
    } catch (const JsonInputError& e) {
        return e.what();
    }
    return "parsed";
}

TEST(JsonInputTest, EveryBadInputIsOneErrorWithItsPlace) {
    // With 128 levels allowed, the 129th bracket is refused, at column 129. After 16 characters
    // that open an object, itself one level, the 128th bracket is refused, at column 144.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::string veryDeep = "{\"x\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}";
    struct Case {
        std::string text;
        JsonInputOptions options;
        std::string expected;
    } cases[] = {
        {"{\"n\": 1e999}", {}, "number 1e999 out of range at line 1, column 7"},
        {"{\"s\": \"1e999\",\n \"n\": -1e999}", {}, "number -1e999 out of range at line 2, column 7"},
        {"{\"n\": 1e999}", {.quoteText = false}, "number out of range at line 1, column 7"},
        {deep, {}, "nested deeper than 128 levels at line 1, column 129"},
        {std::string(128, '[') + std::string(128, ']'), {}, "parsed"},
        // Too deep is the error wherever a syntax error lies, before it or after.
        {"{\"a\": tru, \"b\": " + deep + "}", {}, "nested deeper than 128 levels at line 1, column 144"},
        {deep + "x", {}, "nested deeper than 128 levels at line 1, column 129"},
        {veryDeep, {.maxDepth = 64}, "nested deeper than 64 levels at line 1, column 70"},
        // Brackets inside strings and comments do not count.
        {"// [[[[\n{\"a\": \"[[[[\"} /* {{{{ */", {.comments = true, .maxDepth = 1}, "parsed"},
        {"{\"a\": \"x\xff\"}", {}, "parse error at line 1, column "},
        {"{\"key\": \"secret\n\"}", {.quoteText = false}, "parse error at line "},
    };
    for (const Case& c : cases) {
        std::string got = ErrorOf(c.text, c.options);
        // Compares beginnings only, because some rows stop before the column or the parser's own
        // wording.
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.text.substr(0, 40);
    }
    // Without quoting, the text it failed on is not in the message.
    EXPECT_EQ(ErrorOf("{\"key\": \"secret\n\"}", {.quoteText = false}).find("secret"), std::string::npos);
    // The default options do quote the text, which shows that the check above depends on
    // quoteText.
    EXPECT_NE(ErrorOf("{\"key\": \"secret\n\"}").find("secret"), std::string::npos);
}

TEST(JsonInputTest, DumpsBytesThatAreNotUtf8AsReplacementCharacters) {
    Json j = {{"error", std::string("bad \xff byte")}};
    EXPECT_EQ(DumpSafe(j), "{\"error\":\"bad \xef\xbf\xbd byte\"}");
}

}  // namespace
}  // namespace ss
