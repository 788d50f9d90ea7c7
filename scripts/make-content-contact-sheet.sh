#!/usr/bin/env bash
# Puts every demonstration picture, labelled with its file name, on one sheet
# (docs/content-contact-sheet.png), so the whole set can be checked by eye.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here/content/Images"
montage -label '%f' -font DejaVu-Sans -pointsize 11 -geometry 192x96+4+4 -tile 8x \
  -background '#dddddd' $(ls *.PNG | sort) -alpha off -depth 8 "PNG24:$here/docs/content-contact-sheet.png"
echo "$here/docs/content-contact-sheet.png"
