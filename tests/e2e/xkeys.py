#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Keys for the end-to-end tests, through the X server's XTEST extension.
#
# xdotool types a letter its keyboard map lacks by binding it to a spare key
# for that one press and unbinding it at once; a busy program reads the map
# only after the unbinding and loses the letter. Here the Russian letters are
# bound once, when the test's server starts (before the game reads the map),
# and stay bound, so every press finds its letter.
#
#   xkeys.py bind              binds а..я, ё and their capitals to spare keys
#   xkeys.py type TEXT         types TEXT (Russian and ASCII letters, blanks)
#   xkeys.py key COMBO...      presses each COMBO, e.g. alt+Cyrillic_en Return
import sys
import time
import unicodedata

from Xlib import X, XK, display
from Xlib.ext import xtest

XK.load_keysym_group("cyrillic")
XK.load_keysym_group("latin1")

RUSSIAN = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
# Keys no test presses (the multimedia keys of the server's default map).
SPARE_FIRST = 150
DELAY = 0.04
MODIFIERS = {"alt": "Alt_L", "ctrl": "Control_L", "control": "Control_L", "shift": "Shift_L", "super": "Super_L"}


def keysym_of_letter(ch):
    """The X keysym of one Russian letter: Cyrillic_ka, Cyrillic_KA, ..."""
    name = unicodedata.name(ch)  # CYRILLIC SMALL LETTER KA
    letter = "".join(name.split(" LETTER ", 1)[1].split())
    small = "SMALL" in name
    keysym = XK.string_to_keysym("Cyrillic_" + (letter.lower() if small else letter.upper()))
    if keysym == X.NoSymbol:
        raise SystemExit(f"xkeys: no keysym for {ch!r}")
    return keysym


def keysym_of_char(ch):
    if ch.lower() in RUSSIAN:
        return keysym_of_letter(ch)
    if ch == " ":
        return XK.string_to_keysym("space")
    if 0x20 < ord(ch) < 0x7F:
        return ord(ch)  # Latin-1 keysyms are their code points
    raise SystemExit(f"xkeys: cannot type {ch!r}")


def bind(d):
    first = max(SPARE_FIRST, d.display.info.min_keycode)
    rows = [[keysym_of_letter(c), keysym_of_letter(c.upper())] for c in RUSSIAN]
    per = d.get_keyboard_mapping(first, len(rows))
    width = max(2, len(per[0]) if per else 2)
    d.change_keyboard_mapping(first, [r + [X.NoSymbol] * (width - 2) for r in rows])
    d.sync()


def code_and_shift(d, keysym):
    for code, index in d.keysym_to_keycodes(keysym):
        if index in (0, 1):
            return code, index == 1
    raise SystemExit(f"xkeys: keysym {keysym:#x} is on no key (was 'bind' run?)")


def press(d, codes):
    for c in codes:
        xtest.fake_input(d, X.KeyPress, c)
        d.sync()
    for c in reversed(codes):
        xtest.fake_input(d, X.KeyRelease, c)
        d.sync()
    time.sleep(DELAY)


def type_text(d, text):
    shift = d.keysym_to_keycode(XK.string_to_keysym("Shift_L"))
    for ch in text:
        code, shifted = code_and_shift(d, keysym_of_char(ch))
        press(d, [shift, code] if shifted else [code])


def key(d, combos):
    for combo in combos:
        codes = []
        for part in combo.split("+"):
            name = MODIFIERS.get(part.lower(), part)
            keysym = XK.string_to_keysym(name)
            if keysym == X.NoSymbol and len(part) == 1:
                keysym = keysym_of_char(part)
            if keysym == X.NoSymbol:
                raise SystemExit(f"xkeys: unknown key {part!r}")
            code, shifted = code_and_shift(d, keysym)
            if shifted:
                codes.append(d.keysym_to_keycode(XK.string_to_keysym("Shift_L")))
            codes.append(code)
        press(d, codes)


def main(argv):
    if len(argv) < 2 or argv[1] not in ("bind", "type", "key"):
        raise SystemExit("usage: xkeys.py bind | type TEXT | key COMBO...")
    d = display.Display()
    if argv[1] == "bind":
        bind(d)
    elif argv[1] == "type":
        type_text(d, " ".join(argv[2:]))
    else:
        key(d, argv[2:])
    d.close()


if __name__ == "__main__":
    main(sys.argv)
