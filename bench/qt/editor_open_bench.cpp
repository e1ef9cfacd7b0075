// Opening the dictionary editor on a dictionary of a million words: reading
// the file, and showing the dialog until it has painted its first page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <random>

#include "lists/editor.h"
#include "qt/editor_dialog.h"
#include "qt/list_view.h"
#include "words/cp1251.h"
#include "words/wordfile.h"

namespace {

using namespace furba;

class NoDialogs : public Dialogs {
 public:
  BoxAnswer MessageBox(BoxKind, const std::string&, BoxButtons) override { return BoxAnswer::Ok; }
  bool InputBox(const std::string&, const std::string&, std::string&, bool) override { return false; }
  bool ShowEditor(WordEditor&) override { return true; }
  void ShowAbout() override {}
};
class NoBeeper : public Beeper {
 public:
  void MessageBeep(unsigned) override {}
};

// A word file of n random Russian words of 4 to 14 letters.
std::string MakeDictionary(const QTemporaryDir& dir, int n) {
  const std::string path = QDir(dir.path()).filePath(QStringLiteral("Library.txt")).toStdString();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> len(4, 14), letter(0xE0, 0xFF);
  WordList list;
  std::vector<std::string> words;
  words.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::string w(static_cast<size_t>(len(rng)), ' ');
    for (char& c : w) c = static_cast<char>(letter(rng));
    words.push_back(std::move(w));
  }
  list.AddMany(words);
  SaveWordList(list, path);
  return path;
}

struct Setup {
  QTemporaryDir dir;
  std::string path;
  NoDialogs dialogs;
  NoBeeper beeper;
  WordEditor editor{dialogs, beeper, W("Словарь Программы"), false};
  qt::EditorDialog dialog{editor, qt::EditorDialog::kMyWordSize, nullptr};
  explicit Setup(int n) : path(MakeDictionary(dir, n)) {}
};

void ShowAndPaint(Setup& s) {
  s.dialog.list()->Reload();
  s.dialog.show();
  s.dialog.grab();  // lays out and paints the first page
  QCoreApplication::processEvents();
  s.dialog.hide();
}

void BM_EditorShow(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  LoadWordList(s.editor.ListBox1.items, s.path);
  for (auto _ : state) ShowAndPaint(s);
}
BENCHMARK(BM_EditorShow)->Arg(150000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_EditorLoadAndShow(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    LoadWordList(s.editor.ListBox1.items, s.path);
    ShowAndPaint(s);
  }
}
BENCHMARK(BM_EditorLoadAndShow)->Arg(150000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
