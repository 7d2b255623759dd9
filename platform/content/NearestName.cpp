/*
 * Suggests a known name for a misspelt one: each candidate is scored with a case-insensitive edit
 * distance, and the lowest score within a limit that grows with the word's length wins.
 */
#include "platform/content/NearestName.h"

#include <algorithm>
#include <cctype>

namespace Platform {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Levenshtein distance with a swap of two neighbours counted as one edit.
std::size_t Edits(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // For "Sial" against "Sail" this gives 1, where the three edits above give 2.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[n][m];
}

} // namespace

std::string NearestName(std::string_view word, const std::vector<std::string>& known) {
    // Integer division: a word of 5 letters allows max(2, 1) = 2 edits, one of 12 allows 4.
    const std::size_t allowed = std::max<std::size_t>(2, word.size() / 3);
    std::string best;
    // Starting one above the limit lets the single < below enforce the limit and keep the earliest
    // of equally near names.
    std::size_t bestEdits = allowed + 1;
    for (const auto& name : known) {
        // A name that differs only in case passes this test and scores 0 edits.
        if (name.empty() || name == word) continue;
        const std::size_t edits = Edits(word, name);
        if (edits < bestEdits) {
            bestEdits = edits;
            best = name;
        }
    }
    return best;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& known) {
    const std::string nearest = NearestName(word, known);
    return nearest.empty() ? "" : " (did you mean " + nearest + "?)";
}

} // namespace Platform
