// SPDX-License-Identifier: GPL-3.0-or-later
// A newer version's shipped words reach the player's own folder, and the
// words its dictionary dropped leave it.
#include "store/shipped.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "app/form1.h"
#include "store/files.h"
#include "store/reasons.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba {
namespace {

std::string Named(const std::string& path, const std::string& why) { return PathToCp1251(path) + " (" + why + ")"; }

std::string Count(int n) { return std::to_string(n); }

// What the start after an upgrade did, for its box; empty when it did nothing
// the player would see.
std::string GrownText(const ShippedMerge& words, const ShippedMerge& dictionary) {
  using Outcome = ShippedMerge::Outcome;
  const bool wordsDone = words.outcome == Outcome::Done, dictionaryDone = dictionary.outcome == Outcome::Done;
  const bool changed = (wordsDone && (words.added > 0 || words.seeded)) ||
                       (dictionaryDone && (dictionary.added > 0 || dictionary.removed > 0 || dictionary.seeded ||
                                           dictionary.programRemoved > 0));
  if (!changed) return {};
  std::string text = W("Фурба подросла !");
  // Only the lists that are up to date now: one that waits is told in its own
  // box, one whose save failed in the save's.
  const auto upToDate = [](const ShippedMerge& m) {
    return (m.outcome == Outcome::Done || m.outcome == Outcome::Nothing) && !m.seeded;
  };
  std::vector<std::string> counts;
  if (upToDate(words)) counts.push_back(W("Слов-Эталонов: ") + Count(words.added));
  if (upToDate(dictionary)) {
    counts.push_back(W("слов в Словаре Программы: ") + Count(dictionary.added - dictionary.renewed));
  }
  for (size_t i = 0; i < counts.size(); ++i) {
    text += (i == 0 ? std::string(W(" Новых ")) : std::string(W(", новых "))) + counts[i];
  }
  if (!counts.empty()) text += ".";
  if (wordsDone && words.seeded) {
    text += W(" Списка Слов-Эталонов в твоей папке не было: он заведен заново из поставки.");
  }
  if (dictionaryDone && dictionary.seeded) {
    text += W(" Словаря Программы в твоей папке не было: он заведен заново из поставки.");
  }
  const bool removed = dictionaryDone && (dictionary.removed > 0 || dictionary.programRemoved > 0);
  if (dictionaryDone && dictionary.removed > dictionary.respelled) {
    text += W(" Из Словаря Программы ушло слов: ") + Count(dictionary.removed - dictionary.respelled) +
            W(" - это формы других слов, прилагательные, имена, сленг и редкие слова, которые игрок оспорил бы.");
  }
  if (dictionaryDone && dictionary.respelled > 0) {
    text += W(" В ") + Count(dictionary.respelled) +
            W(" словах Словаря Программы Ё теперь пишется как Е (было Ёлка - стало Елка).");
  }
  if (dictionaryDone && dictionary.programRemoved > 0) {
    text += W(" Ушедшие слова ушли и из списков Программы для Слов-Эталонов: там их было ") +
            Count(dictionary.programRemoved) + W(" (те, что ты сам находил в Игре, остались).");
  }
  text += removed ? std::string(W(" Слова, что ты добавил сам, никто НЕ тронул: что ты удалил, то не вернулось, "
                                  "что добавил - осталось."))
                  : std::string(W(" Твои слова никто НЕ тронул: что ты удалил, то не вернулось, что добавил - "
                                  "осталось."));
  return text;
}

// Why the lists wait: the copies or digests the game does not trust, and
// what to do.
std::string DistrustText(const std::vector<std::string>& refusals, bool wordsWait, bool dictionaryWaits,
                         const std::string& programDir) {
  std::string list;
  for (const std::string& r : refusals) list += (list.empty() ? "" : "; ") + r;
  const std::string waiting = wordsWait && dictionaryWaits ? std::string(W("Список Слов-Эталонов и Словарь Программы"))
                              : wordsWait ? std::string(W("Список Слов-Эталонов"))
                                          : std::string(W("Словарь Программы"));
  return W("Фурба подросла, но Программа не верит ") +
         (refusals.size() == 1 ? std::string(W("файлу ")) : std::string(W("файлам "))) + list +
         W(". По ним она узнает, что в новой поставке пришло и что ушло, поэтому ") + waiting +
         W(" пока остается как был: ничего не добавлено и не убрано. Верни на место нетронутую копию - и "
           "следующий запуск все сделает; а если ее нет, скопируй туда одноименный список из папки программы ") +
         PathToCp1251(programDir) + W(" (тогда новых слов этой поставки не будет, но и ждать будет нечего).");
}

}  // namespace

void TForm1::AddShippedWords() {
  using Outcome = ShippedMerge::Outcome;
  if (!store_.folder().own || !store_.folder().SavesAllowed()) return;
  const ShippedDigests build = BuildDigests(ProgramDir);
  // The digests the folder keeps, as trusted as the copies themselves.
  const std::string keptPath = PathOf(kShippedDigestsName);
  std::vector<std::string> refusals;
  std::optional<ShippedDigests> kept;
  if (std::string why = ShippedCopyRefusal(keptPath); !why.empty()) {
    refusals.push_back(Named(keptPath, why));
  } else {
    std::string bytes;
    if (const FileResult r = store_.Read(keptPath, bytes); r) {
      kept = ParseShippedDigests(bytes);
    } else if (r.error != ENOENT) {
      refusals.push_back(Named(keptPath, ReadReasonAt(keptPath, r.error)));
    }
  }
  ShippedMerge words, dictionary;
  if (refusals.empty()) {
    const ShippedDigests* keptDigests = kept ? &*kept : nullptr;
    words = AddShippedWordsTo(kReferenceListName, false, build, keptDigests);
    dictionary = AddShippedWordsTo(kDictionaryName, true, build, keptDigests);
  }
  const bool wordsWait = !refusals.empty() || words.outcome == Outcome::Waits;
  const bool dictionaryWaits = !refusals.empty() || dictionary.outcome == Outcome::Waits;
  for (const ShippedMerge* m : {&words, &dictionary}) {
    if (m->outcome == Outcome::Waits) refusals.push_back(m->refusal);
  }
  if (!refusals.empty()) {
    if (!ReportError(DistrustText(refusals, wordsWait, dictionaryWaits, ProgramDir))) return;
  }
  // The folder keeps the digests of the lists its copies now are.
  if (words.outcome == Outcome::Done || dictionary.outcome == Outcome::Done) {
    ShippedDigests next = kept.value_or(ShippedDigests{});
    for (const auto& [name, m] : {std::pair{kReferenceListName, &words}, std::pair{kDictionaryName, &dictionary}}) {
      if (m->outcome == Outcome::Done) next[name] = m->digest;
    }
    if (!kept || next != *kept) {
      WordList lines = ShippedDigestLines(next);
      saves.SaveList(lines, keptPath);
    }
  }
  if (const std::string text = GrownText(words, dictionary); !text.empty()) Last(Tell(BoxKind::Information, text));
}

ShippedMerge TForm1::AddShippedWordsTo(std::string_view name, bool sorted, const ShippedDigests& build,
                                       const ShippedDigests* kept) {
  using Outcome = ShippedMerge::Outcome;
  ShippedMerge m;
  const std::vector<std::string> shipped = ShippedNames(ProgramDir);
  if (std::find(shipped.begin(), shipped.end(), name) == shipped.end()) return m;
  const std::string key(name);
  const auto waits = [&m](const std::string& path, const std::string& why) {
    m.outcome = Outcome::Waits;
    m.refusal = Named(path, why);
    return m;
  };
  const auto failed = [&m] {
    m.outcome = Outcome::Failed;
    return m;
  };

  // The list this build ships, as the build's list of shipped files has it.
  const std::string shippedPath = ProgramDir + key;
  std::string shippedBytes;
  if (const FileResult r = ReadFileBytes(shippedPath, shippedBytes, store_.ops()); !r) {
    if (r.error == ENOENT && KindReason(shippedPath).empty()) return m;
    return waits(shippedPath, ReadReasonAt(shippedPath, r.error));
  }
  m.digest = Sha256Hex(shippedBytes);
  if (const auto it = build.find(key); it != build.end() && it->second != m.digest) {
    return waits(shippedPath, NotShippedReason());
  }

  // What the folder was seeded from: its copy, trusted only when its bytes
  // are a list the game shipped, or, in a folder 1.0 seeded, 1.0's list.
  const std::string copyPath = PathOf(SeededCopyName(name));
  if (std::string why = ShippedCopyRefusal(copyPath); !why.empty()) return waits(copyPath, why);
  const bool keptThere = kept != nullptr && kept->count(key) != 0;
  WordList before;
  std::string copyBytes;
  if (const FileResult r = store_.Read(copyPath, copyBytes); r) {
    const std::string digest = Sha256Hex(copyBytes);
    // Every start but the first after an upgrade: the copy is the shipped
    // list, and no list needs to be parsed.
    if (digest == m.digest) return m;
    if (digest != (keptThere ? std::string_view(kept->at(key)) : FirstReleaseDigest(name))) {
      return waits(copyPath, NotShippedReason());
    }
    ParseWordFile(std::move(copyBytes), before);
  } else if (r.error != ENOENT) {
    return waits(copyPath, ReadReasonAt(copyPath, r.error));
  } else if (keptThere) {
    // The folder had a copy: without it, what it was seeded from is unknown.
    return waits(copyPath, ReadReasonText(ENOENT));
  } else if (!LoadFirstReleaseList(ProgramDir, name, before, store_.ops())) {
    return failed();
  }
  WordList now;
  ParseWordFile(std::move(shippedBytes), now);

  // A list that cannot be read is told when the game reads it next.
  const std::string path = PathOf(key);
  WordList mine(sorted);
  if (!saves.LoadList(mine, path)) return failed();
  // Only the dictionary loses words: a reference word's number is its line,
  // and its files would go to the next word.
  const bool dictionary = name == kDictionaryName;
  const std::unordered_set<std::string> dropped = dictionary ? DroppedShippedWords(before, now)
                                                             : std::unordered_set<std::string>{};
  if (mine.source.read == ListSource::Read::Missing) {
    // A missing list is seeded from the shipped one, never filled by a merge:
    // a reference list of only the new words would give word 1's files to the
    // first of them.
    if (!saves.SaveList(now, path)) return failed();
    m.seeded = true;
  } else {
    const std::vector<std::string> removed = RemoveDroppedWords(mine, dropped);
    const std::vector<std::string> fresh = NewShippedWords(before, now, mine);
    mine.AddMany(fresh);
    m.added = static_cast<int>(fresh.size());
    m.removed = static_cast<int>(removed.size());
    if (!removed.empty()) {
      m.respelled = Respelled(removed, ComparisonForms(mine));
      std::unordered_set<std::string> respellings;
      for (const std::string& k : removed) {
        if (std::string e = SpeltWithE(k); e != k) respellings.insert(std::move(e));
      }
      m.renewed = static_cast<int>(std::count_if(
          fresh.begin(), fresh.end(), [&](const std::string& w) { return respellings.count(ComparisonForm(w)) != 0; }));
    }
    if ((m.added > 0 || m.removed > 0) && !saves.SaveList(mine, path)) return failed();
  }
  if (!RemoveDroppedFromProgramLists(dropped, m.programRemoved)) return failed();
  // The copy follows the shipped list, through the same save as every list,
  // so the next start finds nothing new.
  if (!saves.SaveList(now, copyPath)) return failed();
  m.outcome = Outcome::Done;
  return m;
}

bool TForm1::RemoveDroppedFromProgramLists(const std::unordered_set<std::string>& dropped, int& removed) {
  if (dropped.empty()) return true;
  for (const int n : ProgramListNumbers(DataDir)) {
    const std::string path = PathOf(ProgramListName(n));
    WordList program(true), player(true);
    // A list that cannot be read is told when the game reads it next; one
    // whose player's list cannot be read stays as it is, since the player's
    // words are not known.
    if (!saves.LoadList(program, path) || program.source.read != ListSource::Read::Whole) continue;
    if (!saves.LoadList(player, PathOf(PlayerListName(n)))) continue;
    const std::vector<std::string> gone = RemoveDroppedWords(program, dropped, ComparisonForms(player));
    if (gone.empty()) continue;
    if (!saves.SaveList(program, path)) return false;
    removed += static_cast<int>(gone.size());
  }
  return true;
}

}  // namespace furba
