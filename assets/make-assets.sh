#!/bin/sh
# Makes the pictures of the sample host tree: the full-screen service
# backgrounds (8-bit RLE8 BMP), the exit key at three sizes and the ten
# footer key pictures (GIF). Needs ImageMagick 6 (convert). The outputs are
# committed, so only whoever changes the artwork runs this.
#
#   sh assets/make-assets.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)
tree="$here/tree"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

IM=${CONVERT:-convert}
command -v "$IM" >/dev/null 2>&1 || { echo "make-assets: ImageMagick's convert is needed" >&2; exit 1; }

mkdir -p "$tree/Standard" "$tree/Footer"

# Arithmetic on the design grid: awk does the fractions, results are rounded.
calc() { awk "BEGIN { v = $1; printf \"%d\", (v < 0 ? v - 0.5 : v + 0.5) }"; }

# ---------------------------------------------------------------------------
# Backgrounds. Designed for 1280 x 1024 and scaled per axis. The header bar
# covers the top 1560 twips, the heading line ends at 2240, the footer key bar
# starts at 13740 (15 twips a pixel in the design). Between heading and footer
# lies the work area: a light band with soft ripples and two wiped streaks.
# Colours change little along a row, which keeps the RLE8 runs long.
background() {
    W=$1 H=$2
    fx="$W/1280" fy="$H/1024"
    hdr=$(calc "1560/15*$fy")
    top=$(calc "2240/15*$fy")
    foot=$(calc "13740/15*$fy")
    wh=$((foot - top))
    # the work area, in its own coordinates (y measured from its top)
    ripples=""
    for r in 90 150 220 300 390 490; do
        rx=$(calc "$r*$fx"); ry=$(calc "$r*$fy")
        ripples="$ripples ellipse $(calc "1110*$fx"),$(calc "(830-149)*$fy") $rx,$ry 0,360"
    done
    for r in 60 115 180; do
        rx=$(calc "$r*$fx"); ry=$(calc "$r*$fy")
        ripples="$ripples ellipse $(calc "170*$fx"),$(calc "(250-149)*$fy") $rx,$ry 0,360"
    done
    lw=$(awk "BEGIN { v = 2*$fy; printf \"%.2f\", (v < 1 ? 1 : v) }")
    streaks="polygon $(calc "430*$fx"),0 $(calc "600*$fx"),0 $(calc "330*$fx"),$wh $(calc "160*$fx"),$wh
             polygon $(calc "640*$fx"),0 $(calc "690*$fx"),0 $(calc "420*$fx"),$wh $(calc "370*$fx"),$wh"
    "$IM" -size "${W}x${wh}" gradient:'#f2f6f9-#d9e4ec' \
        -fill 'rgba(255,255,255,0.30)' -stroke none -draw "$streaks" \
        -fill none -stroke '#cddae4' -strokewidth "$lw" -draw "$ripples" \
        \( -size "${W}x$(calc "12*$fy")" gradient:'#b9cad7-#e9f0f5' -alpha set \
           -channel A -fx 'max(0,1-j/h)' +channel \) -geometry +0+0 -compose Over -composite \
        "$work/area.png"
    "$IM" -size "${W}x${H}" xc:'#c0c0c0' \
        \( -size "${W}x${hdr}" gradient:'#2c4760-#3d5d78' \) -geometry +0+0 -composite \
        \( -size "${W}x$((top - hdr))" gradient:'#d2dee7-#c3d2de' \) -geometry "+0+$hdr" -composite \
        "$work/area.png" -geometry "+0+$top" -composite \
        \( -size "${W}x$((H - foot))" gradient:'#3a5a75-#233d55' \) -geometry "+0+$foot" -composite \
        -fill none -stroke '#98adbd' -strokewidth 1 -draw "line 0,$((top - 1)) $W,$((top - 1))" \
        "$work/bg.png"
    # palette without dithering, written as a plain 40-byte-header BMP with RLE8
    "$IM" "$work/bg.png" -depth 8 -treedepth 8 +dither -colors 256 -type Palette -compress RLE "BMP3:$tree/Standard/service_$W.bmp"
}

background 800 600
background 1024 768
background 1280 1024

# ---------------------------------------------------------------------------
# Key pictures. Each is drawn on a 384 x 320 grid (four times the 96 x 80
# picture of a footer key at 1280 x 1024) in ImageMagick's drawing language,
# scaled down, laid on the key grey where it is partly transparent and saved
# as a GIF whose background is transparent.
ink="stroke '#1e3246' stroke-width 12 stroke-linejoin round stroke-linecap round"

# key_picture OUT WIDTH HEIGHT: draws the picture read from standard input
key_picture() {
    out=$1 w=$2 h=$3
    "$IM" -size 384x320 xc:none -draw "$(cat)" -resize "${w}x${h}!" "$work/key.png"
    "$IM" \( "$work/key.png" -background '#c0c0c0' -alpha remove \) \
        \( "$work/key.png" -alpha extract -threshold 30% \) \
        -alpha off -compose CopyOpacity -composite \
        +dither -colors 255 "GIF:$out"
}

# an arrow pointing left, turned by DEGREES about the middle
arrow() {
    cat <<MVG
push graphic-context
affine 1,0,0,1,192,160 rotate $1 affine 1,0,0,1,-192,-160
$ink fill '#2f80c8'
polygon 70,160 174,60 174,118 314,118 314,202 174,202 174,260
stroke none fill '#8cc3ee'
polygon 100,158 162,98 162,130 300,130 300,150 162,150
pop graphic-context
MVG
}

exit_door() {
    cat <<MVG
$ink fill '#33475a'
rectangle 58,34 206,294
fill '#b9814b'
polygon 58,34 136,62 136,272 58,294
stroke none fill '#d9a46c'
polygon 70,52 124,70 124,92 70,76
fill '#1e3246'
circle 120,172 120,182
$ink fill '#3aa655'
polygon 156,136 262,136 262,90 346,164 262,238 262,192 156,192
stroke none fill '#8fd69e'
polygon 168,148 274,148 274,118 320,160 168,160
MVG
}

gear() {
    awk 'BEGIN {
        pi = atan2(0, -1); n = 10; ro = 124; ri = 98
        printf "M"
        for (i = 0; i < n; i++) {
            a = 2 * pi * i / n; t = pi / n
            printf " %.1f,%.1f", 192 + ri * cos(a - 0.50 * t), 160 + ri * sin(a - 0.50 * t)
            printf " %.1f,%.1f", 192 + ro * cos(a - 0.32 * t), 160 + ro * sin(a - 0.32 * t)
            printf " %.1f,%.1f", 192 + ro * cos(a + 0.32 * t), 160 + ro * sin(a + 0.32 * t)
            printf " %.1f,%.1f", 192 + ri * cos(a + 0.50 * t), 160 + ri * sin(a + 0.50 * t)
        }
        print " Z M 232,160 A 40,40 0 1,0 152,160 A 40,40 0 1,0 232,160 Z"
    }' > "$work/gear.path"
    cat <<MVG
$ink fill '#8a9bab' fill-rule evenodd
path '$(cat "$work/gear.path")'
stroke none fill '#c3ced8'
path 'M 192,88 A 72,72 0 0,0 120,160 L 138,160 A 54,54 0 0,1 192,106 Z'
MVG
}

drop() {
    cat <<MVG
$ink fill '#3a9be0'
path 'M192,34 C192,34 98,146 98,204 A94,94 0 0,0 286,204 C286,146 192,34 192,34 Z'
stroke '#d7eefc' stroke-width 14 fill none
path 'M136,206 C136,236 152,254 174,262'
stroke none fill '#d7eefc'
circle 150,168 150,178
MVG
}

sun() {
    rays=$(awk 'BEGIN { pi = atan2(0, -1)
        for (i = 0; i < 12; i++) { a = 2 * pi * i / 12
            printf "line %.1f,%.1f %.1f,%.1f ", 192 + 86 * cos(a), 160 + 86 * sin(a), 192 + 128 * cos(a), 160 + 128 * sin(a) } }')
    cat <<MVG
stroke '#1e3246' stroke-width 30 stroke-linecap round
$rays
stroke '#f29400' stroke-width 16
$rays
$ink fill '#f7c21b'
circle 192,160 192,98
stroke none fill '#fde68a'
path 'M 150,150 A 44,44 0 0,1 190,118 L 190,132 A 30,30 0 0,0 164,152 Z'
MVG
}

house() {
    cat <<MVG
$ink fill '#8c4a36'
rectangle 244,64 276,130
fill '#f2e4c4'
rectangle 100,150 284,282
fill '#c9503a'
polygon 56,168 192,46 328,168
fill '#8a5a32'
rectangle 166,196 218,282
fill '#a9d8f5'
rectangle 232,182 266,216
rectangle 118,182 152,216
MVG
}

clock() {
    ticks=$(awk 'BEGIN { pi = atan2(0, -1)
        for (i = 0; i < 12; i++) { a = 2 * pi * i / 12; r = (i % 3 ? 94 : 84)
            printf "line %.1f,%.1f %.1f,%.1f ", 192 + r * cos(a), 160 + r * sin(a), 192 + 104 * cos(a), 160 + 104 * sin(a) } }')
    cat <<MVG
$ink fill '#fbfcfd'
circle 192,160 192,34
stroke '#1e3246' stroke-width 8
$ticks
stroke-width 16
line 192,160 150,106
stroke-width 12
line 192,160 262,120
stroke '#c9503a' stroke-width 6
line 192,160 206,238
stroke none fill '#1e3246'
circle 192,160 192,172
MVG
}

magnifier() {
    cat <<MVG
stroke '#1e3246' stroke-width 48 stroke-linecap round
line 232,204 318,288
stroke '#5b3b24' stroke-width 26
line 240,212 312,282
$ink fill '#bfe3fa'
circle 164,134 164,40
stroke '#7d8e9e' stroke-width 10 fill none
circle 164,134 164,52
stroke '#ffffff' stroke-width 12
path 'M 114,134 A 50,50 0 0,1 164,84'
MVG
}

for size in 800:60:50 1024:77:64 1280:96:80; do
    IFS=: read -r res w h <<SIZE
$size
SIZE
    exit_door | key_picture "$tree/Standard/F_Exit_$res.gif" "$w" "$h"
done

arrow 0   | key_picture "$tree/Footer/F01.gif" 96 80
arrow 180 | key_picture "$tree/Footer/F02.gif" 96 80
arrow 90  | key_picture "$tree/Footer/F03.gif" 96 80
arrow 270 | key_picture "$tree/Footer/F04.gif" 96 80
gear      | key_picture "$tree/Footer/F05.gif" 96 80
drop      | key_picture "$tree/Footer/F06.gif" 96 80
sun       | key_picture "$tree/Footer/F07.gif" 96 80
house     | key_picture "$tree/Footer/F08.gif" 96 80
clock     | key_picture "$tree/Footer/F09.gif" 96 80
magnifier | key_picture "$tree/Footer/F10.gif" 96 80
