#include "engine/core/json_input.h"

#include <algorithm>

namespace ss {

namespace {

// Calls visit(offset) for every byte outside strings and comments; stops early when it returns true.
template <class F>
size_t Scan(std::string_view s, bool comments, F&& visit) {
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            for (++i; i < s.size() && s[i] != '"'; ++i)
                if (s[i] == '\\') ++i;
            continue;
        }
        if (comments && c == '/' && i + 1 < s.size()) {
            if (s[i + 1] == '/') {
                i = s.find('\n', i);
                if (i == std::string_view::npos) return i;
                continue;
            }
            if (s[i + 1] == '*') {
                i = s.find("*/", i + 2);
                if (i == std::string_view::npos) return i;
                ++i;
                continue;
            }
        }
        if (visit(i)) return i;
    }
    return std::string_view::npos;
}

}  // namespace

size_t FindTooDeep(std::string_view text, int maxDepth, bool comments) {
    int depth = 0;
    return Scan(text, comments, [&](size_t i) {
        char c = text[i];
        if (c == '[' || c == '{') return ++depth > maxDepth;
        if (c == ']' || c == '}') --depth;
        return false;
    });
}

std::string LineColumn(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

namespace {

// The library's tree builder, stopping at the first container deeper than the bound: one pass over
// the text, where a scan for depth before the parse cost a seventh of the parse again.
class BoundedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    BoundedBuilder(Json& out, int maxDepth) : json_sax_dom_parser(out, true), maxDepth_(maxDepth) {}
    bool start_object(std::size_t n) { return Deeper() && json_sax_dom_parser::start_object(n); }
    bool start_array(std::size_t n) { return Deeper() && json_sax_dom_parser::start_array(n); }
    bool end_object() {
        --depth_;
        return json_sax_dom_parser::end_object();
    }
    bool end_array() {
        --depth_;
        return json_sax_dom_parser::end_array();
    }

private:
    bool Deeper() { return ++depth_ <= maxDepth_; }
    int maxDepth_;
    int depth_ = 0;
};

// The library's exception being handled, as one JsonInputError with its place.
[[noreturn]] void Rethrow(std::string_view text, const JsonInputOptions& options) {
    try {
        throw;
    } catch (const Json::parse_error& e) {
        // The library's text says "parse error at line L, column C: ...; last read: '<text>'".
        std::string what = e.what();
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        if (!options.quoteText)
            if (auto p = what.find("; last read:"); p != std::string::npos) what = what.substr(0, p);
        throw JsonInputError(what);
    } catch (const Json::out_of_range& e) {
        // A number too large for a double; the library names the literal but not where it is.
        std::string what = e.what();
        std::string literal;
        const std::string marker = "parsing '";
        if (auto p = what.find(marker); p != std::string::npos) {
            auto q = what.find('\'', p + marker.size());
            if (q != std::string::npos) literal = what.substr(p + marker.size(), q - p - marker.size());
        }
        size_t at = std::string_view::npos;
        if (!literal.empty())
            at = Scan(text, options.comments,
                      [&](size_t i) { return text.substr(i, literal.size()) == literal; });
        std::string where = at == std::string_view::npos ? std::string() : " at " + LineColumn(text, at);
        std::string shown = options.quoteText && !literal.empty() ? " " + literal : std::string();
        throw JsonInputError("number" + shown + " out of range" + where);
    } catch (const Json::exception& e) {
        throw JsonInputError(e.what());
    }
}

// Too deep wins over every other fault, wherever each lies in the text, so a failed parse asks
// the scan first.
void ThrowIfTooDeep(std::string_view text, const JsonInputOptions& options) {
    if (size_t at = FindTooDeep(text, options.maxDepth, options.comments); at != std::string_view::npos)
        throw JsonInputError("nested deeper than " + std::to_string(options.maxDepth) + " levels at " +
                             LineColumn(text, at));
}

}  // namespace

Json ParseJsonInput(std::string_view text, const JsonInputOptions& options) {
    Json out;
    BoundedBuilder builder(out, options.maxDepth);
    bool ok;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true,
                             options.comments);
    } catch (const Json::exception&) {
        ThrowIfTooDeep(text, options);
        Rethrow(text, options);
    }
    if (!ok) {
        // Only the bound stops a parse without an exception.
        ThrowIfTooDeep(text, options);
        throw JsonInputError("nested deeper than " + std::to_string(options.maxDepth) + " levels");
    }
    return out;
}

std::string DumpSafe(const Json& j, int indent) {
    return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace ss
