#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the default word files of the game from a ranked noun list.

    tools/make-wordlists.py NOUNS.tsv REFERENCE.txt OUTDIR
    tools/make-wordlists.py NOUNS.tsv REFERENCE.txt --check data/Library.txt
    tools/make-wordlists.py NOUNS.tsv REFERENCE.txt --report [--before OLD.txt]
    tools/make-wordlists.py NOUNS.tsv REFERENCE.txt --sample 50 --seed 7 [--ref WORD ...]
    tools/make-wordlists.py NOUNS.tsv REFERENCE.txt --shown 30 [--ref WORD ...]
    tools/make-wordlists.py NOUNS.tsv REFERENCE.txt --missing [--ref WORD ...]
    tools/make-wordlists.py NOUNS.tsv REFERENCE.txt --candidates DIR

NOUNS.tsv is UTF-8, tab-separated with a header: rank, word, score, ... ;
REFERENCE.txt holds one long word a line.

The dictionary is the words of rank 1..N (--common-rank), plus the words of
the list "added.txt" (everyday words ranked below the cut), minus the words of
every other list in tools/wordlists/ (each list is one cleaning rule: its
header says what it holds). Ё is then written as Е, since no reference word
holds Ё, and a word that thereby meets another is kept once.

Writes OUTDIR/Library.txt (capitalised, "Пароход", in the game's sort order)
and OUTDIR/ListWord.txt (the reference words in upper case, in file order),
both Windows-1251 with CR LF after every line. Two runs write the same bytes.

--check FILE builds the dictionary in memory and checks FILE against it and
against the file format; it also reports every list word that is not a word
of NOUNS.tsv (a typo in the list) or that the rule could not apply. Exit
status 1 when anything is wrong.

--report prints what every rule removes and each reference word's yield
(words the program can compose) before and after the cleaning; --before
takes the "before" dictionary from an older Library.txt instead of the plain
rank cut.

--sample N prints a seeded random sample of N words the program can find for
each reference word (all, or those given with --ref), for a reviewer;
--shown K prints the last K of them in sorted order: the ones a game reveals.

--missing prints, for each reference word (all, or those given with --ref),
every word of NOUNS.tsv the program could compose from it that the
dictionary lacks, with its rank and why it is not there (the list that removed
it, or "below the cut"): where to look for words a reference word is short of.

--candidates DIR uses Debian's hunspell-ru (/usr/share/hunspell/ru_RU.*) to
write lists of words to review by hand: words hunspell knows only as an
inflected form of another word, adjective stems, and words it does not know.
hunspell is a tool here, never a source of words.
"""
import argparse
import collections
import csv
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ADDED = "added.txt"


def upper_byte(b):
    if b >= 0xE0 or (0x61 <= b <= 0x7A):
        return b - 0x20
    if b == 0xB8:
        return 0xA8
    return b


def weight(b):
    """The game's collation weight of one Windows-1251 byte."""
    u = upper_byte(b)
    if u >= 0xC0:
        letter = u - 0xC0
        return 0x200 + letter * 2 + (2 if letter > 5 else 0)
    if u == 0xA8:  # Ё right after Е
        return 0x200 + 5 * 2 + 1
    return u


def sort_key(word_bytes):
    return [weight(b) for b in word_bytes]


def capitalised(word):
    return word[:1].upper() + word[1:].lower()


def plain_e(word):
    return word.replace("Ё", "Е").replace("ё", "е")


def write_list(path, words):
    with open(path, "wb") as out:
        for w in words:
            out.write(w + b"\r\n")


def read_source(path):
    """[(rank, WORD)] in file order, words in upper case as in the source."""
    rows = []
    with open(path, encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            rows.append((int(row["rank"]), row["word"].strip().upper()))
    return rows


def read_rule_lists(folder):
    """{file name: [WORD, ...]}: every *.txt of the folder; '#' starts a comment."""
    lists = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt"):
            continue
        words = []
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    words.append(line.upper())
        lists[name] = words
    return lists


class Build:
    """The dictionary built from the source and the rule lists, with every
    problem the lists have."""

    def __init__(self, source, lists, common_rank):
        self.problems = []
        self.removed = collections.OrderedDict()  # rule -> words it removed
        rank = {}
        for r, w in source:
            rank.setdefault(w, r)
        base = [w for r, w in source if r <= common_rank]
        kept = set(base)
        seen = {}
        for name, words in lists.items():
            for w in words:
                if w not in rank:
                    self.problems.append(f"{name}: {w} is not a word of the source list (a typo?)")
                elif w in seen and seen[w] != name:
                    self.problems.append(f"{name}: {w} is also in {seen[w]}")
                elif w in seen:
                    self.problems.append(f"{name}: {w} stands twice")
                seen.setdefault(w, name)
        added = [w for w in lists.get(ADDED, []) if w in rank]
        for w in added:
            if rank[w] <= common_rank:
                self.problems.append(f"{ADDED}: {w} is of rank {rank[w]}, within the cut already")
        self.added = [w for w in added if w not in kept]
        kept.update(self.added)
        for name, words in lists.items():
            if name == ADDED:
                continue
            gone = []
            for w in words:
                if w not in rank:
                    continue
                if w in kept:
                    kept.discard(w)
                    gone.append(w)
                elif seen.get(w) == name and w not in base and w not in added:
                    self.problems.append(f"{name}: {w} is below the cut (rank {rank[w]}): the rule removes nothing")
            self.removed[name] = gone
        self.source_words = set(rank)
        self.source_plain = {plain_e(w) for w in rank}
        self.rank = rank
        # Ё as Е; the first spelling in rank order wins (the same word either way).
        order = sorted(kept, key=lambda w: (rank[w], w))
        out = {}
        self.merged = []
        for w in order:
            p = plain_e(w)
            if p in out:
                self.merged.append((w, out[p]))
            else:
                out[p] = w
        self.yo_respelled = sum(1 for p, w in out.items() if p != w)
        words = [capitalised(p).encode("cp1251") for p in out]
        words.sort(key=sort_key)
        self.words = words

    def text(self):
        return b"".join(w + b"\r\n" for w in self.words)


def format_problems(data, source_plain):
    """The file format of the shipped dictionary, checked on its bytes."""
    problems = []
    if not data:
        return ["the file is empty"]
    if not data.endswith(b"\r\n"):
        problems.append("the last line has no CR LF")
    lines = data[:-2].split(b"\r\n") if data.endswith(b"\r\n") else data.split(b"\r\n")
    prev = None
    seen = set()
    letter = re.compile("^[А-Я][а-я]*$")
    for i, raw in enumerate(lines, 1):
        if b"\r" in raw or b"\n" in raw:
            problems.append(f"line {i}: a lone CR or LF")
            continue
        try:
            w = raw.decode("cp1251")
        except UnicodeDecodeError:
            problems.append(f"line {i}: not Windows-1251")
            continue
        if not letter.match(w):
            problems.append(f"line {i}: {w!r} is not one capitalised word of Russian letters without Ё")
        up = w.upper()
        if up in seen:
            problems.append(f"line {i}: {w} stands twice")
        seen.add(up)
        if up not in source_plain:
            problems.append(f"line {i}: {w} is not a word of the source list")
        key = sort_key(raw)
        if prev is not None and key <= prev:
            problems.append(f"line {i}: {w} is out of the game's sort order")
        prev = key
    return problems


def composable(word, ref_count):
    c = collections.Counter(word)
    return all(n <= ref_count[ch] for ch, n in c.items())


def program_words(words, ref):
    """The words of the dictionary the program can compose from ref, sorted."""
    rc = collections.Counter(ref)
    return [w for w in words if composable(w.upper(), rc)]


def decoded(words):
    return [w.decode("cp1251") for w in words]


def read_library(path):
    with open(path, "rb") as f:
        return [l for l in f.read().split(b"\r\n") if l]


def report(build, refs, before_words, lists):
    after = decoded(build.words)
    print("Rule                    removes")
    total = 0
    for name, gone in build.removed.items():
        print(f"  {name:<22}{len(gone):6}")
        total += len(gone)
    print(f"  {'(all rules)':<22}{total:6}")
    print(f"  {ADDED:<22}{-len(build.added):6}  (brought back from below the cut)")
    print(f"  Ё written as Е: {build.yo_respelled} words, {len(build.merged)} met another and were kept once")
    print(f"Library.txt: {len(before_words)} words before, {len(after)} after\n")
    print(f"{'Reference word':<20}{'before':>7}{'after':>7}")
    yb, ya = [], []
    for ref in refs:
        b = len(program_words(before_words, ref))
        a = len(program_words(after, ref))
        yb.append(b)
        ya.append(a)
        print(f"{ref:<20}{b:7}{a:7}")
    print(f"{'min / max':<20}{min(yb):4}/{max(yb)}{min(ya):4}/{max(ya)}")


def missing_words(build, source, lists, common_rank, ref):
    """[(rank, WORD, why)]: the source's words (Ё read as Е) the program
    could compose from ref that the dictionary lacks, in rank order; why is
    the list that removed the word, or "below the cut"."""
    shipped = {w.decode("cp1251").upper() for w in build.words}
    listed = {w: name for name, words in lists.items() if name != ADDED for w in words}
    rc = collections.Counter(ref)
    out, seen = [], set()
    for r, w in source:
        p = plain_e(w)
        if w in seen or p in shipped or not composable(p, rc):
            continue
        seen.add(w)
        out.append((r, w, listed.get(w, "below the cut" if r > common_rank else "?")))
    return out


def hunspell_candidates(build, source, common_rank, outdir):
    """Writes the review candidates (see the module's help)."""
    aff_path, dic_path = "/usr/share/hunspell/ru_RU.aff", "/usr/share/hunspell/ru_RU.dic"
    rules = collections.defaultdict(list)
    with open(aff_path, encoding="utf-8") as f:
        for line in f:
            p = line.split()
            if len(p) >= 5 and p[0] == "SFX":
                strip = "" if p[2] == "0" else p[2]
                add = "" if p[3] == "0" else p[3].split("/")[0]
                rules[p[1]].append((strip, add, re.compile("(" + p[4] + ")$")))
    forms = collections.defaultdict(set)
    stems = set()
    with open(dic_path, encoding="utf-8") as f:
        next(f)
        for line in f:
            stem, _, flags = line.strip().partition("/")
            stems.add(stem)
            forms[stem].add(stem)
            for fl in flags:
                for strip, add, cond in rules.get(fl, ()):
                    if stem.endswith(strip) and cond.search(stem):
                        forms[stem[: len(stem) - len(strip)] + add].add(stem)

    def adjective(s):
        return s[-2:] in ("ый", "ий", "ой") and s in forms.get(s[:-2] + "ого", forms.get(s[:-2] + "его", ()))

    out = {"form-only": [], "adjective": [], "unknown": []}
    for r, W in source:
        if r > common_rank:
            continue
        w = W.lower()
        spellings = [w, plain_e(w)] if "ё" in w else [w]
        if any(s in stems for s in spellings):
            if any(adjective(s) for s in spellings if s in stems):
                out["adjective"].append(W)
        elif any(s in forms for s in spellings):
            of = sorted(set().union(*(forms[s] for s in spellings if s in forms)))
            out["form-only"].append(f"{W}\t# a form of {', '.join(of)}")
        else:
            out["unknown"].append(W)
    os.makedirs(outdir, exist_ok=True)
    for name, words in out.items():
        with open(os.path.join(outdir, name + ".txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(words) + "\n")
        print(f"{name}: {len(words)} words", file=sys.stderr)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("nouns")
    ap.add_argument("reference")
    ap.add_argument("outdir", nargs="?")
    ap.add_argument("--common-rank", type=int, default=28471)
    ap.add_argument("--lists", default=os.path.join(HERE, "wordlists"), help="folder of the rule lists")
    ap.add_argument("--check", metavar="LIBRARY")
    ap.add_argument("--report", action="store_true")
    ap.add_argument("--before", metavar="LIBRARY")
    ap.add_argument("--sample", type=int, metavar="N")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--shown", type=int, metavar="K")
    ap.add_argument("--ref", nargs="+", metavar="WORD")
    ap.add_argument("--missing", action="store_true")
    ap.add_argument("--candidates", metavar="DIR")
    args = ap.parse_args()

    source = read_source(args.nouns)
    lists = read_rule_lists(args.lists)
    build = Build(source, lists, args.common_rank)
    with open(args.reference, encoding="utf-8") as f:
        refs = [line.strip().upper() for line in f if line.strip()]
    chosen = [r.upper() for r in args.ref] if args.ref else refs

    if args.check:
        with open(args.check, "rb") as f:
            data = f.read()
        problems = list(build.problems) + format_problems(data, build.source_plain)
        shipped = {w.decode("cp1251", "replace").upper() for w in data.split(b"\r\n") if w}
        for name, words in lists.items():
            for w in words:
                if name == ADDED and plain_e(w) not in shipped:
                    problems.append(f"{name}: {w} does not ship")
                elif name != ADDED and plain_e(w) in shipped:
                    problems.append(f"{name}: {w} still ships")
        if data != build.text():
            have = set(data.split(b"\r\n"))
            want = set(build.words)
            extra = sorted(have - want - {b""}, key=sort_key)[:20]
            missing = sorted(want - have, key=sort_key)[:20]
            problems.append(
                f"{args.check} is not what the source and the lists build: "
                f"extra {[w.decode('cp1251', 'replace') for w in extra]}, missing {[w.decode('cp1251') for w in missing]}"
            )
        for p in problems:
            print(p, file=sys.stderr)
        print(f"{args.check}: {len(build.words)} words, {len(problems)} problems", file=sys.stderr)
        return 1 if problems else 0

    if args.candidates:
        hunspell_candidates(build, source, args.common_rank, args.candidates)
        return 0

    if args.missing:
        for ref in chosen:
            found = missing_words(build, source, lists, args.common_rank, ref)
            print(f"{ref}: {len(found)} source words the program could compose are not in the dictionary")
            for r, w, why in found:
                print(f"  {r:6}  {w:<20}{why}")
        return 0

    if args.report:
        if args.before:
            before = decoded(read_library(args.before))
        else:
            before = [capitalised(w) for r, w in source if r <= args.common_rank]
        report(build, refs, before, lists)
        return 0

    if args.sample or args.shown:
        words = decoded(build.words)
        for ref in chosen:
            found = program_words(words, ref)
            if args.shown:
                print(f"{ref} ({len(found)} words), the last {args.shown}: " + " ".join(found[-args.shown :]))
            if args.sample:
                rnd = random.Random(f"{args.seed}:{ref}")
                pick = sorted(rnd.sample(range(len(found)), min(args.sample, len(found))))
                print(f"{ref} ({len(found)} words), {len(pick)} at random, seed {args.seed}:")
                print(" ".join(found[i] for i in pick))
        return 0

    if not args.outdir:
        ap.error("OUTDIR is needed to write the files")
    for p in build.problems:
        print(p, file=sys.stderr)
    if build.problems:
        print("the lists have problems: nothing written", file=sys.stderr)
        return 1
    write_list(f"{args.outdir}/Library.txt", build.words)
    write_list(f"{args.outdir}/ListWord.txt", [r.encode("cp1251") for r in refs])
    print(f"Library.txt: {len(build.words)} words; ListWord.txt: {len(refs)} words", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
