// SPDX-License-Identifier: GPL-3.0-or-later
// The soak test: thousands of games on the fake clock with random reference
// words, random answers to every box (OK or Cancel, typed text with blanks,
// Cyrillic in any case, words that can and cannot be composed), ticks that
// fire while boxes are open, random settings, and administration in between:
// adding and deleting reference words, the two editors, the awards, restarts.
// After every step the word files are checked against a model of what each
// reference word owns. Every reference word's program list carries a withdrawn
// marker entry of its own ("*ЗНАК" + its id), so a list that lands in another
// word's file shows at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>

#include "core/game_helpers.h"
#include "store/files.h"
#include "support/fakes.h"
#include "support/fault_ops.h"
#include "words/text.h"

namespace furba::test {
namespace {

// The seed is fixed; FURBA_SOAK_SEED runs another one.
uint32_t Seed() {
  // The variable's text is read as a decimal number, and text that is no number gives seed 0
  // through strtoul. Without the variable the fixed seed makes a failing run repeat.
  const char* env = std::getenv("FURBA_SOAK_SEED");
  return env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : 20261218u;
}
#if defined(__SANITIZE_ADDRESS__)
constexpr int kGames = 500;  // the sanitizers make each step several times slower
#else
constexpr int kGames = 3000;
#endif

// Each random choice in the soak draws from this one engine, so a step added or removed shifts the
// choices that come after it. The remainder is used in place of a standard distribution, whose
// results may differ between library implementations.
class Rng {
 public:
  explicit Rng(uint32_t seed) : engine_(seed) {}
  // Gives 0 to n - 1. For n of 0 or less it gives 0 and draws nothing, so callers may pass the
  // count of an empty list.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  // The vector must not be empty: Below(0) would still give index 0. The result refers into v, so
  // a caller that passes a temporary has to copy the entry in the same expression.
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(Below(static_cast<int>(v.size())))];
  }

 private:
  std::mt19937 engine_;
};

// Words are drawn from here with repeats, so two reference words may be spelled alike; their ids
// still tell their lists apart.
const std::vector<std::string> kPool = {"ПАРОХОДСТВО",     "АВТОМОБИЛИСТ", "КАРАНДАШНИЦА",  "ЭЛЕКТРИЧЕСТВО",
                                        "ПРЕДПРИНИМАТЕЛЬ", "ВЕЛОСИПЕДИСТ", "СТРОИТЕЛЬСТВО", "ЁЛОЧКА",
                                        "ПЕРЕКЛЮЧАТЕЛЬ",   "МАГНИТОФОН",   "ТЕЛЕВИЗОР",     "ДОСТОПРИМЕЧАТЕЛЬНОСТЬ"};

// Writes the word-file form independently of the game's own writer: each entry and then CR LF, and
// no bytes at all for an empty list. The checks compare files with this byte for byte.
std::string Serialize(const WordList& list) {
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    out += list.View(i);
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> Entries(const WordList& list) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.View(i));
  return out;
}

const std::string kMark = C("*ЗНАК");
// The number is the word's id, not its place in the list: a word with id 7 keeps "*ЗНАК7" when a
// deletion moves it from number 3 to number 2.
std::string Marker(int id) { return kMark + std::to_string(id); }
bool IsMarker(std::string_view entry) { return entry.substr(0, kMark.size()) == kMark; }

// n when the name is prefix + n + ".txt", else 0.
int NumberOf(const std::string& name, const std::string& prefix) {
  // The length test leaves room for at least one digit: "LWP12.txt" with "LWP" goes on to give 12,
  // while "LWP.txt" stops here with 0.
  if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) return 0;
  if (name.compare(name.size() - 4, 4, ".txt") != 0) return 0;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  // A leading zero is refused, so "LWP01.txt" does not count as the file of word 1 and each number
  // has one spelling.
  if (digits.empty() || digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::atoi(digits.c_str());
}

// What each reference word owns, in the order of "ListWord.txt".
struct Ref {
  // Taken from nextId_ once and not used again after a deletion. The file number is not kept here:
  // it is the entry's position in refs_ plus 1.
  int id;
  std::string word;  // as stored, Windows-1251
  // The exact bytes the files must hold. No value means the file must not exist, which differs
  // from an empty string, a file of no bytes.
  std::optional<std::string> lwp, lwu;
};

// Plays one Game at random beside a model of its folder. Add and Delete follow the reference list
// by rereading its file, Saved takes over the bytes of each list as it is written, and Check
// compares the whole folder with the model after every step.
class Soak {
 public:
  explicit Soak(uint32_t seed) : seed_(seed), rng_(seed) {}

  void Run(int games) {
    Prepare();
    // The hooks are in place before the start, because the start itself may already write files or
    // open boxes.
    ops_.after = [this](const FsCall& c) { Saved(c); };
    g_.dialogs.whileWaiting = [this] { WhileBoxOpen(); };
    g_.dialogs.editor = [this](WordEditor& e) { return EditorSession(e); };
    g_.Start(&ops_);
    Check();
    // The first failure ends the run: once model and folder disagree, later steps would only
    // report the same damage again.
    while (games_ < games && !::testing::Test::HasFailure()) {
      // A game counts when a step begins with it running and ends with none running. One that
      // starts and runs out inside a single idle step is not counted.
      const bool wasPlaying = g_.f().Playing();
      // Cleared for each step, so that Trail and the search through the shown boxes in Check speak
      // of this step alone.
      g_.ClearRecords();
      ops_.calls.clear();
      try {
        Step();
      } catch (const std::exception& e) {
        // An exception becomes a failure that names the step. Check still runs once after it, and
        // then the loop ends.
        ADD_FAILURE() << "step " << steps_ << " threw: " << e.what();
      }
      if (wasPlaying && !g_.f().Playing()) ++games_;
      ++steps_;
      Check();
    }
    std::cout << "[ soak     ] seed " << seed_ << ": " << games_ << " games, " << steps_ << " steps, " << checks_
              << " checks, " << saves_ << " saves checked (" << awards_ << " by the awards, " << edits_
              << " by the editors), " << deletions_ << " deletions, " << additions_ << " additions, " << restarts_
              << " restarts\n";
    // Holds exactly, since a step adds at most one game; a run cut short by a failure fails here
    // as well.
    EXPECT_EQ(games_, games);
  }

 private:
  TForm1& f() { return g_.f(); }

  // ---- the folder at the start ----

  std::string Subword(const std::string& reference, int most = 8) {
    // Shuffles the letters and keeps the first few, so the result uses no letter more often than
    // the reference word has it and can be composed from it.
    std::string letters = reference;
    for (size_t i = letters.size(); i > 1; --i)
      std::swap(letters[i - 1], letters[static_cast<size_t>(Below(static_cast<int>(i)))]);
    // The length runs from 2 to the smaller of most and the word's length: for 12 letters and most
    // 8 that is 2 + Below(7), or 2 to 8. For a shorter reference substr gives what there is.
    const int n = 2 + Below(std::min<int>(most, static_cast<int>(letters.size())) - 1);
    std::string w = letters.substr(0, static_cast<size_t>(n));
    // Mixed case makes the game's comparisons work on more than one spelling of a word.
    for (char& c : w) {
      if (rng_.Chance(50)) LowerChar(c);
    }
    return w;
  }
  int Below(int n) { return rng_.Below(n); }

  // Fills the folder before the first start. The model's bytes are made first and the files
  // written from them, so both agree from the beginning.
  void Prepare() {
    std::vector<std::string> words = kPool;
    std::vector<std::string> list;
    for (int k = 0; k < 6; ++k) {
      // Each of the six first words gets a program list, because its marker has to live there; a
      // player's list comes with about half of them.
      Ref r{nextId_++, C(words[static_cast<size_t>(Below(static_cast<int>(words.size())))]), {}, {}};
      WordList lwp(true);
      lwp.Add(Marker(r.id));
      for (int i = Below(5); i > 0; --i) lwp.Add(Subword(r.word));
      r.lwp = Serialize(lwp);
      if (rng_.Chance(50)) {
        WordList lwu(true);
        for (int i = 1 + Below(3); i > 0; --i) lwu.Add(DisplayForm(Subword(r.word)));
        r.lwu = Serialize(lwu);
      }
      refs_.push_back(r);
    }
    std::string listWord;
    for (size_t k = 0; k < refs_.size(); ++k) {
      listWord += refs_[k].word + "\r\n";
      g_.dir.Write(ProgramListName(static_cast<int>(k + 1)), *refs_[k].lwp);
      if (refs_[k].lwu) g_.dir.Write(PlayerListName(static_cast<int>(k + 1)), *refs_[k].lwu);
    }
    g_.dir.Write("ListWord.txt", listWord);
    WordList dictionary(true);
    for (int i = 0; i < 150; ++i) {
      const std::string base = Subword(C(rng_.Pick(kPool)));
      // Of 20 draws, 12 give a capitalised word, 3 a word that starts with letters no pool word
      // can supply together, 2 a word with blanks around it, and one each a "*" entry, an empty
      // one and one in mixed case.
      const int kind = Below(20);
      if (kind < 12)
        dictionary.Add(CapitalisedForm(base));
      else if (kind < 15)
        dictionary.Add(C("щюж") + base);
      else if (kind < 17)
        dictionary.Add("  " + base + " ");
      else if (kind < 18)
        dictionary.Add("*" + base);
      else if (kind < 19)
        dictionary.Add("");
      else
        dictionary.Add(base);
    }
    g_.dir.Write("Library.txt", Serialize(dictionary));
  }

  // ---- what the player types and answers ----

  std::string TypedWord() {
    // Before a word is chosen the caption is empty; the stand-by word keeps reference[0] below
    // valid.
    const std::string reference = f().Label1.caption.empty() ? C("ПАРОХОД") : f().Label1.caption;
    const int kind = Below(100);
    std::string w;
    // The bands are percentages, but a band whose list is empty falls through to the next test.
    // With kind 50 and an empty player's list, the word comes from the dictionary instead, or gets
    // a foreign letter if that is empty too.
    if (kind < 45) {
      w = Subword(ComparisonForm(reference));
      if (rng_.Chance(20)) w = std::string(static_cast<size_t>(Below(3)), ' ') + w + "  ";
    } else if (kind < 55 && f().ListUser.items.Count() > 0) {
      w = ComparisonForm(f().ListUser.items.View(Below(f().ListUser.items.Count())));
    } else if (kind < 65 && f().dictionary.ListMyWord.items.Count() > 0) {
      // Taken as stored, so blanks or a leading "*" in the dictionary entry are typed too.
      w = f().dictionary.ListMyWord.items.Get(Below(f().dictionary.ListMyWord.items.Count()));
    } else if (kind < 75) {
      w = Subword(ComparisonForm(reference)) + C(rng_.Pick(std::vector<std::string>{"Щ", "ж", "Ю", "ф", "ЪЪ"}));
    } else if (kind < 80) {
      w = std::string(static_cast<size_t>(Below(4)), ' ');
    } else if (kind < 85) {
      w = rng_.Pick(std::vector<std::string>{"abc", "Pap", "123", "-", "*"});
    } else if (kind < 89) {
      // Gives 256 to 10255 bytes, all the same letter.
      w = std::string(static_cast<size_t>(256 + Below(10000)), reference[0]);
    } else if (kind < 94) {
      w = Subword(ComparisonForm(reference));
      // The position is below the word's length, so the control character lands before some letter
      // and not at the end, where trimming might hide it.
      w.insert(static_cast<size_t>(Below(static_cast<int>(w.size()))), 1,
               rng_.Pick(std::vector<char>{'\t', '\0', '\r', '\n', '\x1A'}));
    } else {
      w = Subword(ComparisonForm(reference)) + kUnmappable;
    }
    return w;
  }

  std::string TypedNumber() {
    if (rng_.Chance(60)) return std::to_string(Below(70));
    // Values around the limits of a 32-bit integer, signs, blanks and text that is no plain
    // number.
    return rng_.Pick(std::vector<std::string>{"999999999999", "-5", "", "abc", "$1F", " 7 ", "2147483648",
                                              "-2147483648", "$FFFFFFFF", "1e3", C("пять")});
  }

  FakeDialogs::Input InputFor(const ShownBox& box) {
    // About one box in 14 is cancelled; the others are answered by what the box asks, known from
    // its mask or its text.
    if (rng_.Chance(7)) return {false, ""};
    std::string text;
    if (box.masked) {
      // The entry listed three times is drawn three times in seven; the rest differ from it by
      // blanks, case or a letter, or are empty.
      text = rng_.Pick(std::vector<std::string>{"kolbex", "kolbex", "kolbex", " kolbex ", "Kolbex", "", "kolbe"});
    } else if (box.text == "Время Игры" || box.text == "Ограничение на длину слов") {
      text = TypedNumber();
    } else if (box.text == "НОВОЕ Слово-Эталон") {
      const int kind = Below(10);
      // The cap of 30 is above the longest pool word, so a new reference word may use all the
      // letters of the word it is made from.
      if (kind < 7)
        text = U(Subword(C(rng_.Pick(kPool)), 30));
      else if (kind < 8)
        text = "   ";
      else
        text = U(TypedWord());
    } else {  // a word in an editor
      const int kind = Below(10);
      if (kind < 6)
        text = U(Subword(C(rng_.Pick(kPool))));
      else if (kind < 7)
        text = "*" + U(Subword(C(rng_.Pick(kPool))));
      else if (kind < 8)
        text = "";
      else
        text = U(TypedWord());
    }
    return {true, text};
  }

  // Time passes while a box is open, ticks come and tracks end; then the box
  // is answered.
  void WhileBoxOpen() {
    // Copied before time moves on, because the tick below may open another box and change which
    // one was shown last.
    const ShownBox box = g_.dialogs.LastShown();
    // A scripted sequence has queued its own input, which the clearing below would throw away.
    if (scripted_) return;
    if (rng_.Chance(40)) {
      // Mostly under 4 seconds, but one time in ten up to 400, enough for a game with a limit of 6
      // minutes or less to run out behind the box.
      g_.ticks.Advance(static_cast<uint32_t>(Below(rng_.Chance(10) ? 400000 : 4000)));
      Tick();
    }
    if (rng_.Chance(10)) g_.music.Finish();
    // Done after the tick, since a box opened by it runs this same method and may leave an answer
    // behind. What is queued next is meant for this box alone.
    g_.dialogs.answers.clear();
    g_.dialogs.inputs.clear();
    if (box.what == ShownBox::Message && box.buttons == BoxButtons::OkCancel) {
      g_.dialogs.Answer(rng_.Chance(70) ? BoxAnswer::Ok : BoxAnswer::Cancel);
    } else if (box.what == ShownBox::Input) {
      g_.dialogs.inputs.push_back(InputFor(box));
    }
  }

  bool EditorSession(WordEditor& e) {
    // Add sets the script to put a marker in; the random edits must not mix with it.
    if (scripted_) return scriptedEditor_(e);
    for (int n = Below(5); n > 0; --n) {
      if (rng_.Chance(50) || e.ListBox1.items.Count() == 0) {
        e.BitBtn1Click();
      } else {
        const int k = Below(e.ListBox1.items.Count());
        // Changing or removing a marker would break the rule, held by Check, that each program
        // list has exactly its own. The skipped click still uses up one turn.
        if (IsMarker(Trimmed(e.ListBox1.items.View(k)))) continue;  // the markers stay
        e.ListBox1.itemIndex = k;
        e.ListBox1Click();
      }
    }
    return rng_.Chance(75);
  }

  bool Tick() {
    // A stopped timer does not fire, so time that passes between games reaches the form without a
    // tick.
    if (!g_.timer.enabled) return false;
    g_.Tick();
    if (f().Playing()) {
      // A game still running is within its time.
      EXPECT_LT(static_cast<int64_t>((f().NowTick - f().StartTick) / 60000), f().GameMinutes);
    }
    return true;
  }

  // ---- the steps ----

  void Step() {
    if (f().Playing()) {
      PlayingStep();
    } else {
      IdleStep();
    }
  }

  void PlayingStep() {
    const int r = Below(100);
    if (r < 55) {
      std::string typed = TypedWord();
      // One time in five the text arrives uncut, longer than the box would let a player type.
      if (rng_.Chance(80)) typed = ShortString(typed);  // the edit box holds kMaxWord bytes
      f().Edit1.text = typed;
      rng_.Chance(80) ? f().N10Click() : f().BitBtn1Click();
    } else if (r < 70) {
      g_.ticks.Advance(static_cast<uint32_t>(200 + Below(3000)));
      Tick();
    } else if (r < 75) {
      ClickPlayerList();
    } else if (r < 78) {
      f().N8Click();
    } else if (r < 80) {
      f().N23Click();
    } else if (r < 86) {
      Setting();
    } else if (r < 92) {
      // Menu commands given in the middle of a game, whether or not it lets them act; Check then
      // shows that no list was harmed.
      switch (Below(7)) {
        case 0:
          f().N2Click();
          break;
        case 1:
          f().N9Click();
          break;
        case 2:
          f().N14Click();
          break;
        case 3:
          f().N15Click();
          break;
        case 4:
          f().N16Click();
          break;
        case 5:
          f().N17Click();
          break;
        default:
          f().N22Click();
          break;
      }
    } else {
      // A jump of 30 seconds to 10.5 minutes, which brings many games to their end by the clock.
      g_.ticks.Advance(static_cast<uint32_t>(30000 + Below(600000)));
      Tick();
    }
  }

  void IdleStep() {
    const int r = Below(100);
    if (r < 22) {
      Choose();
    } else if (r < 50) {
      if (f().WordNumber() == 0 || rng_.Chance(20)) Choose();
      f().N8Click();  // leaves the choosing
      // Taken before the click, because boxes shown by it may let the clock run. The form's own
      // StartTick can then only be the same or later, as Check expects.
      gameStart_ = g_.ticks.now;
      f().N2Click();
      // Remembered only when a game did start, so that a refused start leaves the last game's
      // number as it was.
      if (f().Playing()) gameNumber_ = f().WordNumber();
    } else if (r < 60) {
      if (rng_.Chance(20)) f().N21Click();
      if (rng_.Chance(15)) f().N22Click();
      // Set around the click because Saved runs inside it and has to know which list on the form
      // the written file came from.
      inAwards_ = true;
      f().N9Click();
      inAwards_ = false;
    } else if (r < 64) {
      ClickPlayerList();
    } else if (r < 69) {
      Add();
    } else if (r < 75) {
      Delete();
    } else if (r < 81) {
      EditProgramList();
    } else if (r < 85) {
      f().N23Click();
    } else if (r < 97) {
      Setting();
    } else if (r < 99) {
      f().N8Click();
    } else {
      Restart();
    }
  }

  void Setting() {
    switch (Below(8)) {
      case 0:
        f().N4Click();
        break;
      case 1:
        f().N3Click();
        break;
      case 2:
        f().N24Click();
        break;
      case 3:
        f().N21Click();
        break;
      case 4:
        f().N19Click();
        break;
      case 5:
        f().N20Click();
        break;
      case 6:
        f().N5Click();
        break;
      default:
        g_.music.Finish();
        break;
    }
  }

  void ClickPlayerList() {
    // Goes one past both ends on purpose: with 3 entries the index is 0 to 3, or -1 to 2 one time
    // in ten.
    f().ListUser.itemIndex = Below(f().ListUser.items.Count() + 1) - (rng_.Chance(10) ? 1 : 0);
    f().ListUserClick();
  }

  void ClickProgList(int i) { Click(f(), i); }

  void Choose() {
    f().N8Click();
    f().N14Click();
    // As with the player's list, the index may be -1 or one past the last word.
    ClickProgList(Below(static_cast<int>(refs_.size()) + 1) - (rng_.Chance(5) ? 1 : 0));
  }

  void Add() {
    // Keeps the list, and with it the cost of each Check, small.
    if (refs_.size() >= 12) return;
    f().N8Click();
    f().N15Click();
    const std::vector<std::string> lines = Entries(ListWordFile());
    // The random answers may cancel the box or give a word the game refuses. The file tells which:
    // one line more, or as many as before.
    if (lines.size() != refs_.size() + 1) {
      EXPECT_EQ(lines.size(), refs_.size());
      return;
    }
    ++additions_;
    const int n = static_cast<int>(lines.size());
    // A new last number must start without files, or the word would take over the lists of a
    // deleted one.
    EXPECT_FALSE(g_.dir.Exists(ProgramListName(n)) || g_.dir.Exists(PlayerListName(n)));
    refs_.push_back({nextId_++, lines.back(), {}, {}});
    // The new word gets its marker through the word-list editor.
    scripted_ = true;
    // Copied, since the script stays in a member after this method returns.
    const int id = refs_.back().id;
    scriptedEditor_ = [this, id](WordEditor& e) {
      g_.dialogs.inputs.push_back({true, U(Marker(id))});
      e.BitBtn1Click();
      return true;
    };
    f().N8Click();
    g_.dialogs.Type("kolbex");
    f().N17Click();
    // Has to be set before the click: the save happens inside it, and Saved compares the file's
    // number with this one.
    editedNumber_ = n;
    ClickProgList(n - 1);
    f().N8Click();
    scripted_ = false;
    // Nothing here sets lwp; only Saved does, so a value proves that the editor wrote the file of
    // the new word.
    EXPECT_TRUE(refs_.back().lwp.has_value());
  }

  void Delete() {
    // At least three words stay, so there is something to choose and to renumber.
    if (refs_.size() <= 3) return;
    f().N8Click();
    f().N16Click();
    const int i = Below(static_cast<int>(refs_.size()));
    ClickProgList(i);
    const std::vector<std::string> lines = Entries(ListWordFile());
    // Only a file one line shorter means the deletion went through; then every later entry moves
    // down one place, as its file number must.
    if (lines.size() + 1 == refs_.size()) {
      refs_.erase(refs_.begin() + i);
      ++deletions_;
      // The last game's word keeps its files under its new number.
      if (gameNumber_ == i + 1) gameNumber_ = 0;
      if (gameNumber_ > i + 1) --gameNumber_;
    }
  }

  void EditProgramList() {
    f().N8Click();
    f().N17Click();
    // The password box may have been cancelled or answered wrongly; then there is no list to open.
    if (f().ListMode() != Mode::Editing) return;
    editedNumber_ = 1 + Below(static_cast<int>(refs_.size()));
    ClickProgList(editedNumber_ - 1);
  }

  void Restart() {
    // The form may decline to close, and then the same one plays on.
    if (!f().FormCloseQuery()) return;
    f().FormDestroy();
    ++restarts_;
    gameNumber_ = 0;
    g_.Start(&ops_);
  }

  // ---- the checks ----

  WordList ListWordFile() {
    // Unsorted, because the order of the lines is the numbering that ties the words to their
    // files.
    WordList list(false);
    EXPECT_TRUE(LoadWordList(list, g_.dir / "ListWord.txt"));
    return list;
  }

  // Every file the game writes is checked at the moment it replaces the old
  // one, against the list it was written from, and the model follows.
  void Saved(const FsCall& c) {
    // The new bytes stand under the final name only once the rename is done, so other file calls
    // are passed over.
    if (c.kind != "rename") return;
    ++saves_;
    const std::string bytes = g_.dir.Read(c.file);
    // The awards step writes the last game's files; no word chosen since
    // (WordNumber 0) leaves them the game's.
    const int number = f().WordNumber() != 0 || !inAwards_ ? f().WordNumber() : gameNumber_;
    if (const int n = NumberOf(c.file, "LWU"); n > 0) {
      EXPECT_EQ(n, number);
      // Also guards the index below: a number beyond the list ends this check here.
      ASSERT_LE(n, static_cast<int>(refs_.size()));
      EXPECT_EQ(bytes, Serialize(f().ListUser.items)) << "the player's list as shown";
      EXPECT_EQ(f().Label1.caption, Trimmed(refs_[static_cast<size_t>(n - 1)].word));
      refs_[static_cast<size_t>(n - 1)].lwu = bytes;
    } else if (const int m = NumberOf(c.file, "LWP"); m > 0) {
      EXPECT_EQ(m, inAwards_ ? number : editedNumber_);
      ASSERT_LE(m, static_cast<int>(refs_.size()));
      EXPECT_EQ(bytes, Serialize(inAwards_ ? f().ListBuf.items : f().references.DlgListWord.ListBox1.items));
      refs_[static_cast<size_t>(m - 1)].lwp = bytes;
      ++(inAwards_ ? awards_ : edits_);
    } else if (c.file == "Library.txt") {
      // The dictionary has no copy in the model; later Check compares its file with the list in
      // memory.
      EXPECT_EQ(bytes,
                Serialize(inAwards_ ? f().dictionary.ListMyWord.items : f().dictionary.DlgMyWord.ListBox1.items));
      if (!inAwards_) ++edits_;
    }
  }

  // What the last step did, for a failure's message.
  std::string Trail() {
    std::string out = "step " + std::to_string(steps_) + ":";
    for (const auto& e : g_.events) out += " | " + e;
    return out;
  }

  // Reads two digits of minutes at the start of the clock, two of seconds after the separator, and
  // hours from their own label: "12:34" with hours 1 gives 754 + 3600 = 4354. A clock shorter than
  // 3 characters would throw, so it is called only during a game.
  static int Seconds(const TForm1& f) {
    const std::string& clock = f.Label4.caption;
    int s = std::atoi(clock.substr(0, 2).c_str()) * 60 + std::atoi(clock.substr(3, 2).c_str());
    if (!f.Label6.caption.empty()) s += std::atoi(f.Label6.caption.c_str()) * 3600;
    return s;
  }

  void Check() {
    ++checks_;
    TForm1& form = f();
    // The folder read once: every word file with its bytes.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(g_.dir.path())) {
      const std::string name = e.path().filename().string();
      // A name that begins with a dot is taken for a temporary file that a finished step should
      // have removed.
      EXPECT_NE(name[0], '.') << "left behind: " << name;
      if (name.ends_with(".wav") || name.ends_with(".mid")) continue;
      // Whatever is not a sound counts as a word file, so a stray file of another name makes the
      // count at the end fail.
      files[name] = g_.dir.Read(name);
    }
    // Each loads as a word file: parsed exactly as loading parses it.
    auto load = [&](const std::string& name, bool sorted) {
      WordList list(sorted);
      // The name must be in the map, or at throws; the assertions before each call see to that.
      ParseWordFile(std::string(files.at(name)), list);
      return list;
    };
    // The reference list, in the file and, while it is shown, on screen.
    std::vector<std::string> words;
    for (const Ref& r : refs_) words.push_back(r.word);
    ASSERT_TRUE(files.count("ListWord.txt"));
    ASSERT_EQ(Entries(load("ListWord.txt", false)), words) << "step " << steps_;
    if (form.Choosing() || form.ListMode() != Mode::None) {
      EXPECT_EQ(Entries(form.ListProg.items), words) << Trail();
    }
    // Each word's own files, and nothing else.
    size_t owned = 2;  // ListWord.txt, Library.txt
    for (size_t k = 0; k < refs_.size(); ++k) {
      const int n = static_cast<int>(k + 1);
      const Ref& r = refs_[k];
      const std::string lwp = ProgramListName(n), lwu = PlayerListName(n);
      // Checked both ways: a file the model lacks is as wrong as one that has gone.
      ASSERT_EQ(files.count(lwp) == 1, r.lwp.has_value()) << lwp;
      ASSERT_EQ(files.count(lwu) == 1, r.lwu.has_value()) << lwu;
      if (r.lwp) {
        ++owned;
        std::vector<std::string> marks;
        for (const std::string& e : Entries(load(lwp, false)))
          if (IsMarker(e)) marks.push_back(e);
        // Compared before the bytes, so that a list in the wrong word's file is reported by the id
        // of its owner.
        ASSERT_EQ(marks, std::vector<std::string>{Marker(r.id)}) << "step " << steps_ << ", " << lwp;
        EXPECT_EQ(files.at(lwp), *r.lwp) << lwp;
      }
      if (r.lwu) {
        ++owned;
        // Sorting on loading must change nothing: if the bytes come back the same, the file was
        // already in order.
        EXPECT_EQ(Serialize(load(lwu, true)), *r.lwu) << lwu << " holds a sorted list";
        EXPECT_EQ(files.at(lwu), *r.lwu) << lwu;
      }
    }
    EXPECT_EQ(files.size(), owned) << "no word file of a number the list lacks";
    // The dictionary in memory is its file.
    ASSERT_TRUE(files.count("Library.txt"));
    EXPECT_EQ(Serialize(load("Library.txt", true)), Serialize(form.dictionary.ListMyWord.items));
    EXPECT_EQ(files.at("Library.txt"), Serialize(form.dictionary.ListMyWord.items));
    // Counts shown are the lists' sizes.
    if (form.Playing() || !form.Label3.caption.empty()) {
      EXPECT_EQ(form.Label3.caption, TForm1::WordCountCaption(form.ListUser));
    }
    if (form.Label2.visible && !form.Label2.caption.empty()) {
      EXPECT_EQ(form.Label2.caption, TForm1::WordCountCaption(form.ListProg));
    }
    // The clock never runs ahead, and the game's controls follow the game.
    EXPECT_EQ(g_.timer.enabled, form.Playing());
    EXPECT_EQ(form.Edit1.enabled, form.Playing());
    if (form.Playing()) {
      // In unsigned differences: the counter may wrap during the soak.
      const uint32_t sinceStart = g_.ticks.now - gameStart_;
      // For example, a start at 4294967000 and a counter that has wrapped to 704 give 1000 ms.
      EXPECT_LE(static_cast<uint32_t>(form.StartTick - gameStart_), sinceStart);
      // The clock shows whole seconds, so it may lag behind the true time by part of one but not
      // pass it.
      EXPECT_LE(static_cast<int64_t>(Seconds(form)) * 1000, static_cast<int64_t>(sinceStart));
    }
    EXPECT_FALSE(g_.cursor.busy);
    // Nobody else writes the folder: the game's own reads, saves and renames
    // never look like another program's change.
    for (const ShownBox& b : g_.dialogs.shown) {
      EXPECT_EQ(b.text.find("изменила другая программа"), std::string::npos) << Trail();
    }
  }

  uint32_t seed_;
  Rng rng_;
  Game g_;
  FaultOps ops_;
  std::vector<Ref> refs_;
  int nextId_ = 1;
  bool scripted_ = false;
  std::function<bool(WordEditor&)> scriptedEditor_;
  bool inAwards_ = false;
  // The word whose program list was last opened in the editor; Saved expects an edited LWP file to
  // carry this number.
  int editedNumber_ = 0;
  int gameNumber_ = 0;  // the number of the last game's word, 0 when none
  uint32_t gameStart_ = 0;
  int games_ = 0, steps_ = 0, checks_ = 0, saves_ = 0, awards_ = 0, edits_ = 0, deletions_ = 0, additions_ = 0,
      restarts_ = 0;
};

TEST(Soak, ThousandsOfRandomGamesKeepEveryWordFileWhole) {
  // Printed before the run, so that a crash still leaves the seed needed to repeat it.
  std::cout << "[ soak     ] seed " << Seed() << ", " << kGames << " games\n";
  Soak soak(Seed());
  soak.Run(kGames);
}

}  // namespace
}  // namespace furba::test
