#!/usr/bin/env bash
# Redraws the application icon at every bundle size with ImageMagick (needs no SVG delegate).
# The results are committed; run this only when the artwork changes.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 512x512 xc:none \
  -fill '#0F172A' -draw 'roundrectangle 16,16 495,495 104,104' \
  -fill none -stroke '#38BDF8' -strokewidth 56 -draw 'circle 256,256 256,114' \
  -stroke '#F59E0B' -draw 'arc 114,114 398,398 270,360' \
  -stroke none -fill '#E2E8F0' -draw 'circle 256,256 256,216' \
  PNG32:icon.png
for size in 32 64 128; do convert icon.png -resize ${size}x${size} PNG32:${size}x${size}.png; done
convert icon.png -resize 256x256 PNG32:128x128@2x.png
convert icon.png -define icon:auto-resize=256,128,64,48,32,16 icon.ico
# The window icon compiled into the program: 32 x 32 RGBA, 4096 bytes.
convert 32x32.png -depth 8 rgba:32x32.rgba
python3 make_icns.py icon.icns 128x128.png:ic07 128x128@2x.png:ic08 icon.png:ic09
