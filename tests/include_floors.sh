#!/bin/sh
# The source folders stand on floors, and every include points down (or
# stays on its own floor): a folder never includes one above it, so no two
# folders include each other. Lists every include that points up.
#   base < params < dsp < effects < soundboard < engine < ui < app < cli
set -eu
src=${1:?usage: include_floors.sh SRC_DIR}
floors="base params dsp effects soundboard engine ui app cli"

rank() {
  i=0
  for f in $floors; do
    [ "$f" = "$1" ] && { echo $i; return; }
    i=$((i + 1))
  done
  echo -1
}

bad=0
for dir in $floors; do
  [ -d "$src/$dir" ] || continue
  own=$(rank "$dir")
  # "folder/file.h" includes, with the file and line that make them.
  for hit in $(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$src/$dir" |
               sed -E 's/[[:space:]]+//g; s/#include"//; s/\/$//'); do
    target=${hit##*:}
    to=$(rank "$target")
    [ "$to" -lt 0 ] && continue
    if [ "$to" -gt "$own" ]; then
      echo "upward include: ${hit%:*} includes $target/ (floor $dir)"
      bad=1
    fi
  done
done
[ $bad -eq 0 ] && echo "include floors: every include points down"
exit $bad
