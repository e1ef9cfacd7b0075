#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The word-list generator's own check (tools/make-wordlists.py --check).

Over small fixtures: every fault of a rule list or of the file format is
reported, and a good file passes. Over the committed data: data/Library.txt is
exactly what the source list and the committed rule lists build (skipped when
the source list is not at FURBA_WORD_SOURCE).
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "make-wordlists.py")
SOURCE = os.environ.get("FURBA_WORD_SOURCE", os.path.join(ROOT, "..", "shared", "data"))

NOUNS = """rank\tword\tscore\tcorpus_count
1\tГОД\t9\t1
2\tОРЁЛ\t8\t1
3\tОРЕЛ\t8\t1
4\tКИНА\t7\t1
5\tЯД\t7\t1
6\tАЗ\t6\t1
7\tЁЛКА\t6\t1
8\tСТРЕМЯ\t5\t1
9\tЭОЛИТ\t5\t1
"""
# The first 7 are the common set (--common-rank 7).
LISTS = {
    "forms.txt": "# forms\nКИНА\n",
    "two-letter.txt": "# two letters\nАЗ\n",
    "added.txt": "# brought back\nСТРЕМЯ\n",
}
GOOD = "Год\r\nЕлка\r\nОрел\r\nСтремя\r\nЯд\r\n"


def run(args):
    p = subprocess.run([sys.executable, TOOL] + args, capture_output=True, text=True)
    return p.returncode, p.stderr


class Fixture:
    def __init__(self, lists=LISTS):
        self.tmp = tempfile.TemporaryDirectory()
        d = self.tmp.name
        self.nouns = os.path.join(d, "nouns.tsv")
        self.refs = os.path.join(d, "refs.txt")
        self.lists = os.path.join(d, "lists")
        os.mkdir(self.lists)
        with open(self.nouns, "w", encoding="utf-8") as f:
            f.write(NOUNS)
        with open(self.refs, "w", encoding="utf-8") as f:
            f.write("ГОДОРЕЛ\n")
        for name, text in lists.items():
            with open(os.path.join(self.lists, name), "w", encoding="utf-8") as f:
                f.write(text)

    def base(self, outdir=None):
        files = [self.nouns, self.refs] + ([outdir] if outdir else [])
        return files + ["--lists", self.lists, "--common-rank", "7"]

    def check(self, library_bytes):
        path = os.path.join(self.tmp.name, "Library.txt")
        with open(path, "wb") as f:
            f.write(library_bytes)
        return run(self.base() + ["--check", path])


class GeneratorCheck(unittest.TestCase):
    def fixture(self, lists=LISTS):
        fx = Fixture(lists)
        self.addCleanup(fx.tmp.cleanup)
        return fx

    def test_builds_the_good_file_twice_and_it_passes(self):
        fx = self.fixture()
        out = os.path.join(fx.tmp.name, "out")
        os.mkdir(out)
        written = []
        for _ in range(2):
            rc, err = run(fx.base(out))
            self.assertEqual(rc, 0, err)
            with open(os.path.join(out, "Library.txt"), "rb") as f:
                written.append(f.read())
        # Орёл and Орел become one Орел; Ёлка is Елка; Кина and Аз are gone;
        # Стремя came back from below the cut.
        self.assertEqual(written[0], GOOD.encode("cp1251"))
        self.assertEqual(written[0], written[1])
        rc, err = fx.check(written[0])
        self.assertEqual(rc, 0, err)

    def test_faults_of_the_file_are_reported(self):
        cases = [
            ("lone LF line ends", GOOD.replace("\r\n", "\n").encode("cp1251"), "CR LF"),
            ("not in sort order", "Год\r\nОрел\r\nЕлка\r\nСтремя\r\nЯд\r\n".encode("cp1251"), "sort order"),
            ("a word twice", (GOOD + "Яд\r\n").encode("cp1251"), "stands twice"),
            ("spelled with Ё", GOOD.replace("Орел", "Орёл").encode("cp1251"), "without Ё"),
            ("not capitalised", GOOD.replace("Год", "год").encode("cp1251"), "capitalised"),
            ("UTF-8 reads as other letters", GOOD.encode("utf-8"), "is not one capitalised word"),
            ("a byte Windows-1251 lacks", GOOD.encode("cp1251") + b"\x98\r\n", "not Windows-1251"),
            ("a word not in the source", GOOD.replace("Год", "Гад").encode("cp1251"), "not a word of the source"),
            ("a removed word ships", ("Аз\r\n" + GOOD).encode("cp1251"), "two-letter.txt: АЗ still ships"),
            ("an added word is missing", GOOD.replace("Стремя\r\n", "").encode("cp1251"), "added.txt: СТРЕМЯ does not ship"),
        ]
        fx = self.fixture()
        for name, data, message in cases:
            with self.subTest(name):
                rc, err = fx.check(data)
                self.assertEqual(rc, 1, err)
                self.assertIn(message, err)

    def test_faults_of_the_lists_are_reported(self):
        cases = [
            ("a typo", {"forms.txt": "КИНАА\n"}, "forms.txt: КИНАА is not a word of the source list"),
            ("in two lists", {"forms.txt": "КИНА\n", "junk.txt": "КИНА\n"}, "also in"),
            ("below the cut", {"obscure.txt": "ЭОЛИТ\n"}, "below the cut"),
            ("added but within the cut", {"added.txt": "ГОД\n"}, "within the cut"),
        ]
        for name, lists, message in cases:
            with self.subTest(name):
                fx = self.fixture(lists)
                rc, err = fx.check(GOOD.encode("cp1251"))
                self.assertEqual(rc, 1, err)
                self.assertIn(message, err)
                # Nothing is written from lists with faults.
                out = os.path.join(fx.tmp.name, "out")
                os.mkdir(out)
                rc, err = run(fx.base(out))
                self.assertEqual(rc, 1, err)
                self.assertFalse(os.path.exists(os.path.join(out, "Library.txt")))

    def test_missing_lists_the_composable_words_the_dictionary_lacks(self):
        fx = self.fixture()
        p = subprocess.run(
            [sys.executable, TOOL] + fx.base() + ["--missing", "--ref", "КИНАЭОЛИТДЯ", "ГОДОРЕЛ"],
            capture_output=True, text=True,
        )
        self.assertEqual(p.returncode, 0, p.stderr)
        lines = [l.split() for l in p.stdout.splitlines()]
        # Кина was removed by a list and Эолит is below the cut; Яд ships and
        # Год cannot be composed (no Г), so neither is listed.
        self.assertEqual(lines[0][:2], ["КИНАЭОЛИТДЯ:", "2"])
        self.assertEqual(lines[1], ["4", "КИНА", "forms.txt"])
        self.assertEqual(lines[2], ["9", "ЭОЛИТ", "below", "the", "cut"])
        # Орёл is Орел once Ё is written as Е, and Орел ships: nothing lacks.
        self.assertEqual(lines[3][:2], ["ГОДОРЕЛ:", "0"])
        self.assertEqual(len(lines), 4)

    @unittest.skipUnless(os.path.exists(os.path.join(SOURCE, "nouns-ranked.tsv")), "no source list at " + SOURCE)
    def test_the_shipped_dictionary_is_what_the_source_and_the_lists_build(self):
        rc, err = run(
            [
                os.path.join(SOURCE, "nouns-ranked.tsv"),
                os.path.join(SOURCE, "reference-words.txt"),
                "--check",
                os.path.join(ROOT, "data", "Library.txt"),
            ]
        )
        self.assertEqual(rc, 0, err)
        self.assertIn(" 0 problems", err)


if __name__ == "__main__":
    unittest.main()
