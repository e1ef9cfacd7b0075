#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the game's six sound effects, and two of its beeps, into data/.

    python3 tools/gen-sounds.py [output-folder]

Every sound is 16-bit PCM, mono, 22050 Hz, between 0.3 and 3 seconds long.
The voices come from espeak-ng (Russian); everything else is synthesised here
from sine waves and seeded noise, so two runs on the same machine write the
same bytes.
"""

import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave

RATE = 22050
PEAK = 0.89  # no effect peaks above this (about -1 dBFS)
RMS = 0.16  # nor is louder on average than this (about -16 dBFS), so all sound alike


# ---------------------------------------------------------------- basics

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(base, other, at=0.0, gain=1.0):
    """Adds `other` into `base` from `at` seconds on, growing `base` as needed."""
    start = int(at * RATE)
    end = start + len(other)
    if end > len(base):
        base.extend([0.0] * (end - len(base)))
    for i, s in enumerate(other):
        base[start + i] += gain * s
    return base


def normalise(samples):
    top = max(abs(s) for s in samples) or 1.0
    rms = math.sqrt(sum(s * s for s in samples) / len(samples)) or 1.0
    gain = min(PEAK / top, RMS / rms)
    return [s * gain for s in samples]


def fade(samples, fade_in=0.005, fade_out=0.02):
    n = len(samples)
    a = max(1, int(fade_in * RATE))
    b = max(1, int(fade_out * RATE))
    out = list(samples)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(min(b, n)):
        out[n - 1 - i] *= i / b
    return out


def write_wav(path, samples):
    samples = fade(normalise(samples))
    frames = bytearray()
    for s in samples:
        v = max(-32767, min(32767, int(round(s * 32767))))
        frames += v.to_bytes(2, "little", signed=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    return len(samples) / RATE


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def note_number(name):
    """'C4' -> 60, 'F#5' -> 78, 'Bb3' -> 58."""
    steps = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    n = steps[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        n += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + n


# ---------------------------------------------------------------- filters

class Biquad:
    """RBJ band-pass (constant peak gain); the centre can move while it runs."""

    def __init__(self):
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.set(1000.0, 1.0)

    def set(self, centre, q):
        w = 2 * math.pi * min(centre, RATE * 0.45) / RATE
        alpha = math.sin(w) / (2 * q)
        a0 = 1 + alpha
        self.b0, self.b2 = alpha / a0, -alpha / a0
        self.a1, self.a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0

    def __call__(self, x):
        y = self.b0 * x + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def lowpass(samples, cutoff):
    k = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y = 0.0
    out = []
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


# ---------------------------------------------------------------- instruments

def tone(freq, seconds, harmonics=(1.0,), attack=0.01, decay=None, vibrato=0.0):
    """Additive tone: `harmonics` are the partials' amplitudes; `decay` is an
    exponential time constant (a struck tone), None keeps it sustained."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + vibrato * math.sin(2 * math.pi * 5.5 * t))
        phase += 2 * math.pi * f / RATE
        s = sum(a * math.sin((k + 1) * phase) for k, a in enumerate(harmonics))
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is not None:
            env *= math.exp(-t / decay)
        out.append(s * env)
    return fade(out, 0.0, 0.03)


def bell(note, seconds=0.5):
    f = midi_hz(note)
    body = tone(f, seconds, (1.0, 0.0, 0.35, 0.0, 0.12), attack=0.002, decay=seconds / 3)
    shimmer = tone(f * 2.76, seconds, (0.25,), attack=0.002, decay=seconds / 8)
    return mix(body, shimmer)


def brass(note, seconds, release=0.08):
    """A bright, slightly vibrato brass tone whose upper partials open up after the attack."""
    f = midi_hz(note)
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * f * (1 + 0.004 * math.sin(2 * math.pi * 5.0 * t)) / RATE
        bright = min(1.0, t / 0.06)
        s = sum(math.sin(k * phase) * (0.7 ** (k - 1)) * (bright if k > 2 else 1.0)
                for k in range(1, 9))
        env = min(1.0, t / 0.02) * (0.85 + 0.15 * math.exp(-t / 0.08))
        out.append(s * env)
    return fade(out, 0.0, min(release, seconds / 2))


# ---------------------------------------------------------------- voice

def speak(text, voice="ru", pitch=50, speed=160, amplitude=120):
    """Russian speech from espeak-ng, with the silence around it trimmed."""
    exe = shutil.which("espeak-ng")
    if exe is None:
        sys.exit("gen-sounds: espeak-ng is missing (apt-get install espeak-ng)")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "voice.wav")
        subprocess.run([exe, "-v", voice, "-p", str(pitch), "-s", str(speed),
                        "-a", str(amplitude), "-w", path, text], check=True)
        with wave.open(path, "rb") as w:
            if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, RATE):
                sys.exit("gen-sounds: espeak-ng wrote an unexpected format")
            raw = w.readframes(w.getnframes())
    samples = [int.from_bytes(raw[i:i + 2], "little", signed=True) / 32768
               for i in range(0, len(raw), 2)]
    loud = [i for i, s in enumerate(samples) if abs(s) > 0.02]
    if not loud:
        sys.exit("gen-sounds: espeak-ng produced silence")
    return samples[max(0, loud[0] - 200):loud[-1] + 400]


# ---------------------------------------------------------------- the effects

def enter():
    """A rising bell arpeggio, then a cheerful spoken «Привет!»."""
    out = []
    for k, name in enumerate(["C6", "E6", "G6", "C7"]):
        mix(out, bell(note_number(name), 0.45), at=0.07 * k, gain=0.5)
    voice = speak("Привет!", voice="ru+f3", pitch=75, speed=120)
    return mix(out, voice, at=0.32, gain=1.6)


def victoria():
    """A C major fanfare: three quick calls, a leap, and a held chord."""
    out = []
    # (start in beats, length in beats, notes) at 150 beats a minute
    beat = 60 / 150
    score = [
        (0.0, 0.3, ["G4", "E4"]), (0.33, 0.3, ["G4", "E4"]), (0.67, 0.3, ["G4", "E4"]),
        (1.0, 0.9, ["C5", "G4"]), (2.0, 0.45, ["E5", "C5"]), (2.5, 0.45, ["D5", "B4"]),
        (3.0, 2.2, ["G5", "E5", "C5", "C4"]),
    ]
    for start, length, notes in score:
        for name in notes:
            release = 0.5 if length > 1 else 0.08
            mix(out, brass(note_number(name), length * beat, release), at=start * beat, gain=0.3)
    # a cymbal-like splash under the last chord
    rnd = random.Random(1703)
    n = int(1.2 * RATE)
    splash = [rnd.uniform(-1, 1) * math.exp(-i / (0.35 * RATE)) for i in range(n)]
    splash = [a - b for a, b in zip(splash, lowpass(splash, 4000))]
    return mix(out, splash, at=3.0 * beat, gain=0.5)


def ablbla():
    """A squeaky, mocking «бла-бла-бла» over a wobbling kazoo line."""
    voice = speak("бла-бла-бла-бла!", voice="ru+f4", pitch=95, speed=175)
    out = list(voice)
    t_total = len(voice) / RATE
    kazoo = []
    phase = 0.0
    for i in range(int(t_total * RATE)):
        t = i / RATE
        f = midi_hz(note_number("A4")) * (1 + 0.08 * math.sin(2 * math.pi * 7 * t)) \
            * (1.0 - 0.25 * t / t_total)
        phase += 2 * math.pi * f / RATE
        kazoo.append(sum(math.sin(k * phase) / k for k in range(1, 7)))
    return mix(out, lowpass(kazoo, 1800), gain=0.12)


def exit_():
    """«Пока-пока!» and a falling two-tone chime."""
    voice = speak("Пока-пока!", voice="ru+m3", pitch=40, speed=140)
    out = list(voice)
    at = len(voice) / RATE + 0.02
    mix(out, bell(note_number("G5"), 0.6), at=at, gain=0.35)
    mix(out, bell(note_number("C5"), 0.9), at=at + 0.25, gain=0.35)
    return out


def toilet():
    """A lever click, a rush of water that swirls away, and a few gurgles."""
    rnd = random.Random(20240611)
    n = int(2.6 * RATE)
    out = [0.0] * n
    # the lever: a short bright click
    for i in range(int(0.03 * RATE)):
        out[i] += rnd.uniform(-1, 1) * math.exp(-i / (0.004 * RATE)) * 0.8
    # the rush: noise through a band-pass whose centre rises and then sinks
    band = Biquad()
    rumble = 0.0
    for i in range(int(0.08 * RATE), n):
        t = i / RATE
        if i % 32 == 0:
            centre = 900 + 1400 * math.sin(math.pi * min(1.0, t / 1.3)) * math.exp(-t / 2.5) \
                + 250 * math.sin(2 * math.pi * 4.5 * t)
            band.set(max(250.0, centre), 1.3)
        x = rnd.uniform(-1, 1)
        rumble += 0.02 * (x - rumble)
        env = min(1.0, (t - 0.08) / 0.25) * min(1.0, max(0.0, (2.6 - t) / 1.2))
        swirl = 0.75 + 0.25 * math.sin(2 * math.pi * 3.2 * t)
        out[i] += (band(x) * 1.4 + rumble * 2.0) * env * swirl
    # gurgles: short rising chirps, more of them as the bowl empties
    t = 0.6
    while t < 2.45:
        length = rnd.uniform(0.03, 0.07)
        f0 = rnd.uniform(250, 500)
        chirp = []
        phase = 0.0
        for i in range(int(length * RATE)):
            u = i / RATE
            phase += 2 * math.pi * f0 * (1 + 2.5 * u / length) / RATE
            chirp.append(math.sin(phase) * math.exp(-u / (length / 3)))
        mix(out, chirp, at=t, gain=rnd.uniform(0.3, 0.6))
        t += rnd.uniform(0.05, 0.22) * (1.4 - t / 2.6)
    return out[:n]


def roar():
    """A low, rough growl: a jittering buzz through two vowel resonances."""
    rnd = random.Random(7)
    seconds = 1.7
    n = int(seconds * RATE)
    f1, f2 = Biquad(), Biquad()
    f1.set(520, 3.0)
    f2.set(1150, 4.0)
    breath = Biquad()
    breath.set(900, 0.8)
    out = []
    phase = 0.0
    drift = 0.0
    for i in range(n):
        t = i / RATE
        drift += 0.002 * (rnd.uniform(-1, 1) - drift * 0.01)
        f0 = 68 + 45 * math.sin(math.pi * min(1.0, t / 1.1)) + 6 * drift
        phase += f0 / RATE
        saw = 2 * (phase % 1.0) - 1
        rough = 0.55 + 0.45 * math.sin(2 * math.pi * 31 * t + 2 * math.sin(2 * math.pi * 3 * t))
        src = saw * rough + 0.35 * breath(rnd.uniform(-1, 1))
        env = min(1.0, t / 0.12) * min(1.0, (seconds - t) / 0.6)
        s = (f1(src) * 2.2 + f2(src) * 1.4 + saw * 0.25) * env
        out.append(math.tanh(2.2 * s))
    return lowpass(out, 2500)


# ---------------------------------------------------------------- the beeps

# The desktop's sound theme gives the default and the critical-stop beep; it
# has no fitting sound of its own for these two kinds.

def chimes(notes):
    """Soft chimes, nearly pure: (start, note, length) each."""
    out = []
    for at, name, seconds in notes:
        f = midi_hz(note_number(name))
        mix(out, tone(f, seconds, (1.0, 0.12, 0.04), attack=0.006, decay=seconds / 3), at=at)
    return out


def question():
    """The question beep: two chimes rising a fifth, D6 then A6, like a «hm?»."""
    return chimes([(0.0, "D6", 0.2), (0.12, "A6", 0.38)])


def asterisk():
    """The asterisk (information) beep: a «ding-dong» falling a major third, A5 then F5."""
    return chimes([(0.0, "A5", 0.24), (0.16, "F5", 0.44)])


EFFECTS = [
    ("Enter.wav", enter, "greeting: bell arpeggio and a spoken «Привет!»"),
    ("Victoria.wav", victoria, "victory fanfare in C major"),
    ("AblBla.wav", ablbla, "mocking «бла-бла-бла» with a kazoo"),
    ("Exit.wav", exit_, "farewell «Пока-пока!» and a falling chime"),
    ("Toilet.wav", toilet, "a flush"),
    ("Roar.wav", roar, "a roar"),
    ("Question.wav", question, "the question beep: two chimes rising a fifth"),
    ("Asterisk.wav", asterisk, "the asterisk beep: a falling «ding-dong»"),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    os.makedirs(folder, exist_ok=True)
    for name, make, what in EFFECTS:
        seconds = write_wav(os.path.join(folder, name), make())
        if not 0.3 <= seconds <= 3.0:
            sys.exit(f"gen-sounds: {name} is {seconds:.2f} s long, outside 0.3-3 s")
        print(f"{name:14} {seconds:5.2f} s  {what}")


if __name__ == "__main__":
    main()
