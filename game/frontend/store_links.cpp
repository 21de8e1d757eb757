/*
 * Reads a link from the build settings, percent-encodes the names and values of its query and
 * passes it on to be opened. EncodeQuery splits the query at its separators first and encodes only
 * the parts between them, so the separators survive.
 */
#include "game/frontend/store_links.h"

#include <cctype>

#include "game/profile/build_settings.h"

namespace ss::store_links {

namespace {
bool IsHex(char c) {
    // The cast matters: a negative char is undefined input for the cctype functions.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool Unreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

// A space (0x20) becomes %20 from its two halves, 2 and 0. A percent sign without two hex digits
// after it is encoded itself, so "100%" gives "100%25".
void EncodePart(std::string_view part, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < part.size(); ++i) {
        char c = part[i];
        if (Unreserved(c)) {
            out += c;
        } else if (c == '%' && i + 2 < part.size() && IsHex(part[i + 1]) && IsHex(part[i + 2])) {
            out.append(part.substr(i, 3));  // already encoded: never twice
            i += 2;
        } else {
            auto b = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
}
}  // namespace

std::string EncodeQuery(std::string_view url) {
    size_t q = url.find('?');
    if (q == std::string_view::npos) return std::string(url);
    size_t hash = url.find('#', q);
    std::string_view query =
        url.substr(q + 1, hash == std::string_view::npos ? std::string_view::npos : hash - q - 1);
    std::string out(url.substr(0, q + 1));
    while (true) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        // Only the first equals sign separates name from value; "a=b=c" becomes "a=b%3Dc".
        size_t eq = pair.find('=');
        EncodePart(pair.substr(0, eq), out);
        if (eq != std::string_view::npos) {
            out += '=';
            EncodePart(pair.substr(eq + 1), out);
        }
        if (amp == std::string_view::npos) break;
        out += '&';
        query.remove_prefix(amp + 1);
    }
    // The fragment is appended unchanged, with its leading hash sign.
    if (hash != std::string_view::npos) out.append(url.substr(hash));
    return out;
}

bool Open(World& world, const char* settingsKey, std::string_view who) {
    std::string link = build_settings::String(world, settingsKey, who);
    if (link.empty()) return false;  // reported by the settings
    return build_settings::OpenLink(world, EncodeQuery(link), who);
}

}  // namespace ss::store_links
