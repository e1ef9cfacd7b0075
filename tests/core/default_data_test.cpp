// SPDX-License-Identifier: GPL-3.0-or-later
// The word files that ship with the game.
#include <gtest/gtest.h>

#include "store/files.h"
#include "support/fakes.h"
#include "words/text.h"

namespace furba::test {
namespace {

const std::string kData = std::string(FURBA_SOURCE_DIR) + "/data/";

TEST(DefaultData, DictionaryIsSortedCapitalisedAndSavesBackIdentically) {
  WordList unsorted(false), sorted(true);
  ASSERT_TRUE(LoadWordList(unsorted, kData + "Library.txt"));
  ASSERT_TRUE(LoadWordList(sorted, kData + "Library.txt"));
  EXPECT_EQ(unsorted.Count(), 25269);
  // The file is already in the game's order, so loading it sorted changes nothing.
  EXPECT_EQ(unsorted.Items(), sorted.Items());
  for (int i = 0; i < unsorted.Count(); ++i) {
    const std::string w = unsorted.Get(i);
    ASSERT_EQ(w, CapitalisedForm(DisplayForm(w))) << U(w);
    ASSERT_TRUE(w.size() >= 2 && w.find(' ') == std::string::npos) << U(w);
  }
  TempDir d;
  ASSERT_TRUE(SaveWordList(sorted, d / "Library.txt"));
  WordList again;
  ASSERT_TRUE(LoadWordList(again, d / "Library.txt"));
  EXPECT_EQ(again.Items(), sorted.Items());
}

TEST(DefaultData, ReferenceWordsInUpperCaseAndFileOrder) {
  WordList list(false);
  ASSERT_TRUE(LoadWordList(list, kData + "ListWord.txt"));
  ASSERT_EQ(list.Count(), 42);
  EXPECT_EQ(U(list.Get(0)), "ЭЛЕКТРИЧЕСТВО");
  EXPECT_EQ(U(list.Get(41)), "ВИНОГРАДНИК");
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Get(i), ComparisonForm(list.Get(i)));
}

}  // namespace
}  // namespace furba::test
