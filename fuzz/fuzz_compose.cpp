// SPDX-License-Identifier: GPL-3.0-or-later
// The composition test: both forms of CanCompose agree with each other and
// with a test written apart from them, on two words split from the input at
// its first LF (words never hold one).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "words/text.h"

namespace {

// Not empty, no blank, and the candidate's bytes, sorted, are a sub-multiset
// of the reference word's bytes, sorted.
bool ReferenceCompose(std::string candidate, std::string reference) {
  if (candidate.empty() || candidate.find(' ') != std::string::npos) return false;
  std::sort(candidate.begin(), candidate.end());
  std::sort(reference.begin(), reference.end());
  return std::includes(reference.begin(), reference.end(), candidate.begin(), candidate.end());
}

void CheckPair(const std::string& candidate, const std::string& reference) {
  const bool want = ReferenceCompose(candidate, reference);
  FUZZ_CHECK(furba::CanCompose(candidate, reference) == want);
  FUZZ_CHECK(furba::CanCompose(candidate, furba::CountLetters(reference)) == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t lf = input.find('\n');
  const std::string_view a = input.substr(0, lf);
  const std::string_view b = lf == std::string_view::npos ? std::string_view() : input.substr(lf + 1);
  // Words as the game holds them (at most kMaxWord bytes), as they are and in
  // comparison form, the form every caller passes.
  const std::string candidate = furba::ShortString(a);
  const std::string reference = furba::ShortString(b);
  CheckPair(candidate, reference);
  CheckPair(furba::ComparisonForm(candidate), furba::ComparisonForm(reference));
  // Every word can be composed from itself, unless it is empty or has a blank.
  const std::string self = furba::ComparisonForm(reference);
  FUZZ_CHECK(furba::CanCompose(self, self) == (!self.empty() && self.find(' ') == std::string::npos));
  return 0;
}
