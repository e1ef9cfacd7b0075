// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "store/files.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba::test {

// Stands in for the boxes, players and program folder around the game: a test scripts input first
// and reads the records afterwards. Tests speak UTF-8 and the game Windows-1251, with C and U
// converting between them. A box is recorded before Wait runs and its answer is picked after, so a
// whileWaiting hook sees the box and can still queue the answer. Game joins the fakes into one
// Platform, and Start must run before Enter, which uses the form.
std::string C(const std::string& utf8) { return Utf8ToCp1251(utf8); }
std::string U(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

// ---- FakeDialogs ----

void FakeDialogs::Wait() {
  if (whileWaiting) whileWaiting();
}

BoxAnswer FakeDialogs::MessageBox(BoxKind kind, const std::string& text, BoxButtons buttons) {
  ShownBox b;
  b.what = ShownBox::Message;
  b.kind = kind;
  b.buttons = buttons;
  b.text = U(text);
  b.underHourglass = hourglass != nullptr && *hourglass;
  EXPECT_FALSE(b.underHourglass) << "a box waits under the hourglass: " << b.text;
  shown.push_back(b);
  if (log) log->push_back("box " + b.text);
  Wait();
  // A used-up queue stays in the map, hence the empty check: after two AnswerTo calls for one
  // text, the third such box falls through to the general answers.
  if (auto it = answersTo.find(b.text); it != answersTo.end() && !it->second.empty()) {
    const BoxAnswer a = it->second.front();
    it->second.pop_front();
    return buttons == BoxButtons::Ok ? BoxAnswer::Ok : a;
  }
  if (buttons == BoxButtons::Ok) {
    // An OK-only box still uses up a general answer. With two queued, it drops the first and the
    // next question gets the second.
    if (!answers.empty()) answers.pop_front();
    return BoxAnswer::Ok;
  }
  if (answers.empty()) return BoxAnswer::Ok;
  const BoxAnswer a = answers.front();
  answers.pop_front();
  return a;
}

bool FakeDialogs::InputBox(const std::string& caption, const std::string& prompt, std::string& text, bool masked) {
  ShownBox b;
  b.what = ShownBox::Input;
  b.text = U(caption);
  b.prompt = U(prompt);
  b.initial = U(text);
  b.masked = masked;
  b.underHourglass = hourglass != nullptr && *hourglass;
  EXPECT_FALSE(b.underHourglass) << "an input box waits under the hourglass: " << b.text;
  shown.push_back(b);
  Wait();
  if (inputs.empty()) return false;
  const Input in = inputs.front();
  inputs.pop_front();
  // Both ways of cancelling, no script left or a scripted cancel, return before text is written,
  // so the caller keeps its starting text.
  if (!in.ok) return false;
  text = ShortString(C(in.text));
  return true;
}

bool FakeDialogs::ShowEditor(WordEditor& e) {
  ShownBox b;
  b.what = ShownBox::Editor;
  b.text = U(e.Caption);
  shown.push_back(b);
  Wait();
  return editor ? editor(e) : true;
}

void FakeDialogs::ShowAbout() {
  ShownBox b;
  b.what = ShownBox::About;
  shown.push_back(b);
  Wait();
}

std::vector<std::string> FakeDialogs::Messages() const {
  std::vector<std::string> out;
  for (const auto& b : shown)
    if (b.what == ShownBox::Message) out.push_back(b.text);
  return out;
}

// ---- FakePlayer ----

void FakePlayer::Open() {
  // The report is only queued, so the handler never runs inside the game's own call to Open. When
  // nothing plays, nothing is queued.
  if (playing) pending.push_back(NotifyResult::Superseded);
  playing = false;
  calls.push_back("open " + NameOf(fileName));
}

void FakePlayer::Play() {
  playing = true;
  played.push_back(NameOf(fileName));
  calls.emplace_back("play");
  if (log) log->push_back(name + " " + NameOf(fileName));
}

void FakePlayer::Stop() {
  if (playing) pending.push_back(NotifyResult::Aborted);
  playing = false;
  calls.emplace_back("stop");
}

void FakePlayer::Deliver() {
  // Only what is queued now: reports that the handlers cause come with the next call.
  std::deque<NotifyResult> now;
  // Swapping empties pending before the first handler runs. If a handler calls Stop during a play,
  // the new Aborted lands in pending and cannot disturb the loop over now.
  now.swap(pending);
  for (const NotifyResult r : now) {
    if (notify_) notify_(r);
  }
}

void FakePlayer::Finish(NotifyResult result) {
  // The flag drops before the handler runs, so a handler that opens the next file does not queue a
  // Superseded for the one that ended. When nothing plays, result is discarded but older reports
  // still go out.
  if (playing) {
    playing = false;
    pending.push_back(result);
  }
  Deliver();
}

// ---- TempDir ----

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "furba-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = buf.data();
}

TempDir::~TempDir() {
  // Errors go into ec because an exception leaving a destructor would end the test program.
  std::error_code ec;
  // Give back write permission that a test may have taken away, then remove.
  for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Done before the iterator steps on, so a locked subfolder is readable again by the time the
    // walk enters it.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  }
  // The walk does not visit the folder itself, and removing its entries needs write permission on
  // it.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(dir_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path() + name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void TempDir::WriteWords(const std::string& name, const std::vector<std::string>& utf8Lines) const {
  std::string bytes;
  // The last line gets its CR LF too; an empty list makes an empty file.
  for (const auto& l : utf8Lines) bytes += C(l) + "\r\n";
  Write(name, bytes);
}

std::string TempDir::Read(const std::string& name) const {
  // A missing file reads as an empty string, just like an empty one; Exists tells them apart.
  std::ifstream in(path() + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> TempDir::ReadWords(const std::string& name) const {
  WordList list;
  if (!LoadWordList(list, path() + name)) return {};
  return Game::Items(list);
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(path() + name); }

std::vector<std::string> TempDir::Files() const {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so sorting keeps comparisons stable.
  std::sort(out.begin(), out.end());
  return out;
}

// ---- Game ----

Game::Game(bool withMedia) {
  effects.name = "MP1";
  music.name = "MP2";
  // One shared list keeps the order across boxes, beeps and both players, which their separate
  // records cannot show.
  dialogs.log = beeper.log = effects.log = music.log = &events;
  dialogs.hourglass = &cursor.busy;
  if (withMedia) {
    // The fake players read nothing, so the files need only exist.
    for (const char* n : {"Enter.wav", "Exit.wav", "Victoria.wav", "AblBla.wav", "Toilet.wav", "Roar.wav", "canon.mid",
                          "gmanutcr.mid", "gmarag.mid", "gmconcer.mid", "gmmviol.mid", "gmviolin.mid"}) {
      dir.Write(n, "x");
    }
  }
  platform = std::make_unique<Platform>(Platform{dialogs, beeper, effects, music, ticks, timer, cursor, dir.path()});
}

TForm1& Game::Start(FileOps* ops) {
  // On a second Start the new form is constructed before the old one is destroyed; folder and
  // fakes carry over.
  form = ops ? std::make_unique<TForm1>(*platform, *ops) : std::make_unique<TForm1>(*platform);
  form->FormCreate();
  return *form;
}

bool Game::Tick() {
  if (!timer.enabled) return false;
  form->Timer1Timer();
  return true;
}

bool Game::TickAfter(uint32_t ms) {
  // The clock moves even when the timer is off and no tick fires: from 1000, TickAfter(250) leaves
  // it at 1250 either way.
  ticks.Advance(ms);
  return Tick();
}

void Game::Enter(const std::string& utf8) {
  form->Edit1.text = C(utf8);
  form->N10Click();
}

std::vector<std::string> Game::Items(const TListBox& list) { return Items(list.items); }

std::vector<std::string> Game::Items(const WordList& list) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) out.push_back(U(list.Get(i)));
  return out;
}

void Game::ClearRecords() {
  // Only records go. Scripted answers and inputs, queued notifications and the playing flags stay,
  // so a test can clear halfway through a play.
  dialogs.shown.clear();
  beeper.beeps.clear();
  effects.played.clear();
  effects.calls.clear();
  music.played.clear();
  music.calls.clear();
  events.clear();
}

}  // namespace furba::test
