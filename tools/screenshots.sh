#!/usr/bin/env bash
# Renders the screenshots of the desktop program into docs/screenshots/ (PNG), in Czech and in
# English, with the offscreen platform and the DejaVu fonts (package fonts-dejavu-core); Arial, which
# the About dialog asks for, is drawn in its metric twin Liberation Sans (fonts-liberation2).
#   tools/screenshots.sh [BUILD-FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target kavro-screenshots
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
# One font for every machine, so that the pictures do not depend on what else is installed.
fontdir=$(mktemp -d)
trap 'rm -rf "$fontdir"' EXIT
cat > "$fontdir/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <cachedir>$fontdir/cache</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>Sans Serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <alias binding="same"><family>Arial</family><accept><family>Liberation Sans</family></accept></alias>
</fontconfig>
CONF
export FONTCONFIG_FILE="$fontdir/fonts.conf"
"$build/tools/kavro-screenshots" "$build" docs/screenshots
ls docs/screenshots
