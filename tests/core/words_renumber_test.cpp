// SPDX-License-Identifier: GPL-3.0-or-later
// The renumbering of word files on its own: the moves planned from a folder,
// the journal's bytes, and what a start does with a journal it finds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/files.h"
#include "store/renumber.h"
#include "support/fakes.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;

// Flattens each move to one string, "from>to" with "aside " in front of a file put away, so whole
// plans compare with one EXPECT_EQ. The order of the moves counts too. The asked name and the dev
// and ino numbers are left out, so a test that cares about them has to check them itself.
Strings Moves(const std::vector<FileMove>& moves) {
  Strings out;
  for (const FileMove& m : moves) out.push_back((m.aside ? "aside " : "") + m.from + ">" + m.to);
  return out;
}

TEST(Renumber, PlanFromOneListing) {
  struct Case {
    const char* name;
    Strings files;
    // n is the number of the deleted word and c the length of the list before the deletion. Files
    // of word n go aside, those of n+1 to c drop by one, and higher numbers stay: with n = 1 and c
    // = 4, LWP4.txt becomes LWP3.txt while LWP9.txt is left alone.
    int n, c;
    Strings moves;
    std::string refused;  // "from>to errno" of a refused plan
  } cases[] = {
      {"middle word",
       {"LWP1.txt", "LWP2.txt", "LWU2.txt", "LWP3.txt", "LWU3.txt", "LWU4.txt"},
       2,
       4,
       {"aside LWP2.txt>.LWP2.txt.deleted", "aside LWU2.txt>.LWU2.txt.deleted", "LWP3.txt>LWP2.txt",
        "LWU3.txt>LWU2.txt", "LWU4.txt>LWU3.txt"},
       ""},
      {"names in other letters", {"lwp2.TXT", "Lwu3.Txt"}, 1, 3, {"lwp2.TXT>LWP1.txt", "Lwu3.Txt>LWU2.txt"}, ""},
      {"the exact name first", {"LWP1.txt", "lwp1.txt"}, 1, 1, {"aside LWP1.txt>.LWP1.txt.deleted"}, ""},
      {"last word", {"LWP3.txt", "LWU1.txt"}, 3, 3, {"aside LWP3.txt>.LWP3.txt.deleted"}, ""},
      {"files above the list stay", {"LWP4.txt", "LWP9.txt"}, 1, 4, {"LWP4.txt>LWP3.txt"}, ""},
      {"an old leftover keeps its name",
       {"LWP1.txt", ".LWP1.txt.deleted", ".LWP1.txt.deleted.2"},
       1,
       1,
       {"aside LWP1.txt>.LWP1.txt.deleted.3"},
       ""},
      {"target taken in other letters", {"LWP2.txt", "lwp2.TXT", "LWP3.txt"}, 2, 3, {}, "LWP3.txt>LWP2.txt 17"},
      {"nothing to move", {"LWP9.txt"}, 1, 3, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& f : c.files) dir.Write(f, f);
    const RenumberPlan plan = PlanRenumbering(dir.path(), c.n, c.c);
    // A refused plan must hold no moves at all. In the case of the taken target only the exact
    // LWP2.txt could go aside; lwp2.TXT would still occupy that name in other letters, so LWP3.txt
    // has no free place and the plan ends with 17, EEXIST on Linux.
    EXPECT_EQ(Moves(plan.moves), c.moves);
    EXPECT_EQ(plan.refused, !c.refused.empty());
    if (plan.refused) {
      EXPECT_EQ(plan.refusedMove.asked + ">" + plan.refusedMove.to + " " + std::to_string(plan.result.error),
                c.refused);
    }
  }
}

TEST(Renumber, ReadOnlyFolderIsRefusedAtTheFirstMove) {
  TempDir dir;
  dir.Write("LWP3.txt", "x");
  // The mode changes only after the file is written, since creating a file needs write permission
  // on its folder.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  const RenumberPlan plan = PlanRenumbering(dir.path(), 2, 3);
  ::chmod(dir.path().c_str(), 0755);
  // Write permission is back before this check, because a failed ASSERT leaves the test at once
  // and would leave behind a folder whose files can't be deleted.
  ASSERT_TRUE(plan.refused);
  EXPECT_EQ(plan.result.error, EACCES);
  EXPECT_EQ(plan.refusedMove.from, "LWP3.txt");
}

TEST(Renumber, JournalReadsBackAndRefusesWhatIsNotWhole) {
  // Word 2 of 3 is deleted, so the digests are of the list with and without Б. Each move gives the
  // name found in the folder, the new name, the name in its standard letters and whether it is an
  // aside; lwp3.TXT and LWP3.txt show why the first and third can differ.
  const Journal written{
      kReferenceListName,
      ListDigest("А\r\nБ\r\nВ\r\n"),
      ListDigest("А\r\nВ\r\n"),
      2,
      3,
      {{"LWP2.txt", ".LWP2.txt.deleted", "LWP2.txt", true}, {"lwp3.TXT", "LWP2.txt", "LWP3.txt", false}}};
  const std::string bytes = JournalBytes(written);
  Journal j;
  ASSERT_TRUE(ParseJournal(bytes, j));
  EXPECT_EQ(j.listName, "ListWord.txt");
  EXPECT_EQ(j.before, written.before);
  EXPECT_EQ(j.after, written.after);
  // A start tells a saved list from an unsaved one by these digests, so equal ones would leave it
  // no way to choose between finishing and undoing.
  EXPECT_NE(j.before, j.after);
  EXPECT_EQ(j.n, 2);
  EXPECT_EQ(j.c, 3);
  EXPECT_EQ(Moves(j.moves), (Strings{"aside LWP2.txt>.LWP2.txt.deleted", "lwp3.TXT>LWP2.txt"}));

  // Works on a copy and changes the first match only, so "\t0:0\n" means the identity of the aside
  // move. If the text isn't found, string::replace throws out_of_range, so a case can't pass by
  // leaving the journal unchanged.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string b = bytes;
    b.replace(b.find(from), from.size(), to);
    return b;
  };
  ASSERT_TRUE(ParseJournal(replaced("\t0:0\n", "\t12:345\n"), j));
  EXPECT_EQ(j.moves[0].dev, 12u);
  EXPECT_EQ(j.moves[0].ino, 345u);
  // Numbered aside names start at 2, as the plan picks them when older leftovers are there; the
  // table below has .deleted.1 refused.
  ASSERT_TRUE(ParseJournal(replaced(".LWP2.txt.deleted", ".LWP2.txt.deleted.3"), j)) << "a second aside name";

  // Each entry spoils one thing in a journal that otherwise parses. A start acts on the names it
  // reads, so they must fit the word and the count: lwp3.TXT may go to LWP2.txt but not to
  // LWP1.txt, LWU2.txt or lwp2.txt, and with the count cut to 2 it may not move at all.
  const std::pair<const char*, std::string> refused[] = {
      {"empty", ""},
      {"no end", bytes.substr(0, bytes.size() - 4)},
      {"last line cut", bytes.substr(0, bytes.size() - 1)},
      {"another version", replaced("journal 2", "journal 1")},
      {"a path", replaced("lwp3.TXT", "../lwp3.TXT")},
      {"dot dot", replaced("lwp3.TXT", "..")},
      {"another verb", replaced("move\t", "copy\t")},
      {"a field too many", replaced("\tLWP2.txt\t", "\tLWP2.txt\tx\t")},
      {"identity not a number", replaced("\t0:0\n", "\tx:1\n")},
      {"identity too big", replaced("\t0:0\n", "\t99999999999999999999999:1\n")},
      {"identity negative", replaced("\t0:0\n", "\t-1:1\n")},
      {"identity without inode", replaced("\t0:0\n", "\t1:\n")},
      {"identity without colon", replaced("\t0:0\n", "\t1\n")},
      {"digest cut", replaced(written.before + "\t", written.before.substr(1) + "\t")},
      {"digest not hex", replaced(written.before + "\t", "z" + written.before.substr(1) + "\t")},
      {"another list", replaced("ListWord.txt", "Library.txt")},
      {"word number 0", replaced("word\t2\t", "word\t0\t")},
      {"word past the list", replaced("word\t2\t3", "word\t4\t3")},
      {"leading zero", replaced("word\t2\t", "word\t02\t")},
      {"aside of another file",
       replaced("aside\tLWP2.txt\t.LWP2.txt.deleted", "aside\tLibrary.txt\t.LWP2.txt.deleted")},
      {"aside of another word", replaced("aside\tLWP2.txt\t.LWP2.txt.deleted", "aside\tLWP1.txt\t.LWP1.txt.deleted")},
      {"aside to another name", replaced(".LWP2.txt.deleted", "LWP9.txt")},
      {"aside to a bad number", replaced(".LWP2.txt.deleted", ".LWP2.txt.deleted.1")},
      {"move of another file", replaced("lwp3.TXT\tLWP2.txt", "furba-password.conf\tLWP2.txt")},
      {"move to another file", replaced("lwp3.TXT\tLWP2.txt", "lwp3.TXT\tLibrary.txt")},
      {"move two numbers down", replaced("lwp3.TXT\tLWP2.txt", "lwp3.TXT\tLWP1.txt")},
      {"move to the other kind", replaced("lwp3.TXT\tLWP2.txt", "lwp3.TXT\tLWU2.txt")},
      {"move past the list", replaced("word\t2\t3", "word\t2\t2")},
      {"move in other letters", replaced("lwp3.TXT\tLWP2.txt", "lwp3.TXT\tlwp2.txt")},
      {"a file moved twice", replaced("end\n", "move\tLWP3.txt\tLWP2.txt\t0:0\nend\n")},
  };
  for (const auto& [name, d] : refused) EXPECT_FALSE(ParseJournal(d, j)) << name;
}

// A folder of three words deleting word 1, the journal written, and the
// moves made up to `made` of them.
struct Interrupted {
  TempDir dir;
  RenumberPlan plan;
  std::string newList = "Б\r\nВ\r\n";
  // The plan has three moves: LWP1.txt aside, LWP2.txt to LWP1.txt, lwu3.TXT to LWU2.txt. made
  // must not exceed 3, or the range copied below runs past the end of the plan. The folder is
  // filled before planning, and the journal is written before the first move. Checks here are
  // EXPECT, as ASSERT doesn't compile in a constructor.
  explicit Interrupted(size_t made) {
    dir.Write("ListWord.txt", "А\r\nБ\r\nВ\r\n");
    dir.Write("LWP1.txt", "п1");
    dir.Write("LWP2.txt", "п2");
    dir.Write("lwu3.TXT", "и3");
    plan = PlanRenumbering(dir.path(), 1, 3);
    Renumbering r(RealFileOps(), dir.path());
    EXPECT_EQ(r.WriteJournal(
                   {kReferenceListName, ListDigest(dir.Read("ListWord.txt")), ListDigest(newList), 1, 3, plan.moves})
                  .error,
              0);
    const std::vector<FileMove> some(plan.moves.begin(), plan.moves.begin() + static_cast<long>(made));
    FileMove failed;
    EXPECT_EQ(r.Run(some, failed).error, 0);
  }
  // Pairs each name with its content, so a file that ended up under the wrong name shows as well
  // as a missing one.
  Strings Files() const {
    Strings out;
    for (const auto& f : dir.Files()) out.push_back(f + "=" + dir.Read(f));
    return out;
  }
};

TEST(Renumber, StartFinishesOrUndoes) {
  const Strings before = {"LWP1.txt=п1", "LWP2.txt=п2", "ListWord.txt=А\r\nБ\r\nВ\r\n", "lwu3.TXT=и3"};
  const Strings after = {"LWP1.txt=п2", "LWU2.txt=и3", "ListWord.txt=Б\r\nВ\r\n"};
  // 0 stands for a stop right after the journal was written, 3 for one after the last move.
  for (size_t made = 0; made <= 3; ++made) {
    for (const bool saved : {false, true}) {
      if (saved && made < 3) continue;  // the list is saved after the last move only
      SCOPED_TRACE(std::to_string(made) + " moves made, list " + (saved ? "saved" : "not saved"));
      Interrupted x(made);
      if (saved) x.dir.Write("ListWord.txt", x.newList);
      const Recovery r = RecoverRenumbering(x.dir.path(), RealFileOps());
      // The list decides, not the number of moves: with all three made but the old list still in
      // place, the start takes them back, and LWU2.txt becomes lwu3.TXT again in its old letters.
      EXPECT_EQ(r.outcome, saved ? Recovery::kFinished : Recovery::kUndone);
      EXPECT_TRUE(r.failures.empty());
      EXPECT_EQ(x.Files(), saved ? after : before);
      // A second start finds nothing to do, so the first one must have cleared the journal away.
      EXPECT_EQ(RecoverRenumbering(x.dir.path(), RealFileOps()).outcome, Recovery::kNone);
    }
  }
}

TEST(Renumber, MoveCutBetweenLinkAndUnlinkIsUndone) {
  Interrupted x(1);  // LWP1 aside
  // The second move, LWP2 -> LWP1, as a link whose unlink never came.
  ASSERT_EQ(::link((x.dir / "LWP2.txt").c_str(), (x.dir / "LWP1.txt").c_str()), 0);
  // LWP1.txt and LWP2.txt are now two names of one file. The undo must not take the standing
  // LWP2.txt for a foreign file; it has to drop the extra name and then bring п1 back from aside.
  const Recovery r = RecoverRenumbering(x.dir.path(), RealFileOps());
  EXPECT_EQ(r.outcome, Recovery::kUndone);
  EXPECT_EQ(x.Files(), (Strings{"LWP1.txt=п1", "LWP2.txt=п2", "ListWord.txt=А\r\nБ\r\nВ\r\n", "lwu3.TXT=и3"}));
}

TEST(Renumber, StartThatCannotPutThingsRightKeepsTheJournal) {
  {
    SCOPED_TRACE("a file stands where one must go back");
    Interrupted x(2);  // LWP1 aside, LWP2 -> LWP1
    x.dir.Write("LWP2.txt", "чужой");
    const Recovery r = RecoverRenumbering(x.dir.path(), RealFileOps());
    EXPECT_EQ(r.outcome, Recovery::kStuck);
    // Undoing runs from the last move made to the first. LWP1.txt can't return to the occupied
    // LWP2.txt, and as it stays where it is, the aside file can't return to LWP1.txt either: one
    // obstacle, two failures.
    ASSERT_EQ(r.failures.size(), 2u);
    EXPECT_EQ(r.failures[0].from, x.dir / "LWP1.txt");
    EXPECT_EQ(r.failures[0].to, x.dir / "LWP2.txt");
    EXPECT_EQ(r.failures[0].result.error, EEXIST);
    // The journal stays, as it is the record of which moves are still to be undone.
    EXPECT_TRUE(x.dir.Exists(kRenumberJournal));
    EXPECT_EQ(x.dir.Read("LWP2.txt"), "чужой");
  }
  {
    SCOPED_TRACE("damaged journal");
    Interrupted x(2);
    // The first line is good, but the digest is too short and the end line is absent, so no move
    // can be read from it.
    x.dir.Write(kRenumberJournal, "furba delete journal 2\nlist\tListWord.txt\t00\n");
    const auto files = x.Files();
    const Recovery r = RecoverRenumbering(x.dir.path(), RealFileOps());
    EXPECT_EQ(r.outcome, Recovery::kStuck);
    EXPECT_EQ(r.refused, Recovery::Refused::kDamaged);
    // With no readable moves the start must leave every listed file as it found it.
    EXPECT_EQ(x.Files(), files);
  }
}

// A box about many files fits the screen: one group a reason, at most ten
// files named, the rest counted.
TEST(Renumber, FailuresAreListedByReasonAndCounted) {
  // Builds n failures with one error, for files numbered from 1. An empty target stands for a
  // removal, which the text shows without "в" and a second name.
  const auto many = [](int n, int error, const char* to) {
    std::vector<MoveFailure> f;
    for (int k = 1; k <= n; ++k) f.push_back({"/d/LWP" + std::to_string(k) + ".txt", to, FileResult{error}});
    return f;
  };
  const auto join = [](std::vector<MoveFailure> a, const std::vector<MoveFailure>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::string ten;
  for (int k = 1; k <= 10; ++k) ten += (k > 1 ? ", /d/LWP" : "/d/LWP") + std::to_string(k) + ".txt";
  // The limit of ten names is shared by all groups. 150 files of one reason give ten names and a
  // count of 140; when the first reason has used up all ten, the second gets only its count,
  // "файлов: 5", without "и еще".
  const struct Case {
    const char* what;
    std::vector<MoveFailure> failures;
    std::string text;  // UTF-8
  } cases[] = {
      {"one move",
       {{"/d/LWP2.txt", "/d/LWP1.txt", FileResult{EACCES}}},
       "/d/LWP2.txt в /d/LWP1.txt (нет прав на запись)"},
      {"two removals of one reason", many(2, EACCES, ""), "/d/LWP1.txt, /d/LWP2.txt (нет прав на запись)"},
      {"150 of one reason", many(150, EACCES, ""), ten + " и еще файлов: 140 (нет прав на запись)"},
      {"two reasons past the limit", join(many(10, EACCES, ""), many(5, ENOSPC, "")),
       ten + " (нет прав на запись); файлов: 5 (на диске нет места)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(U(ListedFailures(c.failures)), c.text);
  }
}

}  // namespace
}  // namespace furba::test
