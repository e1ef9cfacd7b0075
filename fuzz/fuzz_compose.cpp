// SPDX-License-Identifier: GPL-3.0-or-later
// The composition test the game runs (the player's word and the program's
// search through one dictionary), against a test written apart from it, on two
// words split from the input at its first LF (words never hold one).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "words/text.h"

namespace {

// Not empty, no blank, and the candidate's bytes in upper case, sorted, are a
// sub-multiset of the reference word's bytes, sorted.
bool ReferenceCompose(std::string candidate, std::string reference) {
  furba::UpperWord(candidate);
  if (candidate.empty() || candidate.find(' ') != std::string::npos) return false;
  std::sort(candidate.begin(), candidate.end());
  std::sort(reference.begin(), reference.end());
  return std::includes(reference.begin(), reference.end(), candidate.begin(), candidate.end());
}

// `composition` is shared between calls, as the search shares it between the
// dictionary's entries: a candidate must leave nothing behind for the next.
void CheckPair(furba::Composition& composition, const std::string& candidate, const std::string& reference) {
  const bool want = ReferenceCompose(candidate, reference);
  FUZZ_CHECK(furba::CanCompose(candidate, reference) == want);
  char key[furba::kMaxWord];
  FUZZ_CHECK(composition.Composes(candidate, key) == want);
  // The key the search files a word under is its comparison form.
  if (want) FUZZ_CHECK(std::string_view(key, candidate.size()) == furba::ComparisonForm(candidate));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t lf = input.find('\n');
  const std::string_view a = input.substr(0, lf);
  const std::string_view b = lf == std::string_view::npos ? std::string_view() : input.substr(lf + 1);
  // Words as the game holds them (at most kMaxWord bytes): the reference word
  // in comparison form, as the game passes it, and the candidate as it is, in
  // comparison form, and as a dictionary entry trimmed for the search.
  const std::string reference = furba::ComparisonForm(furba::ShortString(b));
  const std::string candidate = furba::ShortString(a);
  furba::Composition composition(reference);
  CheckPair(composition, candidate, reference);
  CheckPair(composition, furba::ComparisonForm(candidate), reference);
  CheckPair(composition, std::string(furba::TrimmedView(candidate)), reference);
  // Every word can be composed from itself, unless it is empty or has a blank.
  FUZZ_CHECK(furba::CanCompose(reference, reference) ==
             (!reference.empty() && reference.find(' ') == std::string::npos));
  // The key on the stack is the comparison form.
  FUZZ_CHECK(furba::ComparisonKey(candidate).view() == furba::ComparisonForm(candidate));
  return 0;
}
