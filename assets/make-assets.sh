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
