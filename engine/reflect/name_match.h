#pragma once
/// Helpers for messages that name what would have been valid: the closest known name to a
/// misspelt one, and lists of names.

#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// The candidate closest to `word` (edit distance, ignoring case), or empty when none is close
/// enough to be a likely typo (distance above a third of the word's length, at least 1 allowed).
std::string_view ClosestName(std::string_view word,
                             const std::vector<std::string_view>& candidates);

/// `a, b, c` with at most `limit` names, then ", ... (N in all)".
std::string JoinNames(const std::vector<std::string_view>& names, std::size_t limit = 12);

/// " (did you mean 'x'?)" when a close candidate exists, else empty.
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates);

}  // namespace ridge
