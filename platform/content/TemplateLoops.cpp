/*
 * Searches depth first through the templates that template files name, looking for a chain that
 * comes back on itself. The chain being followed is in stack_, while finished_ holds every
 * template entered so far, so each is read at most once per search. The first loop met ends the
 * search and unwinds every level with true.
 */
#include "platform/content/TemplateLoops.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/ContentJson.h"
#include "platform/content/ContentReport.h"
#include "platform/content/ContentValue.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Platform {
namespace {

constexpr std::string_view kTemplateFolder = "templates/";
constexpr std::string_view kJsonSuffix = ".json";

bool NamesATemplate(const std::string& text) {
    // The strict > asks for at least one character between folder and suffix, so "templates/.json"
    // is not a reference.
    return text.size() > kTemplateFolder.size() + kJsonSuffix.size() && text.starts_with(kTemplateFolder) &&
           text.ends_with(kJsonSuffix);
}

// Every template a value names, with the JSON pointer of the naming string. Content files nest
// at most a bounded depth, so the recursion is bounded too.
void CollectReferences(const ContentValue& value, const std::string& pointer,
                       std::vector<std::pair<std::string, std::string>>& out) {
    if (value.IsString()) {
        if (NamesATemplate(value.AsString())) out.emplace_back(pointer, value.AsString());
    } else if (value.IsArray()) {
        for (std::size_t i = 0; i < value.Elements().size(); ++i)
            CollectReferences(value.Elements()[i], pointer + "/" + std::to_string(i), out);
    } else if (value.IsObject()) {
        for (const auto& member : value.Members())
            CollectReferences(member.value, JsonPointerChild(pointer, member.key), out);
    }
}

class LoopSearch {
public:
    explicit LoopSearch(const ContentDatabase& db) : db_(db) {}

    // Depth-first from `path`, which is on the stack; true when a loop was found (in `found`).
    bool Visit(const std::string& path) {
        // This report is dropped on return; a template that gives no JSON object simply counts as
        // one without references.
        ContentReport report;
        std::optional<ContentValue> json = db_.ReadJson(path, report);
        if (!json || !json->IsObject()) return false;
        std::vector<std::pair<std::string, std::string>> references;
        CollectReferences(*json, "", references);
        for (const auto& [pointer, target] : references) {
            // Only the starting template is on the stack here, so this pointer lies in it. Deeper
            // levels leave it alone, and a loop that closes further down is still reported at the
            // reference that led there.
            if (stack_.size() == 1) firstPointer_ = pointer;
            // This test must come before the one on finished_, which also holds everything on the
            // stack and would skip the loop. With A naming B and B naming A, the stack is {A, B}
            // when A turns up again, and the chain becomes A, B, A.
            if (std::find(stack_.begin(), stack_.end(), target) != stack_.end()) {
                found_.pointer = firstPointer_;
                found_.chain = stack_;
                found_.chain.push_back(target);
                return true;
            }
            // Two templates may name the same third one without a loop; it was searched the first
            // time and need not be again.
            if (!finished_.insert(target).second) continue;
            stack_.push_back(target);
            if (Visit(target)) return true;
            stack_.pop_back();
        }
        return false;
    }

    std::optional<TemplateLoop> From(const std::string& path) {
        stack_ = {path};
        finished_ = {path};
        if (!Visit(path)) return std::nullopt;
        return found_;
    }

private:
    const ContentDatabase& db_;
    std::vector<std::string> stack_;
    std::set<std::string> finished_;
    std::string firstPointer_;
    TemplateLoop found_;
};

} // namespace

std::string TemplateLoop::ChainText() const {
    std::string text;
    for (const std::string& path : chain) text += (text.empty() ? "" : " -> ") + path;
    return text;
}

std::optional<TemplateLoop> FindTemplateLoop(const ContentDatabase& db, const std::string& path) {
    return LoopSearch(db).From(path);
}

} // namespace Platform
