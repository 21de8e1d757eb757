#pragma once
// JSON that comes from outside the program (content files, driver lines): parsed with a bound on
// nesting, every failure as one JsonInputError with its line and column, and replies written as
// valid UTF-8 whatever bytes came in.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/reflection.h"

namespace ss {

class JsonInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JsonInputOptions {
    bool comments = false;
    // Containers nested deeper than this are refused before parsing: copies, comparisons and
    // dumps of a value recurse, and so does the content builder.
    int maxDepth = 128;
    // Whether a message may show the text it failed on. Off for files holding secrets.
    bool quoteText = true;
};

// Throws JsonInputError with "parse error at line L, column C: ..." (or "nested deeper than N
// levels at line L, column C", "number out of range at line L, column C").
Json ParseJsonInput(std::string_view text, const JsonInputOptions& options = {});

// The offset of the first '[' or '{' that opens a container deeper than maxDepth, outside strings
// (and comments, when allowed); npos when there is none.
size_t FindTooDeep(std::string_view text, int maxDepth, bool comments);

// 1-based line and column of a byte offset.
std::string LineColumn(std::string_view text, size_t offset);

// Compact JSON text; bytes that are not valid UTF-8 become U+FFFD instead of throwing.
std::string DumpSafe(const Json& j, int indent = -1);

}  // namespace ss
