#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the default word files of the game from a ranked noun list.

    tools/make-wordlists.py NOUNS.tsv REFERENCE.txt OUTDIR [--common-rank N]

NOUNS.tsv is UTF-8, tab-separated with a header: rank, word, score, ... ;
REFERENCE.txt holds one long word a line. Writes OUTDIR/Library.txt (the
words of rank 1..N in capitalised form, "Пароход", in the game's sort order)
and OUTDIR/ListWord.txt (the reference words in upper case, in file order),
both Windows-1251 with CR LF after every line.
"""
import argparse
import csv
import sys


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


def write_list(path, words):
    with open(path, "wb") as out:
        for w in words:
            out.write(w + b"\r\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("nouns")
    ap.add_argument("reference")
    ap.add_argument("outdir")
    ap.add_argument("--common-rank", type=int, default=28471)
    args = ap.parse_args()

    words = []
    with open(args.nouns, encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            if int(row["rank"]) <= args.common_rank:
                words.append(capitalised(row["word"].strip()).encode("cp1251"))
    words.sort(key=sort_key)  # stable, like the game's own sort
    write_list(f"{args.outdir}/Library.txt", words)

    with open(args.reference, encoding="utf-8") as f:
        refs = [line.strip().upper().encode("cp1251") for line in f if line.strip()]
    write_list(f"{args.outdir}/ListWord.txt", refs)
    print(f"Library.txt: {len(words)} words; ListWord.txt: {len(refs)} words", file=sys.stderr)


if __name__ == "__main__":
    main()
