// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting reference word 1 of a list of 10,000 or 100,000 words whose words
// own 400 or 4,000 LWP and LWU files (every 50th word has both). The game's
// way is the whole deletion through the main window: the moves planned from
// one listing of the folder, the journal, the moves, "ListWord.txt" saved and
// the word's own files removed. Beside it the straightforward way the game had
// before: every file name looked up on its own, each missing one by a scan of
// the whole folder, and the moves made one at a time (without the journal and
// the save of the list, which only add to the game's side).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "store/files.h"
#include "support/fakes.h"
#include "words/cp1251.h"

namespace furba::bench {
namespace {

constexpr int kEvery = 50;  // every 50th word owns an LWP and an LWU file

struct Folder {
  std::unique_ptr<test::Game> game = std::make_unique<test::Game>();
  int words;
  explicit Folder(int n) : words(n) {
    std::string list;
    for (int k = 1; k <= words; ++k) list += "СЛОВО" + std::to_string(k) + "\r\n";
    game->dir.Write("ListWord.txt", list);
  }
  // Puts every file under its number again, as before a deletion.
  void Reset() const {
    for (const std::string& name : game->dir.Files())
      if (name.rfind("LWP", 0) == 0 || name.rfind("LWU", 0) == 0) ::unlink((game->dir / name).c_str());
    for (int k = kEvery; k <= words; k += kEvery) {
      game->dir.Write(ProgramListName(k), "Пар\r\n");
      game->dir.Write(PlayerListName(k), "Ход\r\n");
    }
  }
};

// ---- the straightforward way, as the game had it ----

int Lookup(const std::string& path, std::string& found) {
  found = ResolveCase(path);
  struct stat st {};
  if (::lstat(found.c_str(), &st) == 0) return 1;
  return errno == ENOENT ? 0 : -errno;
}

int RenameLiterally(const std::string& src, const std::string& dst) {
  return -RealFileOps().RenameNoReplace(src, dst).error;
}

int MoveLiterally(const std::string& from, const std::string& to) {
  std::string src, dst;
  const int there = Lookup(from, src);
  if (there <= 0) return there;
  if (const int taken = Lookup(to, dst); taken != 0) return taken > 0 ? -EEXIST : taken;
  return RenameLiterally(src, to);
}

class FileMovesLiterally {
 public:
  int MoveAside(const std::string& path) {
    std::string src;
    const int there = Lookup(path, src);
    if (there <= 0) return there;
    const std::string aside = DirOf(src) + "." + NameOf(src) + ".deleted";
    const int r = RenameLiterally(src, aside);
    if (r == 0) aside_.push_back(aside);
    return r;
  }
  void Discard() {
    for (const std::string& path : aside_) RealFileOps().Unlink(path);
  }

 private:
  std::vector<std::string> aside_;
};

void RenumberLiterally(const std::string& dir, int n, int c) {
  FileMovesLiterally moves;
  for (const std::string& name : {ProgramListName(n), PlayerListName(n)}) moves.MoveAside(dir + name);
  for (int k = n + 1; k <= c; ++k) {
    MoveLiterally(dir + ProgramListName(k), dir + ProgramListName(k - 1));
    MoveLiterally(dir + PlayerListName(k), dir + PlayerListName(k - 1));
  }
  moves.Discard();
}

void Check(benchmark::State& state, const Folder& f) {
  const std::string& dir = f.game->dir.path();
  if (!IsRegularFile(dir + ProgramListName(kEvery - 1)) || IsRegularFile(dir + ProgramListName(kEvery))) {
    state.SkipWithError("the files were not renumbered");
  }
}

void BM_DeleteFirstWord_Literally(benchmark::State& state) {
  Folder f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    f.Reset();
    state.ResumeTiming();
    RenumberLiterally(f.game->dir.path(), 1, f.words);
  }
  Check(state, f);
  state.counters["files"] = 2.0 * (f.words / kEvery);
}

void BM_DeleteFirstWord_Game(benchmark::State& state) {
  Folder f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    f.Reset();
    f.game->dir.Write("ListWord.txt", [&] {
      std::string list;
      for (int k = 1; k <= f.words; ++k) list += "СЛОВО" + std::to_string(k) + "\r\n";
      return list;
    }());
    TForm1& form = f.game->Start();
    form.N16Click();
    form.ListProg.itemIndex = 0;
    f.game->dialogs.shown.clear();
    state.ResumeTiming();
    form.ListProgClick();  // both questions answered OK
    state.PauseTiming();
    if (f.game->dialogs.shown.size() != 2 || form.ListProg.items.Count() != f.words - 1) {
      state.SkipWithError("the word was not deleted");
    }
    state.ResumeTiming();
  }
  Check(state, f);
  state.counters["files"] = 2.0 * (f.words / kEvery);
}

BENCHMARK(BM_DeleteFirstWord_Game)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteFirstWord_Literally)->Arg(10000)->Unit(benchmark::kMillisecond);
// Minutes a run: once is enough.
BENCHMARK(BM_DeleteFirstWord_Literally)->Arg(100000)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace furba::bench
