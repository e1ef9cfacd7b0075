#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window on scaled screens: the program is started with QT_SCALE_FACTOR 1,
# 1.5 and 2 on a virtual X server, and a screenshot of its window is taken at
# each factor. The window must be the client area 636 x 441 and the menu bar
# times the factor, its pictures must be drawn for the screen's pixels (the
# red rim of the lime bar a crisp edge, not a smeared upscaled one; the
# picture the same as at factor 1 once scaled back) and its texts drawn.
# Arguments: the furba executable, a scratch folder. The screenshots are
# left there as window-1.png, window-1.5.png and window-2.png.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_init "$1" "$2"
e2e_start_x 2000x1400x24

round() { awk -v v="$1" 'BEGIN {printf "%d", v + 0.5}'; }
times() { awk -v a="$1" -v b="$2" 'BEGIN {print a * b}'; }

# crisp_edges SHOT F TOP Y: along the row at client y Y (logical) of a shot at
# factor F whose client area starts TOP device pixels down, from the green
# field into the lime bar's rim and on into the lime: how many pixels lie
# between the field and the rim, and between the rim and the lime. A picture
# drawn for the screen has at most one such pixel at each edge; one drawn at
# factor 1 and enlarged has a band of them.
crisp_edges() {
  local shot=$1 f=$2 top=$3 y=$4 row x0 n
  row=$(round "$(awk -v t="$top" -v y="$y" -v f="$f" 'BEGIN {print t + y * f}')")
  x0=$(round "$(times 195 "$f")")
  n=$(round "$(times 35 "$f")")
  convert "$shot" -crop "${n}x1+${x0}+${row}" +repage -depth 8 txt:- | tail -n +2 |
    sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/' |
    awk '
      function field(r, g, b) { return g > 180 && r > 120 && r < 190 && b > 90 && b < 150 }
      function rim(r, g, b) { return r > 100 && g < 40 && b < 40 }
      function lime(r, g, b) { return g > 200 && r < 60 && b < 60 }
      { r[NR] = $1; g[NR] = $2; b[NR] = $3 }
      END {
        for (i = 1; i <= NR && !field(r[i], g[i], b[i]); i++);
        for (; i <= NR && field(r[i], g[i], b[i]); i++);
        lastField = i - 1
        for (; i <= NR && !rim(r[i], g[i], b[i]); i++);
        firstRim = i
        for (; i <= NR && !lime(r[i], g[i], b[i]); i++) if (rim(r[i], g[i], b[i])) lastRim = i
        firstLime = i
        if (lastField < 1 || firstRim > NR || firstLime > NR) { print "none none"; exit }
        print firstRim - lastField - 1, firstLime - lastRim - 1
      }'
}

shots=()
for f in 1 1.5 2; do
  E2E_MAIN_WIDTH=$(round "$(times 636 "$f")")
  QT_SCALE_FACTOR=$f e2e_start_game
  sleep 1  # let it paint
  shot="$E2E_SCRATCH/window-$f.png"
  import -window "$MAIN_WIN" "$shot"
  shots+=("$shot")
  echo "factor $f: window ${WIN_W}x${WIN_H}; screenshot $shot"

  # The size: the client area times the factor, and a menu bar.
  client_h=$(times 441 "$f")
  menu=$(awk -v h="$WIN_H" -v c="$client_h" 'BEGIN {print h - c}')
  e2e_check "factor $f: width" "$WIN_W" "$E2E_MAIN_WIDTH" "$E2E_MAIN_WIDTH"
  e2e_check "factor $f: menu bar height / factor" "$(awk -v m="$menu" -v f="$f" 'BEGIN {print m / f}')" 12 40
  if [ "$f" = 1 ]; then menu1=$menu; fi
  # The menu bar's font is given in pixels: it scales with the rest.
  e2e_check "factor $f: menu bar height against factor 1" \
    "$(awk -v m="$menu" -v m1="$menu1" -v f="$f" 'BEGIN {print m - m1 * f}')" -1.5 1.5

  # In window pixels: P X Y W H gives a region of the client area (logical
  # coordinates) at this factor.
  top=$menu
  region() {
    awk -v f="$f" -v t="$top" -v x="$1" -v y="$2" -v w="$3" -v h="$4" \
      'BEGIN {printf "%dx%d+%d+%d", w * f + 0.5, h * f + 0.5, x * f + 0.5, t + y * f + 0.5}'
  }
  frac() { convert "$shot" -crop "$(region "$1" "$2" "$3" "$4")" +repage -fx "$5" -format '%[fx:mean]' info:; }

  # Texts: the reference word on the lime bar, the menu bar, BitBtn1.
  e2e_check "factor $f: lime in Label1" "$(frac 224 8 305 25 "$E2E_LIME")" 0.5 1
  e2e_check "factor $f: dark text in Label1" "$(frac 224 8 305 25 "$E2E_DARK")" 0.01 0.5
  e2e_check "factor $f: dark text in the menu bar" \
    "$(convert "$shot" -crop "$(round "$(times 320 "$f")")x$(round "$menu")+0+0" +repage \
       -fx "$E2E_DARK" -format '%[fx:mean]' info:)" 0.01 0.5
  e2e_check "factor $f: text on BitBtn1" "$(convert "$shot" -crop "$(region 350 398 269 21)" +repage \
    -colorspace Gray -format '%[fx:standard_deviation]' info:)" 0.02 1

  # ListUser's frame has its bottom line: grey pixels in the rows at its
  # bottom edge (above Label3, which is empty and white at start-up).
  e2e_check "factor $f: grey of ListUser's bottom line" \
    "$(frac 420 351 120 3 '(r<0.85 && r>0.4 && abs(r-g)<0.1 && abs(r-b)<0.1) ? 1 : 0')" 0.15 1

  # The pictures: crisp rim edges on two rows of the lime bar's left end.
  for y in 12 28; do
    read -r outer inner < <(crisp_edges "$shot" "$f" "$top" "$y")
    [ "$outer" != none ] || e2e_fail "factor $f: the lime bar's rim not found on row $y ($shot)"
    e2e_check "factor $f: pixels between field and rim, row $y" "$outer" 0 1
    e2e_check "factor $f: pixels between rim and lime, row $y" "$inner" 0 1
  done

  # The owl scaled back to factor 1 is the owl of factor 1.
  owl="$E2E_SCRATCH/owl-$f.png"
  convert "$shot" -crop "$(region 0 40 200 380)" +repage -filter Box -resize 200x380! "$owl"
  if [ "$f" = 1 ]; then
    owl1=$owl
  else
    e2e_check "factor $f: owl scaled back against factor 1 (RMSE)" \
      "$(compare -metric RMSE "$owl" "$owl1" null: 2>&1 | sed -E 's/.*\((.*)\)/\1/')" 0 0.06
  fi
  # The About box ("?" in the menu bar): the title's white edge shows on the
  # panel, and the title ends clear of the panel's bevel.
  xdotool mousemove --sync "$((WIN_X + $(round "$(times 260 "$f")")))" "$((WIN_Y + $(round "$(awk -v m="$menu" 'BEGIN {print m / 2}')")))" click 1
  e2e_wait_box "About box at factor $f"
  sleep 0.5
  about="$E2E_SCRATCH/about-$f.png"
  import -window "$BOX" "$about"
  shots+=("$about")
  e2e_check "factor $f: About box width" "$BOX_W" "$(round "$(times 302 "$f")")" "$(round "$(times 302 "$f")")"
  # box P X Y W H: a region of the box (logical coordinates) at this factor.
  box() {
    awk -v f="$f" -v x="$1" -v y="$2" -v w="$3" -v h="$4" \
      'BEGIN {printf "%dx%d+%d+%d", w * f + 0.5, h * f + 0.5, x * f + 0.5, y * f + 0.5}'
  }
  # The title's rows, from the icon's right to the bevel: white edge pixels.
  e2e_check "factor $f: white edge of the title" "$(convert "$about" -crop "$(box 88 23 190 15)" +repage \
    -fx '(r>0.97 && g>0.97 && b>0.97) ? 1 : 0' -format '%[fx:mean]' info:)" 0.01 0.5
  # The columns between the title's end and the bevel hold no text: the
  # rightmost dark pixel of the title's rows lies left of the bevel by 2 px.
  last=$(convert "$about" -crop "$(box 200 23 86 15)" +repage -fx "$E2E_DARK" -depth 8 txt:- | tail -n +2 |
    awk -F'[,:]' '$0 ~ /#FFFFFF|white/ { if ($1 + 0 > m) m = $1 + 0 } END { print m + 0 }')
  e2e_check "factor $f: the title's right end, logical px left of the bevel" \
    "$(awk -v f="$f" -v l="$last" 'BEGIN {print 287 - (200 + (l + 1) / f)}')" 2 80
  xdotool key Return
  e2e_wait_box_gone "About box at factor $f"
  e2e_stop_game
done
echo "screenshots: ${shots[*]}"
