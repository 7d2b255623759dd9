/*
 * Walks a JSON pointer token by token through a parsed document, remembers the name of the last
 * named object it enters, and appends that name to the pointer. A token that leads nowhere ends
 * the walk, and the name found so far is still used.
 */
#include "platform/content/PointerNames.h"

#include <charconv>
#include <vector>

namespace Platform {
namespace {

// The reference tokens of a pointer, with ~1 and ~0 undone.
std::vector<std::string> Tokens(const std::string& pointer) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < pointer.size() && pointer[at] == '/') {
        const std::size_t end = std::min(pointer.find('/', at + 1), pointer.size());
        std::string token;
        for (std::size_t i = at + 1; i < end; ++i) {
            // One pass over the text, so "~01" becomes "~1" and not "/": the index has moved past
            // the pair before the 1 is read. A '~' before anything else is kept as it is.
            if (pointer[i] == '~' && i + 1 < end && (pointer[i + 1] == '0' || pointer[i + 1] == '1')) {
                token += pointer[++i] == '0' ? '~' : '/';
            } else {
                token += pointer[i];
            }
        }
        out.push_back(std::move(token));
        at = end;
    }
    return out;
}

} // namespace

std::string PointerWithObjectName(const ContentValue& document, const std::string& pointer) {
    const ContentValue* at = &document;
    std::string name;
    std::string parentKey; // the member whose array the current element is in
    for (const std::string& token : Tokens(pointer)) {
        const ContentValue* next = nullptr;
        if (at->IsArray()) {
            std::size_t index = 0;
            auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
            // The whole token must be a number in range; "2x" stops parsing at the x and is
            // refused.
            if (ec == std::errc() && end == token.data() + token.size() && index < at->Size()) next = &(*at)[index];
            // Elements of "objects" and "children" are objects; a named one is what the pointer is in.
            if (next && (parentKey == "objects" || parentKey == "children") && next->IsObject()) {
                if (const ContentValue* n = next->Find("name"); n && n->IsString()) name = n->AsString();
            }
        } else if (at->IsObject()) {
            next = at->Find(token);
            if (next && token == "object" && next->IsObject()) {
                if (const ContentValue* n = next->Find("name"); n && n->IsString()) name = n->AsString();
            }
            // Set only by object members, so it still reads "children" when the next token, such
            // as "3", picks the element.
            parentKey = token;
        }
        if (!next) break;
        at = next;
    }
    return name.empty() ? pointer : pointer + " (" + name + ")";
}

} // namespace Platform
