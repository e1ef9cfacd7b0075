// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The board (what the window is doing) and the boxes shown over it.
//
// Every change of the board goes through Become. A box lets ticks and other
// commands run while it waits, so a box is shown only through a form that
// says whether the board still stands when it closes (Ask, Tell, Awaited):
// whatever a handler does after a box is for the board the box was shown on,
// or it is not done. The plain box is private.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/busy_cursor.h"
#include "platform/models.h"
#include "platform/platform.h"

namespace furba {

// What the reference list in ListProg is shown for.
enum class Mode : uint8_t { None, Adding, Deleting, Editing };

// What ListProg holds: the reference list in file order (choosing or
// administering, and at start-up), or a game's program words, kept sorted.
enum class ProgList : uint8_t { Reference, Game };

// What the window is doing, as one value: a game, the choice of a word or a
// list mode, the word chosen (or being deleted or edited) and its number
// (0 while none is chosen), and what ListProg holds.
struct Board {
  bool playing = false;
  bool choosing = false;
  Mode mode = Mode::None;
  int32_t number = 0;
  std::string word;
  ProgList prog = ProgList::Reference;
  bool operator==(const Board&) const = default;
};

class BoardKeeper {
 public:
  // `label` shows the board's word.
  BoardKeeper(Platform& platform, TLabel& label) : platform_(platform), label_(label) {}
  BoardKeeper(const BoardKeeper&) = delete;
  BoardKeeper& operator=(const BoardKeeper&) = delete;

  const Board& board() const { return board_; }
  bool Playing() const { return board_.playing; }
  bool Choosing() const { return board_.choosing; }
  furba::Mode ListMode() const { return board_.mode; }
  int32_t WordNumber() const { return board_.number; }

  // Whether ListProg's entries were replaced or changed as a whole (cleared
  // for a game, loaded from "ListWord.txt", a reference word added or
  // deleted): that changes the board even when nothing else does.
  enum class Lists { Kept, Replaced };
  // Every change of the board goes through here. It counts as a change when
  // the board differs or its lists were replaced.
  void Become(Board next, Lists lists = Lists::Kept) {
    if (lists == Lists::Kept && next == board_) return;
    if (lists == Lists::Replaced) ++listsGeneration_;
    ++generation_;
    if (next.word != board_.word) label_.caption = next.word;
    board_ = std::move(next);
  }

  // What a box's answer depends on: the whole board, only that its lists were
  // not replaced, or nothing (an editor's own list, which no board change
  // touches).
  enum class Watch { Board, Lists, Nothing };
  // The board as a box found it, to tell afterwards whether it changed.
  struct Mark {
    uint32_t generation;
    uint32_t lists;
    Board board;
  };
  Mark Marked() const { return Mark{generation_, listsGeneration_, board_}; }
  bool ChangedSince(const Mark& mark, Watch watch = Watch::Board) const {
    switch (watch) {
      case Watch::Nothing:
        return false;
      case Watch::Lists:
        return listsGeneration_ != mark.lists;
      case Watch::Board:
        break;
    }
    return generation_ != mark.generation || board_ != mark.board;
  }

  // Runs `show`, which may wait for the player, and gives what it returned
  // (std::monostate for nothing), or nothing at all when the board changed
  // meanwhile; the handler then stops:
  //   const auto typed = Awaited([&] { return InputBox(...); });  if (!typed) return;
  template <typename Show>
  [[nodiscard]] auto Awaited(Show&& show, Watch watch = Watch::Board) {
    using R = decltype(show());
    using Got = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
    const Mark before = Marked();
    std::optional<Got> got;
    if constexpr (std::is_void_v<R>) {
      show();
      got.emplace();
    } else {
      got.emplace(show());
    }
    if (ChangedSince(before, watch)) got.reset();
    return got;
  }
  // A question: its answer, or nothing when the board changed while it waited.
  [[nodiscard]] std::optional<BoxAnswer> Ask(BoxKind kind, const std::string& text, BoxButtons buttons = BoxButtons::Ok,
                                             Watch watch = Watch::Board) {
    return Awaited([&] { return Box(kind, text, buttons); }, watch);
  }
  // An input box starting with `text`: whether it was closed with OK (and
  // `text` the edited text), or nothing when the board changed meanwhile.
  [[nodiscard]] std::optional<bool> Input(const std::string& caption, const std::string& prompt, std::string& text,
                                          bool masked = false) {
    return Awaited([&] { return platform_.dialogs.InputBox(caption, prompt, text, masked); });
  }
  // A message with an OK button: true when the board still stands after it.
  [[nodiscard]] bool Tell(BoxKind kind, const std::string& text, Watch watch = Watch::Board) {
    return Ask(kind, text, BoxButtons::Ok, watch).has_value();
  }
  // A critical-stop beep and an error box; true when the board still stands.
  [[nodiscard]] bool ReportError(const std::string& text, Watch watch = Watch::Board);
  // Beeps and shows the error box for a word file that could not be read.
  [[nodiscard]] bool ReportReadFailure(const std::string& path, int error, Watch watch = Watch::Board);
  // A box whose outcome nothing depends on: the handler ends with it, or
  // (start-up, before the window shows and any command can run) nothing can
  // change the board while it waits. `Last(Tell(...));`
  static void Last(bool /*stood*/) {}

  void Beep(unsigned kind) { platform_.beeper.MessageBeep(kind); }
  // The hourglass of a long operation, lifted while a box waits.
  BusyCursor Hourglass() { return BusyCursor(platform_.cursor, busy_); }
  Platform& platform() { return platform_; }

 private:
  // A box waits for the player under the normal cursor, also in the middle of
  // a long operation (Hourglass).
  BoxAnswer Box(BoxKind kind, const std::string& text, BoxButtons buttons) {
    const BusyCursor::Waiting waiting(busy_);
    return platform_.dialogs.MessageBox(kind, text, buttons);
  }

  Platform& platform_;
  TLabel& label_;
  Board board_;
  BusyCursor* busy_ = nullptr;    // the long operation's hourglass, while one runs
  uint32_t generation_ = 0;       // every change of the board
  uint32_t listsGeneration_ = 0;  // the changes that replaced its lists
};

}  // namespace furba
