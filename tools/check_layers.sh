#!/usr/bin/env bash
# Holds the source folders to their layers. Prints how often each folder includes each
# other one, then fails, naming file and line, on an include that runs up or sideways,
# and on a folder whose CMake links differ from the folders it includes (a link without
# an include hides a dependency that nothing uses; an include without a link only links
# by luck, through another folder's links).
#
#   tools/check_layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The layers, lowest first, each with what it may include besides itself.
layers='
platform:
datafiles: platform
doorlayer: platform datafiles
screenkit: platform datafiles doorlayer
match:     platform datafiles doorlayer screenkit
mail:      platform datafiles doorlayer screenkit
door:      platform datafiles doorlayer screenkit match mail
util:      platform datafiles doorlayer
convert:   platform datafiles doorlayer
programs:  platform datafiles doorlayer screenkit match mail door util convert
'
# Folders outside the layers, which no layer may include.
outside='tests bench tools demo'

folders=$(sed -n 's/^\([a-z]*\):.*/\1/p' <<<"$layers" | tr '\n' ' ')

# "link FROM TO" for every folder of the layers that a target_link_libraries in FROM names.
links() {
  for from in $folders; do
    sed -n '/target_link_libraries(/,/)/p' "$from/CMakeLists.txt" | tr '()' '  ' | tr -s ' \t' '\n' |
      sed -n "s/^\(.\+\)$/link $from \1/p"
  done
}

# shellcheck disable=SC2086
{ links; grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' $folders --include='*.h' --include='*.cpp' || true; } |
awk -v layers="$layers" -v outside="$outside" '
BEGIN {
  n = split(layers, rows, "\n")
  for (i = 1; i <= n; i++) {
    if (rows[i] !~ /:/) continue
    split(rows[i], parts, ":")
    folder = parts[1]
    order[++folders] = folder
    layer[folder] = 1
    k = split(parts[2], allowed, " ")
    for (j = 1; j <= k; j++) may[folder, allowed[j]] = 1
  }
  k = split(outside, out, " ")
  for (j = 1; j <= k; j++) known[out[j]] = 1
  faults = 0
}
$1 == "link" { if ($3 in layer && $3 != $2) linked[$2, $3] = 1; next }
{
  # file:line:#include "to/..." with any leading ../ taken off the path
  split($0, f, ":")
  from = f[1]; sub(/\/.*/, "", from)
  path = $0; sub(/^[^:]*:[0-9]+:[^<"]*[<"]/, "", path); sub(/[>"].*/, "", path); sub(/^(\.\.\/)+/, "", path)
  if (path !~ /\//) next
  to = path; sub(/\/.*/, "", to)
  if (!(to in layer) && !(to in known)) next  # a system header
  if (to == from) next
  count[from, to]++
  if (!((from, to) in may)) {
    printf "%s:%s: %s/ includes %s, against the layers\n", f[1], f[2], from, path > "/dev/stderr"
    faults++
  }
}
END {
  printf "%-10s", "includes"
  for (j = 1; j <= folders; j++) printf " %9s", order[j]
  printf "\n"
  for (i = 1; i <= folders; i++) {
    printf "%-10s", order[i]
    for (j = 1; j <= folders; j++)
      printf " %9s", i == j ? "-" : ((order[i], order[j]) in count ? count[order[i], order[j]] : ".")
    printf "\n"
  }
  for (i = 1; i <= folders; i++)
    for (j = 1; j <= folders; j++) {
      a = order[i]; b = order[j]
      # an include against the layers is reported above, its link is beside the point
      if (a == b || !((a, b) in may)) continue
      if (((a, b) in count) && !((a, b) in linked)) {
        printf "%s/CMakeLists.txt: %s/ includes %s/ but does not link it\n", a, a, b > "/dev/stderr"; faults++
      } else if (!((a, b) in count) && ((a, b) in linked)) {
        printf "%s/CMakeLists.txt: %s/ links %s/ but includes nothing of it\n", a, a, b > "/dev/stderr"; faults++
      }
    }
  if (faults > 0) { printf "%d fault(s) against the layers\n", faults > "/dev/stderr"; exit 1 }
  print "the layers hold"
}'
