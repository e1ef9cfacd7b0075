// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TForm1: the main window's logic. Its fields are the window's state record and
// its components; its handlers hold every rule of the game. The window layer
// (src/qt) shows the components and calls the handlers; tests drive them
// directly over fake platform pieces.
//
// The handlers live with their subsystem: src/app (start-up, closing, the two
// sound routines), src/game, src/lists, src/settings.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <variant>
#include <vector>

#include "app/board.h"
#include "app/saves.h"
#include "game/wordindex.h"
#include "lists/dictionary.h"
#include "lists/editor.h"
#include "lists/password.h"
#include "lists/references.h"
#include "platform/busy_cursor.h"
#include "platform/models.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "store/fileops.h"
#include "store/shipped.h"
#include "store/store.h"
#include "words/cp1251.h"
#include "words/wordlist.h"

namespace furba {

class Renumbering;
struct RenumberPlan;

// Which control has the focus; the window layer follows it after each handler.
enum class Focus { None, Edit1, ListUser, ListProg, BitBtn1 };

class TForm1 : public BoardKeeper {
  // The data folder and every file the game keeps there; first, since the
  // editors below are given its record of versions.
  Store store_;

 public:
  explicit TForm1(Platform& platform, FileOps& fileOps = RealFileOps());
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // ---- the state record, in this order; every run starts from these defaults ----
  bool SlowProgram = false;
  bool UseExperience = true;
  // WordNumber, ListMode, Choosing and Playing are the board's (BoardKeeper),
  // read as WordNumber() and so on, and changed by Become only.
  int16_t MinLetters = 0;
  int32_t GameMinutes = 15;
  uint32_t StartTick = 0;
  uint32_t NowTick = 0;

  // ---- values of the whole program run ----
  std::string ProgramDir;  // the executable's folder, ending in '/'; sounds and music
  std::string DataDir;     // the word files' and the password file's folder, ending in '/'
  int32_t ScanIndex = -1;  // the dictionary entry the search tries; -1 for none

  // The main window's caption, which is also the program's title.
  static constexpr auto kCaption = W("Ф У Р Б А");

  // ---- components, in creation order ----
  TImage Image1;
  TImage Image2;
  TLabel Label1;
  TLabel Label2;
  TLabel Label3;
  TImage Image3;
  TLabel Label4;
  TLabel Label5;
  TLabel Label6;
  TListBox ListUser{true};
  TEdit Edit1;
  TListBox ListProg{false};
  TBitBtn BitBtn1;
  TListBox ListBuf{true};  // hidden
  Timer& Timer1;
  Focus ActiveControl = Focus::None;

  // ---- the menu MainMenu1 ----
  TMenuItem N1, N2, N8, N10, N9;                                                     // Игра
  TMenuItem N12, N14;                                                                // Подготовка
  TMenuItem N13, N4, N3, N24, N18, N19, N20, N21, N7, N22, N23, N11, N15, N16, N17;  // Настройка
  TMenuItem N5;                                                                      // ?
  // N10 is a separator line whose shortcut Enter still runs it; a menu that
  // can only show an item by its text shows this beside the shortcut.
  static constexpr auto kN10Text = W("Вставить слово");

  // ---- the sound: MP1, MP2, the music cycle and the two switches ----
  Sound sound;

  // ---- start-up and closing (src/app) ----
  void FormCreate();
  // Set by FormCreate when another game has this folder: it has said so, read
  // no word file, and the window layer quits without showing the window.
  bool StartRefused = false;
  // True when the window may close.
  bool FormCloseQuery();
  void FormDestroy();
  // The effects and the music (Sound); true while the board stands after a
  // box about a missing file.
  [[nodiscard]] bool PlayEffect(const std::string& path) { return sound.PlayEffect(path); }
  [[nodiscard]] bool PlayTrack(const std::string& path) { return sound.PlayTrack(path); }

  // ---- the game (src/game) ----
  void N2Click();  // Старт
  bool TryDictionaryWord();
  bool AddPlayerWord();
  void BitBtn1Click();
  void N10Click();  // Enter
  void ListUserClick();
  void Timer1Timer();
  void N8Click();  // Стоп
  // Ends the game; true when it ended and the board still stands after its
  // boxes (the verdict's included).
  [[nodiscard]] bool EndGame();
  void N9Click();  // Раздача слонов и прочих привилегий

  // ---- reference words, the editors and the dictionary (src/lists) ----
  void N14Click();  // Выбор Слова-Эталона
  void ListProgClick();
  void N15Click();  // Дополнить Слово-Эталон
  void N16Click();  // Удалить Слово-Эталон
  void N17Click();  // Редактировать Список для данного Слова-Эталона
  // True when the password was right and the board still stands after its
  // box; otherwise the command behind it stops (its boxes have told why).
  [[nodiscard]] bool PasswordCheck() { return references.PasswordCheck(); }
  void N22Click() {  // АвтоДополнение Словаря Программы
    dictionary.N22Click([this] { return PasswordCheck(); });
  }
  void N23Click() { dictionary.N23Click(); }  // Словарь Программы

  // ---- settings, music and sound, About (src/settings) ----
  void N4Click();  // Время Игры
  // What N4 and N3 share: asks for a number and hands its magnitude to `set`.
  void AskSetting(const std::string& caption, const std::string& prompt, int32_t current,
                  const std::function<void(int64_t magnitude)>& set);
  void N3Click();                        // Мин.кол-во букв
  void N24Click();                       // Тупость Программы
  void N21Click();                       // Использовать опыт Пользователя
  void N19Click() { sound.N19Click(); }  // Музыка
  void N20Click() { sound.N20Click(); }  // Звук
  void MP1Notify(NotifyResult result) { sound.MP1Notify(result); }
  void MP2Notify(NotifyResult result) { sound.MP2Notify(result); }
  void N5Click();  // ?

  // The data folder was renamed or moved while the game ran: the game goes on
  // in it where it is now (it holds it open), and says so once. The window
  // layer calls it before every command it runs.
  void FollowDataFolder();

  // Reading and saving the word files, with every save's guards.
  using SaveOf = Saves::Of;
  Saves saves;
  // The program's dictionary: ListMyWord, its editor and auto-extension.
  Dictionary dictionary;
  // The reference list's administration: the edit password, the program-list
  // editor DlgListWord, and deleting a word with its files' renumbering.
  ReferenceAdmin references;
  // The versions of the word files this run last read or wrote.
  FileVersions& versions() { return store_.versions(); }
  // Gives Edit1 the focus when it can take it (it cannot while disabled).
  void FocusEdit1();
  // A word file's (or another stored file's) path in the data folder; a sound's
  // or a track's in the program folder. Both are empty while the folder is
  // unknown, so nothing is ever read from the working folder.
  std::string PathOf(const std::string& name) const { return store_.PathOf(name); }
  std::string SoundOf(const std::string& name) const { return sound.SoundOf(name); }
  // The captions of N4 and N3 from GameMinutes and MinLetters.
  void ShowSettingCaptions();
  // ListProg holds the reference list in file order (choosing or administering),
  // not the program's words of a game, which it keeps sorted.
  bool ShowsReferenceList() const { return board().prog == ProgList::Reference; }
  // "Кол-во слов = " + count
  static std::string WordCountCaption(const TListBox& list);
  PasswordStore& passwords() { return references.passwords(); }

 private:
  Platform& platform_;

  // ---- game (src/game) private state ----
  // Comparison forms of ListProg's entries during a game: the duplicate index
  // of the program's search. Built at game start, dropped at game end; while
  // it is not built the search looks through ListProg itself.
  WordIndex progWords_;
  bool progIndexed_ = false;
  void StartSearchIndex();
  // `release`: give the memory back too (at game end).
  void DropSearchIndex(bool release = false);
  // The reference word of one search pass and its letter counts.
  struct SearchRef;
  SearchRef SearchReference() const;
  // True, and entered in the index, when ListProg lacks this comparison form.
  bool NewProgramWord(std::string_view key);
  void SearchWholeDictionary();
  // Empties the board's lists for a new game and forgets the last one.
  void ClearBoard();
  // The start's steps; each false one has told why in its box and stops it.
  // Hides the program's list and shows the clock at "00:00".
  void ShowClock();
  struct LastGame;
  // Loads the word's stored program list into ListProg.
  bool LoadStoredList(LastGame& game, BusyCursor& busy);
  // Offers the player's saved game for the word, and loads it on OK.
  bool ResumePlayerList(int32_t number, BusyCursor& busy);
  // A file the start needs could not be read: the hourglass ends, the box
  // says why, and the start stops (false).
  bool ReadFailureStopsStart(BusyCursor& busy, const std::string& path, int error);
  // The game runs: the music, the program's search, the clock.
  void BeginGame(LastGame game);
  // An entry that never counts as a word of a game: withdrawn or too short.
  bool OutOfPlay(std::string_view entry) const;
  void DropOutOfPlay(WordList& list) const;
  // What the last game belonged to, so the awards step never writes its lists
  // over another word's files.
  struct LastGame {
    bool valid = false;
    int32_t number = 0;  // follows the word when a deletion renumbers it
    std::string word;
    // The LWP file's bytes as the game loaded them ("" if none), or as the
    // awards step last wrote them: the version ListBuf is built on.
    std::string storedList;
    std::string storedDigest;  // ContentDigest of storedList; "" when there was no file
    // The program's revealed words, as the game's end (or the awards step)
    // left them: shown again when ListProg shows the reference list.
    WordList revealed{true};
  } lastGame_;
  // The awards step may write: the board still holds the last game, and the
  // word chosen and its number are that game's (no word chosen since counts as
  // that game's word). Otherwise beeps and says why (RefuseAwards).
  bool AwardsAllowed();
  void RefuseAwards();
  // Shows the last game's revealed program list again in place of the
  // reference list.
  void ShowGameList();
  // Saves ListBuf as the word's program list, merged with the file as it now
  // is when that changed since the game read it.
  void SaveProgramList(int32_t number, BusyCursor& busy);
  void RemoveCommonWords();
  // Adds the player's words that `target` lacks, in capitalised form; gives
  // the words added.
  std::vector<std::string> Learn(WordList& target);

  // ---- lists (src/lists) private state ----
  // False, with no mode entered, when "ListWord.txt" could not be read.
  [[nodiscard]] bool EnterListMode(furba::Mode mode);
  // The board becomes `next`, ListProg shown unsorted with the reference list
  // from "ListWord.txt".
  // False (after its box) when the file is there but could not be read.
  [[nodiscard]] bool ShowReferenceList(Board next);
  void DeleteBranch();
  // Deletes reference word i + 1: its files go, the later words' files move one
  // number down, "ListWord.txt" is saved. All or nothing; false when it failed.
  bool DeleteReferenceWord(int i);
  // Once the list is saved without the word, the board takes it.
  void TakeRenumberedList(WordList&& rest, const RenumberPlan& plan, int n);
  void EditBranch();
  // The administration commands' refusals, each with its beep and message.
  bool RefusedWhilePlayingOrChoosing();
  bool RefusedInOtherMode(furba::Mode ownMode);
  bool Refused(furba::Mode ownMode) { return RefusedWhilePlayingOrChoosing() || RefusedInOtherMode(ownMode); }
  // Tells at start-up why this run cannot save.
  void ReportDataFolder();
  // Takes the data folder for this game; false when another game has it (it
  // has said so). Where no lock can be had it says so and plays on.
  bool TakeDataFolder();
  // Removes what a save or a first start killed half-way left behind.
  void RemoveLeftovers();
  // At start-up, in the player's own folder: adds what the shipped lists have
  // beyond those the folder was seeded from (a newer version's words), takes
  // out of the dictionary and the program's lists the words the newer
  // dictionary dropped, and says what it did in one box. A word the player
  // added is never taken. A copy of a shipped list that is no list the game
  // shipped is named in one box, and that list waits.
  void AddShippedWords();
  // One list of that, against the digests the build's list gives (`build`)
  // and those the folder keeps (`kept`; null for a folder without them).
  ShippedMerge AddShippedWordsTo(std::string_view name, bool sorted, const ShippedDigests& build,
                                 const ShippedDigests* kept);
  // The words the dictionary dropped leave every LWP<n>.txt, but those
  // LWU<n>.txt has; false after a save's box.
  bool RemoveDroppedFromProgramLists(const std::unordered_set<std::string>& dropped, int& removed);
};

}  // namespace furba
