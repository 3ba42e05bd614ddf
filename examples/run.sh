#!/usr/bin/env bash
# Runs each program on each shipped example, in a scratch copy of the
# example's directory, and shows the output file, the report (when the
# example fails on purpose) and the exit status.
#
# usage: run.sh EXAMPLES_DIR   with PARTCOUNT, SPREADCUT, TREEORDER naming
# the programs (a program left unnamed is skipped).
set -u
examples=${1:?usage: run.sh EXAMPLES_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

show() {  # show FILE: its bytes, line ends made visible
  sed -e 's/\r$/\\r/' "$1"
}

for program in partcount spreadcut treeorder; do
  var=${program^^}
  binary=${!var:-}
  [ -n "$binary" ] || continue
  for case_dir in "$examples/$program"/*/; do
    [ -d "$case_dir" ] || continue
    name=$(basename "$case_dir")
    work="$scratch/$program-$name"
    mkdir -p "$work"
    cp "$case_dir"/* "$work"/
    echo "== $program: $name"
    for input in "$case_dir"/*.in; do
      echo "-- $(basename "$input"):"
      show "$input"
    done
    (cd "$work" && "$binary" >"$scratch/report")
    status=$?
    for output in "$work"/*.out; do
      [ -e "$output" ] || continue
      echo "-- $(basename "$output"):"
      show "$output"
    done
    if [ -s "$scratch/report" ]; then
      echo "-- report on standard output:"
      show "$scratch/report"
    fi
    echo "-- exit status $status"
    echo
  done
done
