// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the dictionary editor on a large dictionary, as "Словарь Программы"
// does: the editor reads the file, the real dialog runs modally and is closed
// (Cancel) as soon as it has laid out and painted its first page. Beside it,
// showing the dialog over a list already loaded. The dictionaries are the
// benchmarks' made ones, in the game's order (as the game saves the file) and
// shuffled.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include "dictionaries.h"
#include "lists/editor.h"
#include "qt/editor_dialog.h"
#include "qt/list_view.h"
#include "qt/qt_platform.h"
#include "store/files.h"
#include "words/cp1251.h"

namespace {

using namespace furba;

class NoBeeper : public Beeper {
 public:
  void MessageBeep(unsigned) override {}
};

struct Setup {
  std::string path;
  qt::QtDialogs dialogs;
  NoBeeper beeper;
  WordEditor editor{dialogs, beeper, W("Словарь Программы"), false};
  qt::EditorDialog dialog{editor, qt::EditorDialog::kMyWordSize, nullptr};
  explicit Setup(const benchmark::State& state)
      : path(bench::DictionaryFile(static_cast<size_t>(state.range(0)), state.range(1) != 0)) {
    dialogs.AddEditor(&dialog);
  }
  // Closes the dialog once it is on screen and painted.
  void CloseWhenShown() {
    QTimer::singleShot(0, &dialog, [this] {
      dialog.grab();  // lays out and paints the first page
      dialog.reject();
    });
  }
};

void BM_EditorOpen(benchmark::State& state) {
  Setup s(state);
  for (auto _ : state) {
    s.CloseWhenShown();
    s.editor.Edit(s.path, [](const WordList&, const std::string&) { return true; });
  }
  state.counters["entries"] = s.editor.ListBox1.items.Count();
}

void BM_EditorShowLoaded(benchmark::State& state) {
  Setup s(state);
  LoadWordList(s.editor.ListBox1.items, s.path);
  for (auto _ : state) {
    s.CloseWhenShown();
    s.dialog.Run();
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {150000, 1000000})
    for (int shuffled : {0, 1}) b->Args({n, shuffled});
  b->ArgNames({"words", "shuffled"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_EditorOpen)->Apply(Sizes);
BENCHMARK(BM_EditorShowLoaded)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
