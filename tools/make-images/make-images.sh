#!/usr/bin/env bash
# Makes every picture in resources/images/ from nothing but ImageMagick's drawing
# primitives and the DejaVu fonts, so the set can be remade and restyled in one place.
# Each picture is made twice: NAME.EXT at its size and NAME@2x.EXT at twice its size,
# which the program shows on a screen of two pixels per point.
# Usage: tools/make-images/make-images.sh [OUTPUT_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../resources/images}
mkdir -p "$out"
out=$(cd "$out" && pwd)

font_bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
font_book=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
for f in "$font_bold" "$font_book"; do
  [[ -r $f ]] || { echo "missing font $f (package fonts-dejavu-core)" >&2; exit 1; }
done

# Palette: dark slate-teal surfaces, light text areas, one teal accent.
slate_top='#1d313b'
slate_bottom='#132028'
tile_top='#2f5663'
tile_bottom='#223f4a'
tile_edge='#47717f'
light='#eef3f5'
panel='#f2f5f6'
ink='#24343d'
grey='#8a98a0'
accent='#35c2b0'
accent_dark='#1e8e82'
red='#e0705f'
green='#4fbf87'
coin='#d9a441'
coin_edge='#b5822a'

# The scale the pictures are drawn at (1, then 2), and the file of a picture at it.
s=1
named() { # named NAME.EXT -> path in the output folder, with @2x at scale 2
  if ((s == 1)); then echo "$out/$1"; else echo "$out/${1%.*}@${s}x.${1##*.}"; fi
}
# Coordinates of the 1x layout at the scale: a rectangle's far edges are inclusive.
rect() { echo "rectangle $(($1 * s)),$(($2 * s)) $((($3 + 1) * s - 1)),$((($4 + 1) * s - 1))"; }
circle() { echo "circle $(($1 * s)),$(($2 * s)) $(($3 * s)),$(($4 * s))"; }
# The 4x canvases scale down to this.
shrink=25%

png_opaque() { # png_opaque OUTPUT convert-args...
  local target; target=$(named "$1"); shift
  convert "$@" -alpha off -strip -define png:exclude-chunks=date,time "PNG24:$target"
}
png() { # png OUTPUT convert-args...
  local target; target=$(named "$1"); shift
  convert "$@" -strip -define png:exclude-chunks=date,time "PNG32:$target"
}
# Pixels left transparent keep the slate colour underneath, so a reader that ignores
# alpha still shows the glyph on the colour of the panels it sits on.
bmp() { # bmp OUTPUT convert-args... : 32-bit BMP with alpha
  local target; target=$(named "$1"); shift
  convert "$@" -background "$slate_bottom" -alpha background -type TrueColorAlpha \
    -define bmp:format=bmp4 "BMP:$target"
}
jpg() { # jpg OUTPUT convert-args...
  local target; target=$(named "$1"); shift
  convert "$@" -alpha off -strip -quality 95 -sampling-factor 1x1 "JPG:$target"
}

# ImageMagick 6 closes stroked polylines and open paths, so open strokes are drawn as
# single line segments with round caps.

# Draws at four times the size and scales down, which gives clean anti-aliased edges
# on small glyphs. Coordinates in the draw arguments are on the large canvas.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
layer=0
big() { # big SIZE draw-args... -> path of a MIFF file
  local size=$1; shift
  layer=$((layer + 1))
  convert -size $((size * 4))x$((size * 4)) xc:none "$@" -resize "$shrink" "MIFF:$work/$layer.miff"
  echo "$work/$layer.miff"
}

draw_all() {
# ------------------------------------------------------------- window buttons
window_button() { # window_button OUTPUT FILL SYMBOL-DRAW...
  local target=$1 fill=$2; shift 2
  png "$target" "$(big 20 -fill "$fill" -stroke 'rgba(255,255,255,0.18)' -strokewidth 3 \
      -draw 'roundrectangle 4,4 75,75 18,18' -stroke "$light" -strokewidth 7 \
      -draw 'stroke-linecap round' "$@")"
}
window_button Minimize.png "$tile_bottom" -draw 'line 24,52 56,52'
window_button Close.png '#b9574b' -draw 'line 26,26 54,54' -draw 'line 54,26 26,54'
window_button Maximize.png "$tile_bottom" -fill none -draw 'rectangle 24,24 56,56' -draw 'line 24,30 56,30'
window_button Restore.png "$tile_bottom" -fill none -draw 'rectangle 20,34 46,60' -draw 'line 34,20 60,20' \
  -draw 'line 60,20 60,46'

# ---------------------------------------------------------------- power button
# The program writes the value itself, centred on x = 40 with its top at y = 40, in
# grey: the lower half of the disc stays plain and light for it.
convert -size 320x320 xc:none \
  \( -size 300x300 radial-gradient:'#ffffff-#dfe7ea' \) -geometry +10+10 -composite \
  \( -size 320x320 xc:black -fill white -draw 'circle 160,160 160,10' \) \
  -alpha off -compose copy_opacity -composite -compose over \
  -fill none -stroke "$accent" -strokewidth 10 -draw 'circle 160,160 160,14' \
  -stroke '#c9d4d9' -strokewidth 3 -draw 'circle 160,160 160,30' \
  -stroke "$accent_dark" -strokewidth 11 -draw 'stroke-linecap round' \
  -draw 'arc 122,62 198,138 -50,230' -draw 'line 160,52 160,98' \
  -resize "$shrink" "MIFF:$work/power.miff"
bmp PowerButton.bmp "$work/power.miff"

# ----------------------------------------------------------- connection glyphs
# One family: a source dot with waves either side. Grey and struck through when not
# connected; teal when connected, the two frames lighting inner and outer waves in turn.
waves() { # waves INNER-COLOUR OUTER-COLOUR DOT-COLOUR extra-draw...
  local inner=$1 outer=$2 dot=$3; shift 3
  layer=$((layer + 1))
  # Whole rings, then cut down to the two side sectors with a bow-tie mask.
  convert -size 128x128 xc:none -fill none -strokewidth 9 \
    -stroke "$inner" -draw 'circle 64,64 64,36' -stroke "$outer" -draw 'circle 64,64 64,14' \
    \( -size 128x128 xc:none -fill white -draw 'polygon 64,64 128,14 128,114' \
       -draw 'polygon 64,64 0,14 0,114' \) -compose DstIn -composite -compose over \
    -stroke none -fill "$dot" -draw 'circle 64,64 64,52' "$@" -resize "$shrink" "MIFF:$work/$layer.miff"
  echo "$work/$layer.miff"
}
bmp connect.bmp "$(waves "$grey" "$grey" "$grey" -stroke "$slate_top" -strokewidth 18 \
  -draw 'line 28,100 100,28' -stroke "$red" -strokewidth 9 -draw 'line 28,100 100,28')"
bmp communication1.bmp "$(waves "$accent" 'rgba(53,194,176,0.35)' "$accent")"
bmp communication2.bmp "$(waves 'rgba(53,194,176,0.35)' "$accent" "$accent")"
bmp Disconnect.bmp "$(big 32 -fill "$red" -draw 'circle 64,64 64,18' \
  -stroke "$light" -strokewidth 11 -draw 'stroke-linecap round' \
  -draw 'line 46,46 82,82' -draw 'line 82,46 46,82')"

# ---------------------------------------------------------------------- arrows
arrow() { # arrow OUTPUT COLOUR POLYGON
  bmp "$1" "$(big 32 -fill "$2" -stroke "$2" -strokewidth 10 -draw 'stroke-linejoin round' \
    -draw "polygon $3")"
}
arrow ArrowUp_Red.bmp "$red" '64,14 110,62 80,62 80,112 48,112 48,62 18,62'
arrow ArrowDn_green.bmp "$green" '64,114 110,66 80,66 80,16 48,16 48,66 18,66'

# ---------------------------------------------------------- currency pictures
# One file per unit of the basic settings' list, plus EUR which the program also names.
currency() { # currency UNIT SIGN
  bmp "$1.bmp" "$(big 24 -fill "$coin" -stroke "$coin_edge" -strokewidth 5 -draw 'circle 48,48 48,6' \
    -stroke none -fill 'rgba(255,255,255,0.22)' -draw 'circle 48,48 48,14' \
    -fill '#ffffff' -font "$font_bold" -pointsize 58 -gravity center -annotate +0+2 "$2")"
}
currency USD '$'
currency RMB '¥'
currency POUND '£'
currency EUR '€'

# -------------------------------------------------------------- tariff icons
# Numbered tiles for the six rates, on the light panel colour (JPEG has no alpha).
tariff_icon() { # tariff_icon N COLOUR
  jpg "TariffIcon$1.jpg" -size 128x128 xc:"$panel" -fill "$2" -draw 'roundrectangle 6,6 121,121 26,26' \
    -fill 'rgba(255,255,255,0.16)' -draw 'roundrectangle 6,6 121,60 26,26' \
    -fill '#ffffff' -font "$font_bold" -pointsize 76 -gravity center -annotate +0+4 "$1" -resize "$shrink"
}
tariff_icon 1 '#2ba89a'
tariff_icon 2 '#4c84c4'
tariff_icon 3 '#d9a441'
tariff_icon 4 '#d9735f'
tariff_icon 5 '#8c74c4'
tariff_icon 6 '#5daa62'

# ------------------------------------------------------------------ day cells
png DayChecked.png "$(big 20 -fill "$accent" -stroke "$accent_dark" -strokewidth 4 \
  -draw 'roundrectangle 6,6 73,73 14,14' -fill none -stroke '#ffffff' -strokewidth 9 \
  -draw 'stroke-linecap round' -draw 'stroke-linejoin round' -draw 'line 22,42 35,55' -draw 'line 35,55 58,27')"
png DayUnchecked.png "$(big 20 -fill '#ffffff' -stroke '#b7c4ca' -strokewidth 4 \
  -draw 'roundrectangle 6,6 73,73 14,14')"

# ------------------------------------------------------------ tariff dial face
# Lies over the 200 x 200 dial: hour numbers in the silver band inside the coloured
# ring (midnight at the top, running clockwise), and "24h" on the hub.
face=(-size $((200 * s))x$((200 * s)) xc:none -fill "$ink" -font "$font_bold" -pointsize $((10 * s)) -gravity center)
for h in 0 3 6 9 12 15 18 21; do
  read -r dx dy < <(awk -v h="$h" 'BEGIN { a = (180 - h * 15) * atan2(0, -1) / 180;
    printf "%d %d\n", int(75 * sin(a) + (sin(a) < 0 ? -0.5 : 0.5)), int(-75 * cos(a) + (cos(a) < 0 ? -0.5 : 0.5)) }')
  face+=(-annotate "$(printf '%+d%+d' "$((dx * s))" "$((-dy * s))")" "$h")
done
face+=(-fill "$ink" -font "$font_book" -pointsize $((11 * s)) -annotate +0+0 '24h'
       -gravity northwest -fill none -stroke 'rgba(36,52,61,0.55)' -strokewidth "$s" -draw "$(circle 100 100 100 1)")
png ClockFace.png "${face[@]}"

# ----------------------------------------------------------------------- logo
# The mark: a teal disc with a light bolt. The wordmark sits on the dark top band.
mark() { # mark SIZE -> path of a MIFF file
  convert -size 256x256 xc:none \
    \( -size 240x240 radial-gradient:"#48d6c3-$accent_dark" \) -geometry +8+8 -composite \
    \( -size 256x256 xc:black -fill white -draw 'circle 128,128 128,8' \) \
    -alpha off -compose copy_opacity -composite -compose over \
    -fill "$light" -stroke "$light" -strokewidth 6 -draw 'stroke-linejoin round' \
    -draw 'polygon 142,40 74,140 120,140 104,216 182,108 134,108 158,40' \
    -resize "$1x$1" "MIFF:$work/mark$1.miff"
  echo "$work/mark$1.miff"
}
png AppIcon.png "$(mark $((64 * s)))"
png AboutLogo.png "$(mark $((96 * s)))"
png Logo.png -size $((200 * s))x$((56 * s)) xc:none "$(mark $((48 * s)))" -geometry +$((4 * s))+$((4 * s)) -composite \
  -fill "$light" -font "$font_bold" -pointsize $((28 * s)) -annotate +$((62 * s))+$((38 * s)) 'Korvex'

# ---------------------------------------------------------------- bar buttons
# Flat 36 x 36 picture buttons of the three bottom bars: one tile, one symbol each.
bar() { # bar NAME draw-args...   (symbol drawn on the 144 x 144 canvas)
  local target="Bar$1.png"; shift
  convert -size 144x144 xc:none \
    \( -size 136x136 gradient:"$tile_top-$tile_bottom" \) -geometry +4+4 -composite \
    \( -size 144x144 xc:black -fill white -draw 'roundrectangle 4,4 139,139 30,30' \) \
    -alpha off -compose copy_opacity -composite -compose over \
    -fill none -stroke "$tile_edge" -strokewidth 3 -draw 'roundrectangle 5,5 138,138 29,29' \
    -draw 'stroke-linecap round' -draw 'stroke-linejoin round' "$@" -resize "$shrink" "MIFF:$work/bar.miff"
  png "$target" "$work/bar.miff"
}
L=(-fill none -stroke "$light" -strokewidth 8)
A=(-fill none -stroke "$accent" -strokewidth 8)
F=(-stroke none -fill "$light")
FA=(-stroke none -fill "$accent")

bar Home "${F[@]}" -draw 'polygon 72,30 114,68 102,68 102,110 42,110 42,68 30,68' \
  "${FA[@]}" -draw 'roundrectangle 62,80 82,110 4,4'
bar Power "${FA[@]}" -stroke "$accent" -strokewidth 4 \
  -draw 'polygon 84,24 44,82 68,82 58,120 100,60 76,60 92,24'
bar Temp "${L[@]}" -draw 'roundrectangle 61,26 83,96 11,11' "${FA[@]}" -draw 'circle 72,104 72,88' \
  -draw 'rectangle 68,56 76,100' "${L[@]}" -strokewidth 5 -draw 'line 92,40 102,40' \
  -draw 'line 92,56 102,56' -draw 'line 92,72 102,72'
bar Cost "${L[@]}" -draw 'circle 72,72 72,34' -stroke none -fill "$accent" -font "$font_bold" \
  -pointsize 50 -gravity center -annotate +0+2 '$' -gravity northwest
bar Bill "${L[@]}" -strokewidth 7 -draw 'roundrectangle 40,26 104,118 8,8' "${A[@]}" -strokewidth 6 \
  -draw 'line 54,50 90,50' -draw 'line 54,68 90,68' -draw 'line 54,86 76,86' "${FA[@]}" -draw 'roundrectangle 66,96 92,106 4,4'
bar Carbon "${F[@]}" -font "$font_bold" -pointsize 40 -gravity center -annotate -4-2 'CO' \
  -fill "$accent" -pointsize 26 -annotate +40+14 '2' -gravity northwest \
  "${A[@]}" -strokewidth 6 -draw 'line 36,104 108,104'
bar Guide "${L[@]}" -draw 'circle 72,62 72,34' "${F[@]}" -draw 'roundrectangle 58,92 86,100 3,3' \
  -draw 'roundrectangle 62,106 82,114 3,3' "${A[@]}" -strokewidth 6 -draw 'line 62,74 72,60' -draw 'line 72,60 82,74'
bar Account "${F[@]}" -draw 'circle 72,54 72,34' -draw 'path "M 36,112 C 36,72 108,72 108,112 Z"'
bar Basic "${L[@]}" -draw 'line 34,48 110,48' -draw 'line 34,72 110,72' -draw 'line 34,96 110,96' \
  "${FA[@]}" -stroke "$tile_bottom" -strokewidth 4 -draw 'circle 56,48 56,37' \
  -draw 'circle 90,72 90,61' -draw 'circle 66,96 66,85'
bar Tariff "${L[@]}" -draw 'circle 72,72 72,32' "${FA[@]}" -draw 'path "M 72,72 L 72,40 A 32,32 0 0 1 102,82 Z"' \
  "${L[@]}" -strokewidth 6 -draw 'line 72,72 50,90'
bar Data "${L[@]}" -strokewidth 7 -draw 'roundrectangle 34,36 110,108 8,8' "${FA[@]}" \
  -draw 'rectangle 38,40 106,58' "${L[@]}" -strokewidth 5 -draw 'line 34,82 110,82' -draw 'line 66,58 66,108'
bar Electricity "${F[@]}" -draw 'roundrectangle 56,26 64,52 3,3' -draw 'roundrectangle 80,26 88,52 3,3' \
  -draw 'roundrectangle 44,48 100,84 12,12' "${A[@]}" -draw 'line 72,84 72,100' -draw 'line 72,100 64,110' -draw 'line 64,110 52,116'
bar Lan "${F[@]}" -draw 'roundrectangle 56,28 88,52 5,5' -draw 'roundrectangle 26,92 54,114 5,5' \
  -draw 'roundrectangle 58,92 86,114 5,5' -draw 'roundrectangle 90,92 118,114 5,5' \
  "${A[@]}" -strokewidth 6 -draw 'line 72,52 72,92' -draw 'line 40,92 40,72' -draw 'line 40,72 104,72' -draw 'line 104,72 104,92'
bar Gateway "${L[@]}" -strokewidth 7 -draw 'line 50,78 42,34' -draw 'line 94,78 102,34' \
  "${F[@]}" -draw 'roundrectangle 28,76 116,110 12,12' "${FA[@]}" -draw 'circle 50,93 50,87' \
  -draw 'circle 72,93 72,87' -draw 'circle 94,93 94,87'
bar MET "${L[@]}" -draw 'arc 32,44 112,124 180,360' -strokewidth 5 -draw 'line 40,84 48,84' \
  -draw 'line 72,52 72,60' -draw 'line 96,84 104,84' "${A[@]}" -strokewidth 7 -draw 'line 72,84 94,62' \
  "${FA[@]}" -draw 'circle 72,84 72,76' "${F[@]}" -draw 'roundrectangle 40,100 104,108 4,4'
bar HourFactor "${L[@]}" -draw 'circle 72,72 72,34' "${A[@]}" -strokewidth 7 \
  -draw 'line 72,72 72,46' -draw 'line 72,72 92,82' "${FA[@]}" -draw 'circle 72,72 72,66'
bar Website "${L[@]}" -draw 'circle 72,72 72,34' -strokewidth 5 -draw 'ellipse 72,72 16,38 0,360' \
  -draw 'line 34,72 110,72' -draw 'line 40,54 104,54' -draw 'line 40,90 104,90'
bar GooglePowerMeter "${FA[@]}" -draw 'roundrectangle 36,78 54,108 3,3' -draw 'roundrectangle 63,58 81,108 3,3' \
  -draw 'roundrectangle 90,38 108,108 3,3' "${L[@]}" -strokewidth 6 -draw 'line 30,112 114,112'

# ------------------------------------------------------------ saving tips
# 48 x 48 pictures beside the ten tips of resource.ini, in the style of the bar
# buttons on a round tile; tip n's picture shows what tip n is about.
tip() { # tip N draw-args...   (symbol drawn on the 144 x 144 canvas)
  local target="Tip$1.png"; shift
  convert -size 144x144 xc:none \
    \( -size 136x136 gradient:"$tile_top-$tile_bottom" \) -geometry +4+4 -composite \
    \( -size 144x144 xc:black -fill white -draw 'circle 72,72 72,4' \) \
    -alpha off -compose copy_opacity -composite -compose over \
    -fill none -stroke "$tile_edge" -strokewidth 3 -draw 'circle 72,72 72,6' \
    -draw 'stroke-linecap round' -draw 'stroke-linejoin round' "$@" -resize $((48 * s))x$((48 * s)) "MIFF:$work/tip.miff"
  png "$target" "$work/tip.miff"
}
tip 1 "${L[@]}" -strokewidth 9 -draw 'arc 40,44 104,108 -50,230' "${A[@]}" -strokewidth 9 -draw 'line 72,34 72,72'
tip 2 "${L[@]}" -draw 'circle 72,62 72,34' "${F[@]}" -draw 'roundrectangle 58,92 86,100 3,3' \
  -draw 'roundrectangle 62,106 82,114 3,3' "${A[@]}" -strokewidth 6 -draw 'line 62,74 72,60' -draw 'line 72,60 82,74'
tip 3 "${L[@]}" -draw 'roundrectangle 61,26 83,96 11,11' "${FA[@]}" -draw 'circle 72,104 72,88' \
  -draw 'rectangle 68,56 76,100' "${L[@]}" -strokewidth 5 -draw 'line 92,40 102,40' \
  -draw 'line 92,56 102,56' -draw 'line 92,72 102,72'
tip 4 "${L[@]}" -strokewidth 7 -draw 'roundrectangle 38,30 106,114 8,8' -draw 'line 38,50 106,50' \
  "${A[@]}" -strokewidth 7 -draw 'circle 72,82 72,62' "${F[@]}" -draw 'circle 52,40 52,36' -draw 'circle 66,40 66,36'
tip 5 "${L[@]}" -strokewidth 5 -draw 'line 26,42 118,42' "${F[@]}" \
  -draw 'polygon 36,44 64,44 70,56 62,58 62,92 38,92 38,58 30,56' "${FA[@]}" -draw 'roundrectangle 80,44 108,82 4,4'
tip 6 "${L[@]}" -strokewidth 7 -draw 'roundrectangle 46,24 98,120 8,8' -draw 'line 46,58 98,58' \
  "${A[@]}" -strokewidth 7 -draw 'line 58,36 58,48' -draw 'line 58,70 58,90'
tip 7 "${F[@]}" -draw 'roundrectangle 36,72 108,110 10,10' -draw 'roundrectangle 28,62 116,70 3,3' \
  -draw 'circle 72,54 72,48' "${A[@]}" -strokewidth 5 -draw 'line 56,44 51,34' -draw 'line 51,34 58,24' \
  -draw 'line 88,44 83,34' -draw 'line 83,34 90,24'
tip 8 "${L[@]}" -draw 'circle 66,76 66,42' "${A[@]}" -strokewidth 7 -draw 'line 66,76 66,54' -draw 'line 66,76 84,84' \
  "${FA[@]}" -stroke "$tile_bottom" -strokewidth 3 -draw 'polygon 104,22 86,52 98,52 92,72 116,42 104,42 112,22'
tip 9 "${FA[@]}" -draw 'path "M 36,30 L 58,30 C 50,60 50,90 44,114 L 36,114 Z"' \
  -draw 'path "M 108,30 L 86,30 C 94,60 94,90 100,114 L 108,114 Z"' \
  "${L[@]}" -strokewidth 7 -draw 'roundrectangle 36,30 108,114 4,4' -strokewidth 5 -draw 'line 72,30 72,114' -draw 'line 36,72 108,72'
tip 10 "${L[@]}" -strokewidth 6 -draw 'line 32,34 32,108' -draw 'line 32,108 114,108' "${A[@]}" -strokewidth 7 \
  -draw 'line 40,92 58,70' -draw 'line 58,70 74,80' -draw 'line 74,80 92,48' -draw 'line 92,48 108,58'

}

draw_all
s=2 shrink=50%
draw_all
echo "pictures written to $out"
