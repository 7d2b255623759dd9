/*
 * Passes web addresses to a replaceable opener function after filtering them. Open asks IsOpenable
 * first, logs a refusal through Printable, and otherwise records the address in opened before
 * calling the opener. SystemBrowser and LogOnly supply ready-made openers.
 */
#include "platform/services/WebOpener.h"

#include "platform/services/Log.h"

#include <SDL.h>

namespace Platform {
namespace {

constexpr std::size_t kMaxLoggedLength = 200;

// Only text is lowered, so prefix must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Refused addresses can be arbitrary content text; keep the log line short and on one line.
std::string Printable(std::string_view address) {
    std::string out;
    // The limit counts bytes: a 205-byte address is cut to 200 and gets the dots.
    for (char c : address.substr(0, kMaxLoggedLength)) {
        unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (address.size() > kMaxLoggedLength) out += "...";
    return out;
}

} // namespace

WebOpener::WebOpener(OpenFunction opener) : opener(std::move(opener)) {}

WebOpener::OpenFunction WebOpener::SystemBrowser() {
    return [](const std::string& address) {
        if (SDL_OpenURL(address.c_str()) == 0) return true;
        Log::Warning("Web: cannot open " + address + " in the browser (" + SDL_GetError() + ")");
        return false;
    };
}

WebOpener::OpenFunction WebOpener::LogOnly() {
    return [](const std::string& address) {
        Log::Info("Web: would open " + address);
        return true;
    };
}

bool WebOpener::IsOpenable(std::string_view address) {
    std::string_view rest;
    if (StartsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else if (StartsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else
        return false;
    for (char c : address) {
        // The unsigned cast keeps bytes from 0x80 up, as in UTF-8 text, from turning negative and
        // counting as control characters.
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    // A host must follow the scheme: "https:///etc" or "http://?x" is no web page.
    std::size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    // The host begins after the last @, so user@:80 leaves :80, which has no host name and is
    // refused.
    std::size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

bool WebOpener::Open(std::string_view address) {
    if (!IsOpenable(address)) {
        Log::Warning("Web: refusing to open \"" + Printable(address) + "\": only http and https addresses are opened");
        return false;
    }
    std::string text(address);
    // Recorded before the attempt, so opened also lists addresses the opener failed on; an empty
    // opener makes Open return false.
    opened.push_back(text);
    return opener && opener(text);
}

} // namespace Platform
