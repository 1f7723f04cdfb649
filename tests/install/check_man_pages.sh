#!/usr/bin/env bash
# The man pages render without a warning, each program's page describes every option its
# --help lists, and the help fits an 80-column terminal.
#
#   check_man_pages.sh MAN_DIR PROGRAM...
set -euo pipefail
man_dir=$1
shift
command -v groff >/dev/null || { echo "groff is missing (Debian: groff-base)"; exit 77; }

faults=0
for page in "$man_dir"/*.[1-8]; do
  warnings=$(groff -man -ww -z "$page" 2>&1 || true)
  if [ -n "$warnings" ]; then
    echo "$(basename "$page"): $warnings"
    faults=$((faults + 1))
  fi
done
for program in "$@"; do
  name=$(basename "$program")
  page="$man_dir/$name.1"
  [ -f "$page" ] || { echo "$name has no man page"; faults=$((faults + 1)); continue; }
  while IFS= read -r long; do
    echo "$name --help has a line of ${#long} columns: $long"
    faults=$((faults + 1))
  done < <("$program" --help | awk 'length > 80')
  for option in $("$program" --help | grep -oE -- '--[a-z0-9][a-z0-9-]*' | sort -u); do
    # In roff a hyphen to keep is written \-.
    if ! grep -qF -- "${option//-/\\-}" "$page"; then
      echo "$name.1 does not describe $option"
      faults=$((faults + 1))
    fi
  done
done
[ "$faults" -eq 0 ] || { echo "$faults fault(s) in the man pages and the help"; exit 1; }
echo "the man pages render cleanly and describe every option; the help fits 80 columns"
