/*
 * Finds the known name nearest to a misspelt one and formats name lists for messages. DidYouMean
 * wraps ClosestName, which measures a bounded edit distance to the candidates and keeps the
 * smallest. No state is shared, and the view ClosestName returns points into the winning
 * candidate's characters, so it is valid only as long as they are.
 */
#include "engine/reflect/name_match.h"

#include <algorithm>
#include <cctype>

namespace ridge {
namespace {

// tolower is undefined for most negative values, which bytes above 127 become where char is
// signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

/// Edit distance ignoring case, a swap of neighbours counting as one edit; gives up (returns
/// limit + 1) once the distance exceeds `limit`.
std::size_t Distance(std::string_view a, std::string_view b, std::size_t limit) {
    const std::size_t la = a.size(), lb = b.size();
    if ((la > lb ? la - lb : lb - la) > limit) return limit + 1;
    std::vector<std::size_t> before(lb + 1), prev(lb + 1), cur(lb + 1);
    for (std::size_t j = 0; j <= lb; ++j)
        prev[j] = j;
    for (std::size_t i = 1; i <= la; ++i) {
        cur[0] = i;
        std::size_t rowMin = cur[0];
        for (std::size_t j = 1; j <= lb; ++j) {
            const std::size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            // For Wlak against Walk, the letters cross at i = 3, j = 3, so before[1] + 1 = 1 beats
            // the 2 that substitutions cost.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
                Lower(a[i - 2]) == Lower(b[j - 1]))
                cur[j] = std::min(cur[j], before[j - 2] + 1);
            rowMin = std::min(rowMin, cur[j]);
        }
        // No later row can fall below this minimum, even through a swap, so the remaining rows
        // need no work.
        if (rowMin > limit) return limit + 1;
        before.swap(prev);
        prev.swap(cur);
    }
    return prev[lb];
}

}  // namespace

std::string_view ClosestName(std::string_view word,
                             const std::vector<std::string_view>& candidates) {
    // Names longer than this are not compared (a pasted blob is no typo).
    constexpr std::size_t kLongest = 128;
    if (word.empty() || word.size() > kLongest) return {};
    // A word of 4 letters allows 1 edit, one of 9 allows 3.
    const std::size_t limit = std::max<std::size_t>(1, word.size() / 3);
    std::string_view best;
    std::size_t bestDistance = limit + 1;
    for (std::string_view c : candidates) {
        if (c.size() > kLongest) continue;
        const std::size_t d = Distance(word, c, limit);
        // Strictly smaller, so the earlier candidate wins a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

std::string JoinNames(const std::vector<std::string_view>& names, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < limit; ++i) {
        if (i) out += ", ";
        out += names[i];
    }
    if (names.size() > limit) out += ", ... (" + std::to_string(names.size()) + " in all)";
    return out;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates) {
    const std::string_view c = ClosestName(word, candidates);
    if (c.empty()) return {};
    return " (did you mean '" + std::string(c) + "'?)";
}

}  // namespace ridge
