#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the game's six background pieces into data/ as Standard MIDI Files.

    python3 tools/gen-music.py [output-folder]

Each piece is our own arrangement of a public-domain work, written out below
as note tables; the accompaniments are generated from chord tables. Format 1,
General MIDI, 480 ticks a quarter note. The output is the same on every run.

Note tables, one token per note:
    C5:4        C in octave 5 (middle C is C4) lasting 4 units, a unit being a
                sixteenth note; "2/3" is a sixteenth triplet, "1/2" a 32nd.
                The length may be left out: the previous one repeats.
    C4+E4+G4:8  a chord          r:4   a rest         |   a bar line (checked)
    C5:4.       staccato         C5:4_ held to full length
    C5:4>       accented         C5:4~ tied to the next note of the same pitch
Chord tables name one chord a slot, e.g. "Dm A7/C# | G ." ("." keeps the chord).
"""

import itertools
import os
import re
import struct
import sys
from fractions import Fraction

PPQ = 480
UNIT = PPQ // 4  # ticks in a sixteenth

# ---------------------------------------------------------------- pitches and chords

STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """'C4' -> 60, 'F#5' -> 78, 'Bb3' -> 58, 'B#4' -> 72."""
    m = re.fullmatch(r"([A-G])(#{1,2}|b{1,2})?(-?\d)", name)
    if not m:
        raise ValueError(f"bad pitch {name!r}")
    letter, acc, octave = m.groups()
    acc = acc or ""
    n = 12 * (int(octave) + 1) + STEPS[letter] + acc.count("#") - acc.count("b")
    if not 0 <= n <= 127:
        raise ValueError(f"pitch {name!r} out of range")
    return n


QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
    "maj7": (0, 4, 7, 11), "dim": (0, 3, 6), "dim7": (0, 3, 6, 9),
    "aug": (0, 4, 8), "sus4": (0, 5, 7), "6": (0, 4, 7, 9),
}


def pitch_class(name):
    return (STEPS[name[0]] + name.count("#") - name.count("b")) % 12


class Chord:
    def __init__(self, symbol):
        m = re.fullmatch(r"([A-G][#b]?)(maj7|m7|dim7|dim|aug|sus4|m|7|6)?(?:/([A-G][#b]?))?", symbol)
        if not m:
            raise ValueError(f"bad chord {symbol!r}")
        root, quality, bass = m.groups()
        self.symbol = symbol
        self.root = pitch_class(root)
        self.intervals = QUALITIES[quality or ""]
        self.pcs = [(self.root + i) % 12 for i in self.intervals]
        self.bass = pitch_class(bass) if bass else self.root
        self.fifth = (self.root + 7) % 12 if 7 in self.intervals else None


def parse_chords(text, slot, bar):
    """'Dm A7 | G .' -> [(Chord, length)], the bar lines checked against `bar`."""
    out = []
    for number, segment in enumerate(text.split("|"), 1):
        symbols = segment.split()
        if symbols and len(symbols) * slot != bar:
            raise ValueError(f"chord bar {number} of {text!r} has {len(symbols)} slots")
        for s in symbols:
            if s == ".":
                prev, length = out[-1]
                out[-1] = (prev, length + slot)
            else:
                out.append((Chord(s), slot))
    return out


def low_note(pc, lowest):
    """The pitch of class `pc` in the octave starting at `lowest`."""
    return lowest + (pc - lowest) % 12


def voicing(chord, count, lo, hi, previous):
    """`count` chord tones between lo and hi, as close as possible to `previous`."""
    candidates = [p for p in range(lo, hi + 1) if p % 12 in chord.pcs]
    while len(candidates) < count:  # a narrow range: reach up until the chord fits
        hi += 1
        candidates = [p for p in range(lo, hi + 1) if p % 12 in chord.pcs]
    best, best_cost = None, None
    for combo in itertools.combinations(candidates, count):
        present = {p % 12 for p in combo}
        cost = 0.0
        for pc in chord.pcs:
            if pc not in present:
                cost += 2 if pc == chord.fifth else 6
        if previous:
            cost += sum(abs(a - b) for a, b in zip(combo, previous)) * 0.5
        else:
            centre = (lo + hi) / 2
            cost += sum(abs(p - centre) for p in combo) * 0.2
        cost += 0.3 * max(0, (combo[-1] - combo[0]) - 12)  # keep it compact
        if best_cost is None or cost < best_cost:
            best, best_cost = combo, cost
    return list(best)


# ---------------------------------------------------------------- parts

class Part:
    """One instrument on its own track and channel."""

    def __init__(self, name, program, volume=100, pan=64, gate=0.92, reverb=50):
        self.name, self.program = name, program
        self.volume, self.pan, self.gate, self.reverb = volume, pan, gate, reverb
        self.notes = []  # (start tick, length in ticks, pitch, velocity)
        self.pos = Fraction(0)  # in units
        self.velocity = 80
        self.tie_open = {}  # pitch -> index of the note a "~" holds open

    # -- low level
    def note(self, pitches, length, velocity=None, gate=None, accent=0, tie=False):
        vel = max(1, min(127, (velocity or self.velocity) + accent))
        start = self.pos * UNIT
        ticks = length * UNIT
        if start.denominator != 1 or ticks.denominator != 1:
            raise ValueError(f"{self.name}: length {length} does not fall on a tick")
        still_open = {}
        for p in pitches:
            if p in self.tie_open:
                i = self.tie_open[p]
                s, _, pp, v = self.notes[i]
                self.notes[i] = (s, int(start + ticks) - s, pp, v)
                if tie:
                    still_open[p] = i
                continue
            g = gate if gate is not None else self.gate
            sounding = max(1, int(ticks * g))
            self.notes.append((int(start), sounding if not tie else int(ticks), p, vel))
            if tie:
                still_open[p] = len(self.notes) - 1
        self.tie_open = still_open
        self.pos += length

    def rest(self, length):
        self.tie_open = {}
        self.pos += Fraction(length)

    def accent_at(self, bar, beat):
        """A light metric accent: bar starts strongest, then beats."""
        pos_in_bar = self.pos % bar
        if pos_in_bar == 0:
            return 8
        if pos_in_bar % beat == 0:
            return 3
        return 0

    # -- note tables
    def play(self, text, bar=16, beat=4, transpose=0, velocity=None):
        if velocity is not None:
            self.velocity = velocity
        length = Fraction(4)
        bar_start = self.pos
        for token in text.replace("|", " | ").split():
            if token == "|":
                if self.pos - bar_start != bar:
                    raise ValueError(f"{self.name}: bar of {self.pos - bar_start} units, "
                                     f"want {bar}, before {text[:60]!r}...")
                bar_start = self.pos
                continue
            m = re.fullmatch(r"([^:._>~]+)(?::(\d+(?:/\d+)?))?([._>~]*)", token)
            if not m:
                raise ValueError(f"{self.name}: bad token {token!r}")
            what, dur, marks = m.groups()
            if dur:
                length = Fraction(dur)
            if what == "r":
                self.rest(length)
                continue
            pitches = [pitch(p) + transpose for p in what.split("+")]
            gate = 0.5 if "." in marks else (1.0 if "_" in marks else None)
            accent = self.accent_at(bar, beat) + (14 if ">" in marks else 0)
            self.note(pitches, length, gate=gate, accent=accent, tie="~" in marks)
        if self.pos - bar_start not in (0, bar):
            raise ValueError(f"{self.name}: last bar of {self.pos - bar_start} units in {text[:60]!r}...")


# ---------------------------------------------------------------- accompaniment patterns

def bass_line(part, chords, lowest, pattern="held", velocity=None, step=2, octave=False):
    """A bass from a chord table, its notes in the octave from `lowest`:
    "held" one note a chord, "repeat" the bass note every `step` units,
    "octaves" alternating upper and lower octave every `step` units."""
    if velocity is not None:
        part.velocity = velocity
    for chord, length in chords:
        b = low_note(chord.bass, lowest)
        extra = [b - 12] if octave else []
        if pattern == "held":
            part.note([b] + extra, length)
            continue
        t = Fraction(0)
        k = 0
        while t < length:
            d = min(Fraction(step), length - t)
            if pattern == "repeat":
                p = [b] + extra
            else:  # octaves
                p = [b + 12] if k % 2 == 0 else [b]
            part.note(p, d, accent=3 if k == 0 else 0)
            t += d
            k += 1


def block_chords(part, chords, count, lo, hi, step=None, velocity=None, gate=None, hold=False):
    """Chords in the middle register, one per slot or one every `step` units.
    With `hold`, a tone that stays in the next chord keeps sounding."""
    if velocity is not None:
        part.velocity = velocity
    previous = None
    for chord, length in chords:
        v = voicing(chord, count, lo, hi, previous)
        previous = v
        if hold:
            part.tie_open = {p: i for p, i in part.tie_open.items() if p in v}
            part.note(v, length, tie=True)
            continue
        t = Fraction(0)
        d = Fraction(step) if step else Fraction(length)
        while t < length:
            part.note(v, min(d, length - t), gate=gate)
            t += d
    part.tie_open = {}


def oom_pah(bass, upper, chords, lowest, lo, hi, count=3, step=2, velocity=(84, 62), gate=0.6,
            octave=False):
    """March and stride accompaniment: every `step` units the bass and a chord
    take turns; a chord that gets two bass strokes has its fifth on the second."""
    previous = None
    k = 0
    for chord, length in chords:
        v = voicing(chord, count, lo, hi, previous)
        previous = v
        t = Fraction(0)
        strokes = 0
        while t < length:
            d = min(Fraction(step), length - t)
            if k % 2 == 0:
                f = (chord.root + 7) % 12
                pc = f if strokes % 2 == 1 and f in chord.pcs and f != chord.bass else chord.bass
                b = low_note(pc, lowest)
                bass.note([b, b + 12] if octave else [b], d, velocity=velocity[0],
                          accent=4 if strokes == 0 else 0)
                upper.rest(d)
                strokes += 1
            else:
                bass.rest(d)
                upper.note(v, d, velocity=velocity[1], gate=gate)
            t += d
            k += 1


def arpeggio(part, chords, count, lo, hi, step, shape=None, velocity=None):
    """Broken chords: the voicing's tones in `shape` order, one every `step` units."""
    if velocity is not None:
        part.velocity = velocity
    previous = None
    for chord, length in chords:
        v = voicing(chord, count, lo, hi, previous)
        previous = v
        order = shape or list(range(count)) + list(range(count - 2, 0, -1))
        t = Fraction(0)
        k = 0
        while t < length:
            d = min(Fraction(step), length - t)
            part.note([v[order[k % len(order)]]], d, gate=1.0)
            t += d
            k += 1


def tremolo(part, chords, count, lo, hi, step=Fraction(1, 2), velocity=None):
    """Measured tremolo: the chord repeated every `step` units."""
    if velocity is not None:
        part.velocity = velocity
    previous = None
    for chord, length in chords:
        v = voicing(chord, count, lo, hi, previous)
        previous = v
        t = Fraction(0)
        while t < length:
            part.note(v, min(step, length - t), gate=0.8)
            t += step


def diatonic(text, steps, scale):
    """Moves every note of a table `steps` degrees along `scale` (pitch
    classes of a major or minor scale); notes outside it move by the same
    number of semitones as the nearest scale note below them."""
    def move(p):
        pc = p % 12
        below = max((s for s in scale if s <= pc), default=None)
        if below is None:
            below = max(scale) - 12
        idx = sorted(scale).index(below % 12)
        octave, i = divmod(idx + steps, len(scale))
        target = sorted(scale)[i] + 12 * octave
        return p + (target - below % 12)

    out = []
    for token in text.split():
        m = re.fullmatch(r"([^:|._>~]+)((?::\d+(?:/\d+)?)?[._>~]*)", token)
        if not m or m.group(1) == "r":
            out.append(token)
            continue
        names = []
        for name in m.group(1).split("+"):
            names.append(name_of(move(pitch(name))))
        out.append("+".join(names) + m.group(2))
    return " ".join(out)


NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def name_of(p):
    return f"{NAMES[p % 12]}{p // 12 - 1}"


def scale_of(tonic, minor=False):
    steps = (0, 2, 3, 5, 7, 8, 11) if minor else (0, 2, 4, 5, 7, 9, 11)
    return [(pitch_class(tonic) + s) % 12 for s in steps]


def trill(main, upper, length, step=Fraction(1, 2)):
    """A written-out trill: `length` units of alternating 32nds."""
    n = int(Fraction(length) / step)
    notes = [main if i % 2 == 0 else upper for i in range(n)]
    return " ".join(f"{p}:{step}" if i == 0 else p for i, p in enumerate(notes))


def run(names, step=Fraction(1, 2)):
    return " ".join(f"{p}:{step}" if i == 0 else p for i, p in enumerate(names.split()))


# ---------------------------------------------------------------- pieces

class Piece:
    def __init__(self, filename, title, parts):
        self.filename, self.title = filename, title
        self.parts = parts
        self.tempos = []  # (unit position, beats a minute)
        self.meters = []  # (unit position, numerator, denominator)

    @property
    def pos(self):
        return self.parts[0].pos

    def sync(self, where):
        positions = {p.name: p.pos for p in self.parts}
        if len(set(positions.values())) != 1:
            raise ValueError(f"{self.filename}: parts out of step {where}: {positions}")

    def tempo(self, bpm, at=None):
        """A tempo change at unit position `at`, by default where the parts stand."""
        self.tempos.append((self.pos if at is None else Fraction(at), bpm))

    def meter(self, num, den):
        self.meters.append((self.pos, num, den))

    def rest_all(self, length, only=None):
        for p in self.parts:
            if only is None or p in only:
                p.rest(length)

    def end_tick(self):
        """Where every track ends: half a beat after the last note lets it ring."""
        return max(s + d for p in self.parts for s, d, _, _ in p.notes) + PPQ // 2

    def seconds(self):
        return seconds_at(self.end_tick(), [(int(pos * UNIT), bpm) for pos, bpm in self.tempos])


def seconds_at(tick, tempos):
    total, last_tick, bpm = 0.0, 0, 120.0
    for t, b in sorted(tempos, key=lambda e: e[0]):
        if t >= tick:
            break
        total += (t - last_tick) / PPQ * 60 / bpm
        last_tick, bpm = t, b
    return total + (tick - last_tick) / PPQ * 60 / bpm


# ---- 1. Canon over a ground bass (after Johann Pachelbel, Canon in D)
# Three violins play the same chain of two-bar variations, each entering one
# cycle of the ground after the other; cello, double bass and harpsichord
# repeat the eight-note ground throughout.

CANON_GROUND = "D A Bm F#m | G D G A"

CANON_VARIATIONS = [
    "F#5:4 E5 D5 C#5 | B4 A4 B4 C#5",
    "D5:4 C#5 B4 A4 | G4 F#4 G4 E4",
    "D4:2 F#4 A4 G4 F#4 D4 F#4 E4 | D4 B3 D4 A4 G4 B4 A4 G4",
    "A4:2 F#4 E4 A4 F#4 B4 A4 C#5 | B4 D5 A5 F#5 G5 D5 E5 C#5",
    "D5:1 C#5 D5 D4 C#4 A4 E4 F#4 D4 D5 C#5 B4 C#5 F#5 A5 B5 |"
    " G5 F#5 E5 G5 F#5 E5 D5 C#5 B4 A4 G4 F#4 E4 G4 F#4 E4",
    "D4:1 E4 F#4 G4 A4 E4 A4 G4 F#4 B4 A4 G4 A4 G4 F#4 E4 |"
    " D4 B3 B4 C#5 D5 C#5 B4 A4 G4 F#4 E4 B4 A4 B4 A4 G4",
    "F#5:2. F#4. E5. E4. D5. D4. C#5. C#4. | B4. B3. A4. A3. B4. B3. C#5. C#4.",
    "D5:3 A4:1 C#5:3 E5:1 D5:3 F#5:1 C#5:3 A4:1 | B4:3 D5:1 A4:3 F#4:1 G4:3 B4:1 A4:3 C#5:1",
    "A5:1 F#5 D5 F#5 A5 E5 C#5 E5 B5 F#5 D5 F#5 A5 F#5 C#5 F#5 |"
    " B5 G5 D5 G5 A5 F#5 D5 F#5 B5 G5 D5 G5 C#6 A5 E5 A5",
    "A5:4 A5:2 G5:2 F#5:4 F#5:2 E5:2 | D5:4 D5:2 E5:2 D5:2 B4:2 C#5:2 E5:2",
    "F#5:1 E5 D5 E5 C#5 B4 C#5 A4 B4 C#5 D5 B4 C#5 D5 E5 C#5 |"
    " D5 C#5 B4 D5 A4 B4 C#5 D5 B4 D5 G5 D5 E5 C#5 A4 C#5",
    "D5:2. D5. C#5. C#5. B4. B4. A4. A4. | G4. G4. F#4. F#4. G4. G4. E4. E4.",
    "D5:2 F#5 A5 G5 F#5 D5 F#5 E5 | D5 B4 D5 A5 G5 B5 A5 G5",
    "F#5:1 G5 A5 F#5 E5 F#5 G5 E5 D5 E5 F#5 D5 C#5 D5 E5 C#5 |"
    " B4 C#5 D5 B4 A4 B4 C#5 A4 B4 C#5 D5 B4 C#5 D5 E5 C#5",
    "D5:4 C#5 D5 C#5 | B4 D5 D5 C#5",
    "A4:8 F#4:8 | G4:4 A4 B4 C#5",
]


def canon():
    violins = [Part("Violin I", 40, 100, 34), Part("Violin II", 40, 96, 94),
               Part("Violin III", 40, 94, 64)]
    cello = Part("Violoncello", 42, 100, 72, gate=0.95)
    bass = Part("Contrabass", 43, 84, 60, gate=0.85)
    harpsichord = Part("Harpsichord", 6, 72, 50, gate=0.8)
    piece = Piece("canon.mid", "Canon over a ground bass (after Pachelbel)",
                  violins + [cello, bass, harpsichord])
    piece.tempo(58)
    cycles = 1 + len(CANON_VARIATIONS)
    for i, violin in enumerate(violins):
        violin.rest(32 * (1 + i))
        for k, text in enumerate(CANON_VARIATIONS[:len(CANON_VARIATIONS) - i]):
            # the line swells towards the middle of the piece and settles at the end
            arc = min(k, len(CANON_VARIATIONS) - 1 - k)
            violin.play(text, velocity=min(100, 64 + 5 * arc) - 4 * i)
    piece.tempo(54, at=32 * (cycles - 1))  # broadening into the last cycle
    for c in range(cycles):
        level = min(96, 70 + 3 * c)
        cello.play("D3:4 A2 B2 F#2 | G2 D2 G2 A2", velocity=level)
        bass.play("D2:4 A1 B1 F#1 | G1 D1 G1 A1", velocity=level - 10)
        block_chords(harpsichord, parse_chords(CANON_GROUND, 4, 16), 3,
                     pitch("A3"), pitch("A4"), step=2, velocity=level - 18)
    piece.sync("before the last chord")
    piece.tempo(46)
    for part, text in zip(piece.parts, ["D5:16_", "A4:16_", "F#4:16_", "D3:16_", "D2:16_",
                                         "D3+A3+D4+F#4:16"]):
        part.play(text, velocity=70)
    piece.sync("at the end")
    return piece


# ---- 2. From the Nutcracker (after Pyotr Tchaikovsky): a march and the
# Dance of the Sugar Plum Fairy. The march: trumpets with the call, strings
# with the answer, a scurrying middle part for the flute; the dance: celesta
# over pizzicato strings and a bass clarinet.

MARCH_CALL = [
    "D5:2 D5:2/3 D5 D5 G5:4 D5:4 B4:4 | B4:2 B4:2/3 B4 B4 D5:4 B4:4 G4:4 |"
    " A4:2 A4:2/3 A4 A4 B4:2 B4:2/3 B4 B4 C5:2 C5:2/3 C5 C5 E5:4 | D5:12 r:4 |",
    "D5:2 D5:2/3 D5 D5 G5:4 D5:4 B4:4 | B4:2 B4:2/3 B4 B4 D5:4 B4:4 G4:4 |"
    " E5:2 E5:2/3 E5 E5 C5:4 A4:2 A4:2/3 A4 A4 F#4:4 | G4:8 G5:4 r:4 |",
]
MARCH_CALL_CHORDS = "G . . . | G . . . | D7 G C Am | D7 . . . | G . . . | G . . . | C . D7 . | G . . ."

MARCH_ANSWER = (
    "B4:2. C5. D5. E5. D5. C5. A4. F#4. | G4. A4. B4. C5. D5. B4. A4. F#4. |"
    " E4. F#4. G4. A4. B4. C5. D5. E5. | F#5:4 D5:4 A4:4 r:4 |"
    " B4:2. C5. D5. E5. D5. C5. A4. F#4. | G4. A4. B4. C5. D5. B4. A4. F#4. |"
    " E4. F#4. G4. A4. B4. C5. D5. E5. | G5:4 D5:4 G4:4 r:4 |")
MARCH_ANSWER_CHORDS = "G G D7 D7 | G G G D | Em Em G C | D D D D7 | G G D7 D7 | G G G D | Em Em G C | G G G G"

MARCH_MIDDLE = (
    "E5:1 F#5 G5 A5 B5 A5 G5 F#5 E5 F#5 G5 A5 B5:4 | C6:1 B5 A5 G5 F#5 G5 A5 F#5 B5:4 B4:4 |"
    " E5:1 F#5 G5 A5 B5 A5 G5 F#5 E5 F#5 G5 A5 B5:4 | C6:1 B5 A5 G5 F#5 E5 D#5 F#5 E5:8 |"
    " D5:1 E5 F#5 G5 A5 G5 F#5 E5 D5 E5 F#5 G5 A5:4 | B5:1 A5 G5 F#5 E5 F#5 G5 E5 A5:4 A4:4 |"
    " D5:1 E5 F#5 G5 A5 G5 F#5 E5 D5 E5 F#5 G5 A5:4 | B5:1 A5 G5 F#5 E5 D5 C#5 E5 D5:4 D6:4 |")
MARCH_MIDDLE_CHORDS = ("Em . . . | Am Am B7 B7 | Em . . . | Am B7 Em Em |"
                       " D . . . | G G A7 A7 | D . . . | G A7 D D7")

FAIRY_TUNE = [
    "G5:2 E5:1 G5:1 F#5:2 D#5:2 | E5:2 D5:1 D5:1 D5:2 C#5:2 | C5:2 B4:1 C5:1 B4:2 A4:2 |"
    " E5:2 B4:2 G4:2 B4:2 |",
    "G5:2 E5:1 G5:1 F#5:2 D#5:2 | E5:2 D5:1 D5:1 D5:2 C#5:2 | C5:2 B4:1 A4:1 G4:2 F#4:2 |"
    " E4:4 r:4 |",
]
FAIRY_TUNE_CHORDS = "Em B7 | Em/D . | Am/C B7 | Em Em | Em B7 | Em/D . | Am B7 | Em Em"
FAIRY_RUNS = (
    "E5:1 G5 B5 E6 B5 G5 E5 G5 | F#5 A5 B5 D#6 B5 A5 F#5 A5 | G5 B5 E6 G6 E6 B5 G5 B5 |"
    " F#5 A5 D#6 F#6 D#6 B5 A5 F#5 | A5 C6 E6 A6 E6 C6 A5 C6 | G5 B5 E6 G6 E6 B5 G5 B5 |"
    " F#5 A5 B5 D#6 F#6 D#6 B5 A5 | G5:2 E5:2 B4:2 r:2 |")
FAIRY_RUNS_CHORDS = "Em Em | B7 B7 | Em Em | B7 B7 | Am Am | Em Em | B7 B7 | Em Em"
FAIRY_SWOOP = "r:8 | r:8 | r:8 | B3:1 A3 G3 F#3 E3 D#3 E3 B2 |"


def nutcracker():
    trumpet = Part("Trumpets", 56, 96, 70)
    horn = Part("Horns", 60, 80, 50, gate=1.0)
    strings = Part("Strings", 48, 96, 80)
    flute = Part("Flute", 73, 92, 44)
    pizz = Part("Pizzicato strings", 45, 92, 84, gate=0.6)
    tuba = Part("Tuba and basses", 58, 92, 60, gate=0.7)
    celesta = Part("Celesta", 8, 127, 60, gate=0.9)
    clarinet = Part("Bass clarinet", 71, 100, 40)
    basses = Part("Pizzicato basses", 45, 110, 64, gate=0.7)
    parts = [trumpet, horn, strings, flute, pizz, tuba, celesta, clarinet, basses]
    piece = Piece("gmanutcr.mid", "Nutcracker: March and Sugar Plum Fairy (after Tchaikovsky)", parts)
    march_only = [trumpet, horn, strings, flute, pizz, tuba]
    dance_only = [celesta, clarinet, basses]

    piece.tempo(126)
    piece.meter(4, 4)

    def march_section(melody_parts, text, chords, velocity):
        for p in melody_parts:
            shift = 12 if p is flute and len(melody_parts) > 1 else 0
            p.play(text, transpose=shift, velocity=velocity - (14 if shift else 0))
        table = parse_chords(chords, 4, 16)
        if horn not in melody_parts:
            block_chords(horn, table, 3, pitch("G3"), pitch("D5"), velocity=velocity - 28, hold=True)
        oom_pah(tuba, pizz, table, pitch("E2"), pitch("G3"), pitch("E5"), step=4,
                velocity=(velocity - 6, velocity - 22))
        length = 16 * len(chords.split("|"))
        for p in march_only:
            if p not in melody_parts and p not in (horn, tuba, pizz):
                p.rest(length)
        for p in dance_only:
            p.rest(length)
        piece.sync("in the march")

    call = MARCH_CALL[0] + " " + MARCH_CALL[1]
    march_section([trumpet], call, MARCH_CALL_CHORDS, 96)
    march_section([strings], MARCH_ANSWER, MARCH_ANSWER_CHORDS, 86)
    march_section([trumpet, flute], call, MARCH_CALL_CHORDS, 100)
    march_section([flute], MARCH_MIDDLE, MARCH_MIDDLE_CHORDS, 84)
    march_section([trumpet, flute], call, MARCH_CALL_CHORDS, 104)
    # the march's last two bars
    for p, text, velocity in ((trumpet, "G5:4 D5:4 B4:4 G4:4 | G4+B4+D5+G5:4> r:12 |", 104),
                              (flute, "G6:4 D6:4 B5:4 G5:4 | G6:4> r:12 |", 96),
                              (horn, "G3+D4+G4:16 | B3+D4+G4:4> r:12 |", 76),
                              (strings, "B4+D5:4. C5+D5:4. B4+D5:4. C5+D5:4. | B4+G5:4> r:12 |", 64),
                              (pizz, "r:16 | G3+D4+B4:4 r:12 |", 90),
                              (tuba, "G2:4 D2 G2 D2 | G1+G2:4> r:12 |", 100)):
        p.play(text, velocity=velocity)
    for p in dance_only:
        p.rest(32)
    piece.sync("after the march")

    # the Dance of the Sugar Plum Fairy, in 2/4
    piece.tempo(72)
    piece.meter(2, 4)
    quiet = [trumpet, horn, strings, flute, tuba, clarinet, celesta]

    def dance_section(tune, chords, swoop=None, runs=False):
        table = parse_chords(chords, 4, 8)
        length = 8 * len(chords.split("|"))
        if tune:
            celesta.play(tune, bar=8, velocity=110 if not runs else 96)
        else:
            celesta.rest(length)
        oom_pah(basses, pizz, table, pitch("E2"), pitch("G3"), pitch("B4"), step=2,
                velocity=(90, 70), gate=0.4)
        if swoop:
            clarinet.play(swoop, bar=8, velocity=80)
        elif runs:
            clarinet.play("E3:8_ | B2:8_ | E3:8_ | B2:8_ | A2:8_ | E3:8_ | B2:8_ | E3:4 r:4 |",
                          bar=8, velocity=64)
        else:
            clarinet.rest(length)
        for p in march_only:
            if p is not pizz:
                p.rest(length)
        piece.sync("in the dance")

    dance_section(None, "Em Em | Em Em | Em Em | B7 B7")
    tune = FAIRY_TUNE[0] + " " + FAIRY_TUNE[1]
    swoop = FAIRY_SWOOP + " " + FAIRY_SWOOP
    dance_section(tune, FAIRY_TUNE_CHORDS, swoop)
    dance_section(tune, FAIRY_TUNE_CHORDS, swoop)
    dance_section(FAIRY_RUNS, FAIRY_RUNS_CHORDS, runs=True)
    dance_section(tune, FAIRY_TUNE_CHORDS, swoop)
    # the dance's last four bars: a falling arpeggio and a soft chord
    piece.tempo(66)
    celesta.play("E6:1 B5 G5 E5 B4 G4 E4 B3 | E4:4 r:4 | r:8 | E4+G4+B4+E5:2 r:6 |", bar=8, velocity=80)
    clarinet.play("E3:8_ | B2:4 r:4 | r:8 | E2:2 r:6 |", bar=8, velocity=60)
    basses.play("E2:2 r:6 | B1:2 r:6 | r:8 | E2:2 r:6 |", bar=8, velocity=70)
    pizz.play("r:2 E3+G3+B3:2 r:4 | r:2 D#3+F#3+A3:2 r:4 | r:8 | E3+G3+B3+E4:2 r:6 |", bar=8, velocity=56)
    for p in quiet:
        if p not in (celesta, clarinet):
            p.rest(32)
    piece.sync("at the end")
    return piece


# ---- 3. A ragtime (after Scott Joplin, The Entertainer): an introduction,
# the first strain twice, our own second strain twice, the first strain again
# and a two-bar ending; stride left hand throughout.

RAG_INTRO = ("E5+E6:2 C5+C6:2 D5+D6:2 B4+B5:2 | C5+C6:2 A4+A5:2 B4+B5:2 G4+G5:2 |"
             " A4+A5:2 F#4+F#5:2 G4+G5:2 E4+E5:2 | F4+F5:1 E4+E5 D4+D5 C4+C5 B3+G4:2 D5:1 D#5:1 |")
RAG_INTRO_CHORDS = "C G | Am Em | D7 Em | Dm G7"

RAG_A = ("E5:1 C6:2 E5:1 C6:2 E5:1 C6:1~ | C6:4 r:1 C6:1 D6:1 D#6:1 |"
         " E6:1 C6:1 D6:1 E6:2 B5:1 D6:2 | C6:6 D5:1 D#5:1 |"
         " E5:1 C6:2 E5:1 C6:2 E5:1 C6:1~ | C6:6 A5:1 G5:1 |"
         " F#5:1 A5:1 C6:1 E6:2 D6:1 C6:1 A5:1 | D6:6 D5:1 D#5:1 |"
         " E5:1 C6:2 E5:1 C6:2 E5:1 C6:1~ | C6:4 r:1 C6:1 D6:1 D#6:1 |"
         " E6:1 C6:1 D6:1 E6:2 B5:1 D6:2 | C6:4 r:2 C6:1 D6:1 |"
         " E6:1 C6:1 D6:1 E6:2 C6:1 D6:1 C6:1 | E6:1 C6:1 D6:1 E6:2 C6:1 D6:1 C6:1 |"
         " E6:1 C6:1 D6:1 E6:2 B5:1 D6:2 |")
RAG_A_CHORDS = ("C . | F C | C/G G7 | C . | C . | C A7 | D7 . | G G7 |"
                " C . | F C | C/G G7 | C C7 | C Am | C7 . | C/G G7 | C .")

RAG_B = ("G5:1 A5:1 G5:1 E5:2 G5:1 A5:1 G5:1 | C6:2 A5:1 C6:2 A5:1 G5:2 |"
         " E5:1 G5:1 C6:1 E6:2 D6:1 C6:1 A5:1 | D6:4 r:2 G5:1 A5:1 |"
         " G5:1 A5:1 G5:1 E5:2 G5:1 A5:1 G5:1 | C6:2 A5:1 C6:2 A5:1 G5:2 |"
         " E5:1 G5:1 D6:1 C6:2 A5:1 B5:1 D6:1 | C6:4 r:4 |"
         " E6:1 D6:1 C6:1 A5:2 C6:1 D6:1 E6:1 | F6:2 E6:1 D6:2 C6:1 A5:2 |"
         " G5:1 A5:1 B5:1 D6:2 C6:1 B5:1 G5:1 | C6:4 E5:2 G5:2 |"
         " A5:1 G5:1 A5:1 C6:2 A5:1 G5:1 E5:1 | G5:1 F#5:1 G5:1 B5:2 A5:1 G5:1 D5:1 |"
         " E5:1 G5:1 C6:1 E6:2 D6:1 C6:1 B5:1 |")
RAG_B_CHORDS = ("C . | F . | C Am | D7 G7 | C . | F . | C/G G7 | C . |"
                " Am . | Dm . | G G7 | C . | F . | G G7 | C/G G7 | C .")

RAG_LAST_PICKUP = "C6:4 r:2 D5:1 D#5:1 |"
RAG_LAST_PLAIN = "C6:4 r:4 |"


def ragtime():
    right = Part("Piano right hand", 0, 127, 70, gate=0.9)
    lower = Part("Piano right hand, lower octave", 0, 110, 66, gate=0.85)
    left = Part("Piano left hand", 0, 120, 56, gate=0.8)
    bass = Part("Piano left hand, bass", 0, 120, 56, gate=0.75)
    piece = Piece("gmarag.mid", "Ragtime (after Joplin, The Entertainer)", [right, lower, left, bass])
    piece.tempo(80)
    piece.meter(2, 4)

    def strain(text, chords, doubled, velocity):
        right.play(text, bar=8, velocity=velocity)
        if doubled:
            lower.play(text, bar=8, transpose=-12, velocity=velocity - 24)
        else:
            lower.rest(8 * len(chords.split("|")))
        oom_pah(bass, left, parse_chords(chords, 4, 8), pitch("F1"), pitch("E3"), pitch("C5"),
                step=2, velocity=(velocity - 8, velocity - 24), gate=0.55, octave=True)
        piece.sync("in the rag")

    strain(RAG_INTRO, RAG_INTRO_CHORDS, False, 104)
    strain(RAG_A + RAG_LAST_PICKUP, RAG_A_CHORDS, False, 100)
    strain(RAG_A + RAG_LAST_PLAIN, RAG_A_CHORDS, True, 104)
    strain(RAG_B + RAG_LAST_PLAIN, RAG_B_CHORDS, False, 98)
    strain(RAG_B + RAG_LAST_PICKUP, RAG_B_CHORDS, True, 104)
    strain(RAG_A + RAG_LAST_PLAIN, RAG_A_CHORDS, True, 108)
    piece.tempo(72)
    right.play("G5:1 F5 E5 D5 C5:2 G4:2 | C5+E5+G5+C6:2> r:6 |", bar=8, velocity=96)
    lower.rest(16)
    left.play("B3+D4+F4:2. r:2 r:2 B3+D4+F4:2. | C4+E4+G4:2> r:6 |", bar=8, velocity=80)
    bass.play("G2+G1:2 r:2 G2+G1:2 r:2 | C2+C1:2> r:6 |", bar=8, velocity=90)
    piece.sync("at the end")
    return piece


# ---- 4. A concerto movement (after Antonio Vivaldi, Spring, first movement):
# the tutti ritornello with its echo, then episodes for the solo violin (the
# birds, the streams, the thunder, a solo run), the ritornello between them.

E_MAJOR = scale_of("E")

SPRING_A = ("G#5:2 G#5:2 G#5:2 F#5:1 E5:1 B5:6 B5:1 A5:1 | G#5:2 G#5:2 G#5:2 F#5:1 E5:1 B5:6 B5:1 A5:1 |"
            " G#5:2 A5:1 B5:1 A5:2 G#5:2 F#5:4 D#5:2 B4:2 |")
SPRING_A_END = {True: "E5:4 B4:4 E5:4 r:2 E5:2 |", False: "E5:4 B4:4 E5:4 r:4 |"}
SPRING_A_END2 = {True: "G#4:4 D#4:4 G#4:4 r:2 B4:2 |", False: "G#4:4 D#4:4 G#4:4 r:4 |"}
SPRING_A_CHORDS = "E . . . | E . . . | E A B B7 | E B E ."

SPRING_B = ("E6:2 B5:1 G#5:1 E5:2 G#5:1 B5:1 E6:2 B5:1 G#5:1 E5:2 G#5:1 B5:1 |"
            " F#6:2 C#6:1 A5:1 F#5:2 A5:1 C#6:1 D#6:2 B5:1 F#5:1 D#5:2 F#5:1 B5:1 |"
            " C#6:1 B5 A5 E5 A5 B5 C#6 A5 B5 A5 F#5 D#5 B4 D#5 F#5 A5 | G#5:4 E5:4 B4:4 r:4 |")
SPRING_B_CHORDS = "E . . . | F#m . B7 . | A . B7 . | E . . ."

SPRING_BIRDS = (
    trill("B5", "C#6", 4) + " E6:1 B5:1 G#5:1 B5:1 " + trill("B5", "C#6", 4) + " E6:2 r:2 |"
    " r:4 " + trill("G#5", "A5", 4) + " B5:1 G#5:1 E5:1 G#5:1 B5:2 r:2 |"
    + trill("E6", "F#6", 4) + " G#6:1 E6:1 B5:1 E6:1 " + trill("E6", "F#6", 4) + " G#6:2 r:2 |"
    + trill("D#6", "E6", 8) + " F#6:1 D#6:1 B5:1 F#5:1 B5:2 r:2 |"
    + trill("B5", "C#6", 4) + " E6:1 B5:1 G#5:1 B5:1 " + trill("G#5", "A5", 4) + " B5:2 E5:2 |"
    " F#5:1 G#5 A5 B5 C#6 D#6 E6 F#6 G#6:2 E6:2 B5:2 E5:2 |")
SPRING_BIRDS_ECHO = (
    "r:8 " + trill("G#5", "A5", 4) + " B5:2 r:2 |"
    + trill("E5", "F#5", 4) + " G#5:1 E5:1 B4:1 E5:1 r:8 |"
    " r:8 " + trill("B5", "C#6", 4) + " E6:2 r:2 |"
    " r:8 " + trill("A5", "B5", 4) + " B5:2 r:2 |"
    " r:8 " + trill("E5", "F#5", 4) + " G#5:2 B4:2 |"
    " D#5:1 E5 F#5 G#5 A5 B5 C#6 D#6 E6:2 B5:2 G#5:2 E5:2 |")
SPRING_BIRDS_CHORDS = "E . . . | E . . . | E . . . | B7 . . . | E . . . | B7 . E ."

SPRING_STREAMS = (
    "G#5:1 A5 G#5 F#5 G#5 A5 G#5 F#5 G#5 A5 B5 A5 G#5 F#5 E5 F#5 |"
    " G#5 A5 G#5 F#5 G#5 A5 G#5 F#5 D#5 E5 D#5 C#5 D#5 E5 F#5 D#5 |"
    " C#6 D#6 C#6 B5 C#6 D#6 C#6 B5 A5 B5 A5 G#5 A5 B5 A5 G#5 |"
    " F#5 G#5 F#5 E5 F#5 G#5 F#5 E5 D#5 E5 D#5 C#5 D#5 E5 D#5 C#5 |"
    " B4 C#5 B4 A4 B4 C#5 D#5 E5 F#5 G#5 F#5 E5 F#5 G#5 A5 B5 |")
SPRING_STREAMS_CHORDS = "E . . . | E . B . | A . . . | F#m . B7 . | B . . . | E . . ."

SPRING_THUNDER = (
    run("C#5 D#5 E5 F#5 G#5 A5 B5 C#6") + " C#6:4 " + run("C#5 D#5 E5 F#5 G#5 A5 B5 C#6") + " C#6:4 |"
    " C#6:1 G#5 E5 C#5 E5 G#5 C#6 E6 G#6:4 r:4 |"
    + run("G#4 A4 B#4 C#5 D#5 E5 F#5 G#5") + " G#5:4 G#5:1 D#5 B#4 G#4 B#4 D#5 G#5 B#5 |"
    " E6:1 C#6 G#5 E5 G#5 C#6 E6 G#6 E6:4 r:4 |"
    " A5:1 C#6 E6 C#6 A5 E5 C#5 E5 F#5 A5 B5 D#6 F#6 D#6 B5 A5 |"
    " B5:1 A5 G#5 F#5 D#5 F#5 B4 D#5 " + run("A4 B4 C#5 D#5 E5 F#5 G#5 A5") + " B5:2 E5:2 |")
SPRING_THUNDER_CHORDS = "C#m . . . | C#m . . . | G#7 . . . | C#m . . . | A . B7 . | B7 . . ."

SPRING_SOLO = (
    "E5:1 G#5 B5 G#5 E5 G#5 B5 E6 G#6 E6 B5 E6 G#6 B6 G#6 E6 |"
    " C#6 E6 G#6 E6 C#6 G#5 E5 G#5 C#5 E5 G#5 C#6 E6 C#6 G#5 E5 |"
    " F#5 A5 C#6 A5 F#5 A5 C#6 F#6 A6 F#6 C#6 A5 F#5 C#5 A4 C#5 |"
    " B4 D#5 F#5 A5 B5 A5 F#5 D#5 B4 D#5 F#5 A5 B5 D#6 F#6 A6 |"
    " G#6 F#6 E6 D#6 E6 B5 G#5 B5 A5 C#6 E6 C#6 A5 E5 C#5 E5 |"
    " F#5 A5 B5 D#6 F#6 E6 D#6 C#6 B5:2 G#5:2 B4:2 E5:2 |")
SPRING_SOLO_CHORDS = "E . . . | C#m . . . | F#m . . . | B7 . . . | E . A . | B7 . E ."


def spring():
    solo = Part("Solo violin", 40, 112, 64)
    violins1 = Part("Violins I", 48, 68, 40)
    violins2 = Part("Violins II", 48, 64, 88)
    violas = Part("Violas", 48, 54, 74, gate=1.0)
    basses = Part("Cellos and basses", 42, 104, 56, gate=0.8)
    harpsichord = Part("Harpsichord", 6, 84, 50, gate=0.7)
    parts = [solo, violins1, violins2, violas, basses, harpsichord]
    piece = Piece("gmconcer.mid", "Concerto: Spring, Allegro (after Vivaldi)", parts)
    piece.tempo(100)
    low = pitch("C#2")

    def continuo(chords, level, bass="repeat", step=2, harpsichord_step=4):
        table = parse_chords(chords, 4, 16)
        block_chords(violas, table, 2, pitch("G#3"), pitch("E4"), velocity=level - 30, hold=True)
        bass_line(basses, table, low, pattern=bass, step=step, velocity=level - 8)
        if harpsichord_step:
            block_chords(harpsichord, table, 3, pitch("B3"), pitch("B4"), step=harpsichord_step,
                         velocity=level - 18, gate=0.5)
        else:
            harpsichord.rest(16 * len(chords.split("|")))

    def ritornello_a(level, pickup):
        text = SPRING_A + SPRING_A_END[pickup]
        solo.play(text, velocity=level)
        violins1.play(text, velocity=level - 10)
        violins2.play(diatonic(SPRING_A, -2, E_MAJOR) + SPRING_A_END2[pickup], velocity=level - 14)
        continuo(SPRING_A_CHORDS, level)
        piece.sync("after a ritornello")

    def ritornello_b(level):
        solo.play(SPRING_B, velocity=level)
        violins1.play(SPRING_B, velocity=level - 10)
        block_chords(violins2, parse_chords(SPRING_B_CHORDS, 4, 16), 2, pitch("B4"), pitch("G#5"),
                     step=2, velocity=level - 18, gate=0.6)
        continuo(SPRING_B_CHORDS, level)
        piece.sync("after a ritornello")

    # the upbeat
    solo.play("E5:2", bar=2, velocity=92)
    violins1.play("E5:2", bar=2, velocity=82)
    violins2.play("B4:2", bar=2, velocity=78)
    piece.rest_all(2, only=[violas, basses, harpsichord])

    ritornello_a(96, pickup=True)
    ritornello_a(70, pickup=False)  # the echo
    ritornello_b(96)
    ritornello_b(70)

    # the birds: solo and first violins trade trills, the basses wait
    solo.play(SPRING_BIRDS, velocity=88)
    violins1.play(SPRING_BIRDS_ECHO, velocity=70)
    violins2.play("r:16 | r:16 | r:16 | r:16 | r:16 | r:14 B4:2 |")
    table = parse_chords(SPRING_BIRDS_CHORDS, 4, 16)
    block_chords(violas, table, 2, pitch("G#3"), pitch("E4"), velocity=46, hold=True)
    basses.rest(64)
    bass_line(basses, parse_chords("E . . . | B7 . E .", 4, 16), low, velocity=70)
    harpsichord.rest(96)
    piece.sync("after the birds")
    ritornello_a(96, pickup=False)

    # the streams: murmuring sixteenths in thirds over held basses
    solo.play(SPRING_STREAMS + " G#5:4 E5:4 B4:4 r:4 |", velocity=74)
    violins1.play(diatonic(SPRING_STREAMS, -2, E_MAJOR) + " E5:4 B4:4 G#4:4 r:4 |", velocity=62)
    violins2.rest(96)
    continuo(SPRING_STREAMS_CHORDS, 72, bass="held", harpsichord_step=None)
    piece.sync("after the streams")
    ritornello_b(96)

    # the thunder: tremolo strings, rushing scales in the solo
    solo.play(SPRING_THUNDER, velocity=100)
    table = parse_chords(SPRING_THUNDER_CHORDS, 4, 16)
    short = table[:-1] + [(table[-1][0], table[-1][1] - 2)]
    tremolo(violins1, short, 2, pitch("G#4"), pitch("E5"), velocity=74)
    violins1.play("E5:2", bar=2)
    tremolo(violins2, short, 2, pitch("C#4"), pitch("G#4"), velocity=70)
    violins2.play("B4:2", bar=2)
    tremolo(violas, table, 1, pitch("E3"), pitch("C#4"), velocity=64)
    bass_line(basses, table, low, pattern="repeat", step=1, velocity=90)
    block_chords(harpsichord, table, 3, pitch("B3"), pitch("B4"), step=4, velocity=76, gate=0.5)
    piece.sync("after the thunder")
    ritornello_a(98, pickup=False)

    # a solo run over a light continuo
    solo.play(SPRING_SOLO, velocity=94)
    violins1.play("r:16 | r:16 | r:16 | r:16 | r:16 | r:14 E5:2 |", velocity=80)
    violins2.play("r:16 | r:16 | r:16 | r:16 | r:16 | r:14 B4:2 |", velocity=76)
    continuo(SPRING_SOLO_CHORDS, 70, step=4)
    piece.sync("after the solo")
    ritornello_a(100, pickup=False)
    piece.tempo(92)
    ritornello_b(72)
    return piece


# ---- 5. A csardas for violin and piano (after Vittorio Monti): a slow
# rhapsodic opening, a fast dance, a tender episode in the major, the fast
# dance again with a cimbalom, and a quick ending.

CSARDAS_SLOW = ("A4:4 D5:10 E5:1 F5:1 | E5:3 D5:1 C#5:4 D5:4 A4:4 | D5:2 E5:2 F5:2 G5:2 A5:8 |"
                " Bb5:3 A5:1 G5:2 F5:2 E5:8 | A4:4 D5:10 E5:1 F5:1 | E5:3 D5:1 C#5:4 D5:4 F5:4 |"
                " A5:4 D6:6 C6:1 Bb5:1 A5:2 G5:2 | E5:2 G5:2 E5:2 C#5:2 D5:8 |")
CSARDAS_SLOW_CHORDS = "Dm . | A7 Dm | Dm . | Gm A7 | Dm . | A7 Dm | Dm Gm | A7 Dm"

CSARDAS_FAST = ("D5:1 E5 F5 E5 D5:2 A4:2 | D5:1 E5 F5 G5 A5:2 A4:2 | Bb5:1 A5 G5 F5 E5 F5 G5 E5 |"
                " F5:1 E5 D5 C#5 D5:2 r:2 | A5:1 G#5 A5 Bb5 A5 G5 F5 E5 | F5:1 E5 F5 G5 F5 E5 D5 C#5 |"
                " D5:1 F5 A5 D6 C#6 D6 E6 C#6 | D6:2 A5:2 D5:2 r:2 |"
                " E5:1 F5 E5 D#5 E5:2 A5:2 | A5:1 Bb5 A5 G#5 A5:2 D6:2 | D6:1 C#6 C6 B5 Bb5 A5 G#5 G5 |"
                " F5:1 E5 D#5 E5 A4:2 r:2 | F5:1 E5 F5 G5 A5 G5 F5 E5 | D5:1 C#5 D5 E5 F5 E5 D5 C#5 |"
                " Bb5:1 A5 G5 F5 E5 D5 C#5 E5 | D5:2 A4:2 D5:2 r:2 |")
CSARDAS_FAST_CHORDS = ("Dm . | Dm . | Gm A7 | Dm . | A7 . | Dm A7 | Dm A7 | Dm . |"
                       " A7 . | Dm . | A7 . | A7 . | Dm A7 | Dm A7 | Gm A7 | Dm .")

CSARDAS_MAJOR = ("F#5:4 A5:4 | D6:6 C#6:1 B5:1 | A5:4 G5:2 F#5:2 | E5:8 | G5:4 B5:4 | E6:6 D6:1 C#6:1 |"
                 " B5:4 A5:2 G5:2 | F#5:8 | F#5:4 A5:4 | D6:6 E6:1 F#6:1 | G6:4 F#6:2 E6:2 | D6:4 B5:4 |"
                 " A5:4 F#5:2 D5:2 | E5:4 G5:2 C#6:2 | E6:4 C#6:2 A5:2 | D6:8 |")
CSARDAS_MAJOR_CHORDS = "D . | D G | D A7 | A7 . | G . | A7 . | G D | D . | D . | D . | G Em | Bm G | D . | A7 . | A7 . | D ."


def csardas():
    violin = Part("Violin", 40, 118, 64)
    right = Part("Piano right hand", 0, 92, 72, gate=0.9)
    left = Part("Piano left hand", 0, 100, 56, gate=0.9)
    cimbalom = Part("Cimbalom", 15, 84, 40, gate=0.6)
    piece = Piece("gmmviol.mid", "Csardas (after Monti)", [violin, right, left, cimbalom])

    piece.tempo(52)
    piece.meter(4, 4)
    violin.play(CSARDAS_SLOW, velocity=84)
    table = parse_chords(CSARDAS_SLOW_CHORDS, 8, 16)
    bass_line(left, table, pitch("G2"), velocity=70, octave=True)
    arpeggio(right, table, 3, pitch("A3"), pitch("F4"), 2, shape=[0, 1, 2, 1], velocity=56)
    cimbalom.rest(128)
    piece.sync("after the slow opening")

    def fast(level, doubled):
        violin.play(CSARDAS_FAST, bar=8, velocity=level)
        oom_pah(left, right, parse_chords(CSARDAS_FAST_CHORDS, 4, 8), pitch("G1"), pitch("A3"),
                pitch("F4"), step=2, velocity=(level - 8, level - 26), gate=0.5, octave=True)
        if doubled:
            cimbalom.play(CSARDAS_FAST, bar=8, transpose=-12, velocity=level - 16)
        else:
            cimbalom.rest(128)
        piece.sync("in the dance")

    piece.tempo(132)
    piece.meter(2, 4)
    fast(96, False)
    fast(104, True)

    piece.tempo(66)
    violin.play(CSARDAS_MAJOR, bar=8, velocity=80)
    table = parse_chords(CSARDAS_MAJOR_CHORDS, 4, 8)
    bass_line(left, table, pitch("G2"), velocity=66, octave=True)
    arpeggio(right, table, 3, pitch("A3"), pitch("F#4"), 1, shape=[0, 1, 2, 1], velocity=50)
    cimbalom.rest(128)
    piece.sync("after the major episode")

    piece.tempo(144)
    fast(108, True)
    piece.tempo(160)
    violin.play("D6:1 C#6 D6 E6 F6 E6 D6 C#6 | D6:1 A5 F5 D5 A4 F4 D4 A3 |"
                " D6:2> r:2 A4+E5+C#6:2> r:2 | D4+A4+F5+D6:2> r:6 |", bar=8, velocity=110)
    cimbalom.play("D5:1 C#5 D5 E5 F5 E5 D5 C#5 | D5:1 A4 F4 D4 A3 F3 D3 A2 |"
                  " D4+F4+A4:2 r:2 C#4+E4+A4:2 r:2 | D4+F4+A4+D5:2 r:6 |", bar=8, velocity=96)
    right.play("r:2 A3+D4+F4:2 r:2 A3+C#4+E4:2 | r:2 A3+D4+F4:2 r:2 A3+D4+F4:2 |"
               " A3+D4+F4:2 r:2 A3+C#4+E4+G4:2 r:2 | D4+F4+A4+D5:2> r:6 |", bar=8, velocity=90)
    left.play("D2+D3:2 r:2 A1+A2:2 r:2 | D2+D3:2 r:2 A1+A2:2 r:2 | D2+D3:2 r:2 A1+A2:2 r:2 |"
              " D1+D2:2> r:6 |", bar=8, velocity=104)
    piece.sync("at the end")
    return piece


# ---- 6. An air for violin and strings (after Johann Sebastian Bach, the Air
# of the Orchestral Suite in D): a long-breathed violin line over a walking
# bass in octaves; both halves repeated.

AIR_FIRST = ("F#5:16~ | F#5:2 B5:1 G5:1 F#5:1 E5:1 D5:1 F#5:1 E5:2 G5:2 C#5:2 E5:1 A5:1 |"
             " A5:6 G5:1 F#5:1 E5:2 A5:2 F#5:1 E5:1 D5:1 A4:1 |"
             " B4:2 D5:2 E5:2 D5:1 B4:1 C#5:4 C#5:1 E5:1 G5:1 A5:1 |"
             " A5:4 F#5:2 D6:1 B5:1 G#5:2 B5:1 D6:1 C#6:2 B5:1 A5:1 |"
             " B5:2 F#5:2 E5:1 D5:1 B4:1 G#4:1 A4:8 |")
AIR_FIRST_CHORDS = ("D F#m/C# Bm Bm/A | G D/F# Em A | D G/B A/C# D | G E7/G# A A7/G |"
                    " D/F# Bm E7 A | Bm E7 A .")
AIR_SECOND = ("A5:10 G5:2 F#5:4 | G5:2 B5:1 D6:1 A5:2 F#5:2 G5:1 F#5:1 E5:1 G5:1 A#5:2 C#6:2 |"
              " D6:6 C#6:1 B5:1 B5:4 B5:1 D6:1 G#5:1 E5:1 | C#6:4 C#6:2 E6:2 D6:2 B5:2 F#5:2 A5:2 |"
              " B5:6 G5:1 E5:1 A#5:2 C#6:2 E6:2 C#6:1 A#5:1 | B5:6 A5:1 B5:1 G5:2 B5:2 A5:2 G5:2 |"
              " F#5:16~ | F#5:2 B5:1 G5:1 F#5:1 E5:1 D5:1 F#5:1 E5:2 G5:2 C#5:2 E5:1 A5:1 |"
              " A5:4 B5:2 D6:2 G5:2 E5:1 G5:1 C#6:2 A5:1 G5:1 |"
              " F#5:2 A5:1 D6:1 D6:2 B5:2 B5:1 G5:1 E5:1 G5:1 E5:2 C#5:2 |"
              " D5:2 A5:2 G5:2 B5:1 D6:1 C#6:2 E6:2 G5:2 E5:1 C#5:1 | D5:16 |")
AIR_SECOND_CHORDS = ("A A7/G D/F# D | G D/F# Em F#7 | Bm Bm/A E/G# E7 | A F#7/A# Bm Bm/A |"
                     " G Em F#7/C# F#7 | Bm Bm/A G A7 | D F#m/C# Bm Bm/A | G D/F# Em A |"
                     " F#m Bm Em A7 | D G Em A | D/F# G A A7 | D . . .")


def air():
    violin = Part("Solo violin", 40, 116, 64, gate=0.98)
    upper = Part("Violins II", 49, 84, 44, gate=1.0)
    middle = Part("Violas", 49, 78, 84, gate=1.0)
    basses = Part("Cellos and basses", 43, 100, 60, gate=0.7)
    piece = Piece("gmviolin.mid", "Air (after J. S. Bach)", [violin, upper, middle, basses])
    piece.tempo(58)

    def half(melody, chords, level, last=False):
        if last:
            piece.tempo(54)
        violin.play(melody, velocity=level)
        table = parse_chords(chords, 4, 16)
        block_chords(upper, table, 2, pitch("D4"), pitch("B4"), velocity=level - 22, hold=True)
        block_chords(middle, table, 1, pitch("F#3"), pitch("D4"), velocity=level - 24, hold=True)
        bass_line(basses, table, pitch("E1"), pattern="octaves", step=2, velocity=level - 12)
        piece.sync("after a half")

    half(AIR_FIRST, AIR_FIRST_CHORDS, 84)
    half(AIR_FIRST, AIR_FIRST_CHORDS, 78)
    half(AIR_SECOND, AIR_SECOND_CHORDS, 86)
    half(AIR_SECOND, AIR_SECOND_CHORDS, 80, last=True)
    return piece


# ---------------------------------------------------------------- the file writer

def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def meta(kind, data):
    return bytes([0xFF, kind]) + vlq(len(data)) + data


def chunk(events, end_tick):
    """events: (tick, order, bytes); ends with End of Track at `end_tick`."""
    body = bytearray()
    last = 0
    for tick, _, data in sorted(events, key=lambda e: (e[0], e[1])):
        body += vlq(tick - last) + data
        last = tick
    body += vlq(max(0, end_tick - last)) + meta(0x2F, b"")
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def without_overlaps(notes):
    """A note that is struck again while it still sounds is cut at the new stroke."""
    out = []
    by_pitch = {}
    for s, d, p, v in sorted(notes):
        if p in by_pitch:
            i = by_pitch[p]
            ps, pd, pp, pv = out[i]
            if ps + pd > s:
                out[i] = (ps, max(1, s - ps), pp, pv)
        by_pitch[p] = len(out)
        out.append((s, d, p, v))
    return out


def write_midi(piece, path):
    end = piece.end_tick()
    conductor = [
        (0, 0, meta(0x03, piece.title.encode("ascii"))),
        (0, 0, meta(0x02, b"Arranged for the game Furba")),
        (0, 1, bytes([0xF0]) + vlq(5) + bytes([0x7E, 0x7F, 0x09, 0x01, 0xF7])),  # GM on
    ]
    for pos, num, den in piece.meters or [(0, 4, 4)]:
        conductor.append((int(pos * UNIT), 2, meta(0x58, bytes([num, den.bit_length() - 1, 24, 8]))))
    for pos, bpm in piece.tempos:
        conductor.append((int(pos * UNIT), 3, meta(0x51, int(round(60_000_000 / bpm)).to_bytes(3, "big"))))
    tracks = [chunk(conductor, end)]
    free = [c for c in range(16) if c != 9]
    for part in piece.parts:
        ch = free.pop(0)
        ev = [(0, 0, meta(0x03, part.name.encode("ascii"))), (0, 1, bytes([0xC0 | ch, part.program]))]
        for cc, value in ((7, part.volume), (10, part.pan), (91, part.reverb), (93, 0)):
            ev.append((0, 2, bytes([0xB0 | ch, cc, value])))
        for s, d, p, v in without_overlaps(part.notes):
            ev.append((s, 4, bytes([0x90 | ch, p, v])))
            ev.append((s + d, 3, bytes([0x80 | ch, p, 0])))
        tracks.append(chunk(ev, end))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    with open(path, "wb") as f:
        f.write(header + b"".join(tracks))


PIECES = [canon, nutcracker, ragtime, spring, csardas, air]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    os.makedirs(folder, exist_ok=True)
    for make in PIECES:
        piece = make()
        seconds = piece.seconds()
        if not 60 <= seconds <= 180:
            sys.exit(f"gen-music: {piece.filename} lasts {seconds:.1f} s, outside 60-180 s")
        write_midi(piece, os.path.join(folder, piece.filename))
        notes = sum(len(p.notes) for p in piece.parts)
        print(f"{piece.filename:14} {seconds:6.1f} s  {notes:5} notes  {piece.title}")


if __name__ == "__main__":
    main()
