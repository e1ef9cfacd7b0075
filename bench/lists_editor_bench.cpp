// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary editor on a dictionary of a million words: opening it (next
// to a bare load of the same file) and changing one entry, whose duplicate
// search walks the whole list (next to a search that copies every entry).
#include <benchmark/benchmark.h>

#include <string>

#include "dictionaries.h"
#include "lists/editor.h"
#include "store/files.h"
#include "words/text.h"

namespace {

using namespace furba;

class QuietDialogs : public Dialogs {
 public:
  std::string answer;
  BoxAnswer MessageBox(BoxKind, const std::string&, BoxButtons) override { return BoxAnswer::Ok; }
  bool InputBox(const std::string&, const std::string&, std::string& text, bool) override {
    text = answer;
    return true;
  }
  bool ShowEditor(WordEditor&) override { return false; }
  void ShowAbout() override {}
};

class QuietBeeper : public Beeper {
 public:
  void MessageBeep(unsigned) override {}
};

// The benchmarks' made dictionary of a million words, shuffled.
const std::string& Dictionary() {
  static const std::string path = bench::DictionaryFile(1000000, true);
  return path;
}

void BM_EditorOpen1M(benchmark::State& state) {
  QuietDialogs dialogs;
  QuietBeeper beeper;
  WordEditor editor(dialogs, beeper, "", false);
  for (auto _ : state) {
    editor.Edit(Dictionary(), [](const WordList&, const std::string&) { return true; });
    benchmark::DoNotOptimize(editor.Label1.caption);
  }
}
BENCHMARK(BM_EditorOpen1M)->Unit(benchmark::kMillisecond);

void BM_BareLoad1M(benchmark::State& state) {
  WordList list(true);
  for (auto _ : state) {
    LoadWordList(list, Dictionary());
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_BareLoad1M)->Unit(benchmark::kMillisecond);

void BM_EditorChangeEntry1M(benchmark::State& state) {
  QuietDialogs dialogs;
  QuietBeeper beeper;
  WordEditor editor(dialogs, beeper, "", false);
  editor.Edit(Dictionary(), [](const WordList&, const std::string&) { return true; });
  int n = 0;
  for (auto _ : state) {
    dialogs.answer = "Zz" + std::to_string(n++);  // never a duplicate: the search goes to the end
    editor.ListBox1.itemIndex = 500'000;
    editor.ListBox1Click();
  }
}
BENCHMARK(BM_EditorChangeEntry1M)->Unit(benchmark::kMillisecond);

// The straightforward search: a trimmed, upper-cased copy of every entry.
void BM_CopyingDuplicateSearch1M(benchmark::State& state) {
  WordList list(true);
  LoadWordList(list, Dictionary());
  const std::string key = ComparisonForm("Zz");
  for (auto _ : state) {
    bool duplicate = false;
    for (int k = 0; k < list.Count() && !duplicate; ++k) {
      const std::string entry = Trimmed(list.View(k));
      duplicate = !entry.empty() && ComparisonForm(entry) == key;
    }
    benchmark::DoNotOptimize(duplicate);
  }
}
BENCHMARK(BM_CopyingDuplicateSearch1M)->Unit(benchmark::kMillisecond);

}  // namespace
