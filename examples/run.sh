#!/usr/bin/env bash
# Runs each program on each example in a scratch directory holding a copy of
# the example's input, shows the input, the output file, the report and the
# exit status, and compares them with what the example expects:
#   <output file>.expected  the output file's bytes; when an example has
#                           none, the run must leave no output file
#   status.expected         the exit status
# A report's addresses differ from build to build, so of the report only its
# first words ("Runtime error N at 0x") are compared, N with the status; a
# run that ends with status 0 must write nothing to standard output.
#
# usage: run.sh [EXAMPLES_DIR]   (default: the directory that holds run.sh)
# The programs: the ones that PARTCOUNT, SPREADCUT and TREEORDER name, if
# set; otherwise the installed ones (the bin/ directory of the prefix that
# run.sh is installed under, or else the search path).
# Exits 1 when a run differs from its example, a program is not found, or
# no example is found at all.
set -u
here=$(cd "$(dirname "$0")" && pwd)
examples=${1:-$here}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
programs=(partcount spreadcut treeorder)
failed=0
missing=()
runs=0

show() {  # show FILE: its bytes, line ends made visible
  sed -e 's/\r$/\\r/' "$1"
}

output_name() {  # output_name PROGRAM
  case $1 in
    partcount) echo t2.out ;;
    spreadcut) echo epidemic.out ;;
    treeorder) echo nlr.out ;;
  esac
}

find_program() {  # find_program PROGRAM: the path of the program to run
  local var=${1^^}
  if [ -n "${!var:-}" ]; then
    # Each run starts in a scratch directory: a relative path is taken from
    # where run.sh was started, a bare name from the search path.
    case ${!var} in
      /*) echo "${!var}" ;;
      */*) echo "$PWD/${!var}" ;;
      *) command -v "${!var}" ;;
    esac
  elif [ -x "$here/../../../../bin/$1" ]; then
    # run.sh is installed as PREFIX/share/doc/taskprograms/examples/run.sh.
    (cd "$here/../../../../bin" && echo "$PWD/$1")
  else
    command -v "$1"
  fi
}

differs() {  # differs WHAT
  echo "-- DIFFERS from the example: $1"
  failed=1
}

for program in "${programs[@]}"; do
  if ! binary=$(find_program "$program") || [ ! -x "$binary" ]; then
    echo "== $program: not found (install it, or set ${program^^} to its path)"
    missing+=("$program")
    continue
  fi
  output=$(output_name "$program")
  for case_dir in "$examples/$program"/*/; do
    [ -d "$case_dir" ] || continue
    name=$(basename "$case_dir")
    work="$scratch/$program-$name"
    mkdir -p "$work"
    cp "$case_dir"/*.in "$work"/
    echo "== $program: $name"
    runs=$((runs + 1))
    for input in "$case_dir"/*.in; do
      echo "-- $(basename "$input"):"
      show "$input"
    done
    (cd "$work" && "$binary" >"$scratch/report")
    status=$?
    if [ -e "$work/$output" ]; then
      echo "-- $output:"
      show "$work/$output"
    else
      echo "-- no $output"
    fi
    if [ -s "$scratch/report" ]; then
      echo "-- report on standard output:"
      show "$scratch/report"
    fi
    echo "-- exit status $status"

    expected="$case_dir/$output.expected"
    if [ -e "$expected" ]; then
      cmp -s "$expected" "$work/$output" || differs "$output is not $output.expected"
    elif [ -e "$work/$output" ]; then
      differs "$output exists; the example expects none"
    fi
    want=$(cat "$case_dir/status.expected" 2>/dev/null) || want="(no status.expected)"
    [ "$status" = "$want" ] || differs "exit status $status, expected $want"
    if [ "$status" = 0 ]; then
      [ ! -s "$scratch/report" ] || differs "a normal run wrote to standard output"
    else
      first=$(head -n 1 "$scratch/report")
      [[ "$first" =~ ^Runtime\ error\ $status\ at\ 0x[0-9A-F]{8}$'\r'$ ]] ||
        differs "the report does not begin with \"Runtime error $status at 0x\""
    fi
    echo
  done
done
if [ ${#missing[@]} -eq ${#programs[@]} ]; then
  echo "run.sh: no programs found (install them, or set PARTCOUNT, SPREADCUT and TREEORDER)" >&2
  exit 1
fi
if [ $runs -eq 0 ]; then
  echo "run.sh: no examples in $examples" >&2
  exit 1
fi
[ $failed -eq 0 ] || echo "run.sh: some runs differ from their examples" >&2
if [ ${#missing[@]} -gt 0 ]; then
  echo "run.sh: not found: ${missing[*]}" >&2
  exit 1
fi
[ $failed -eq 0 ] || exit 1
echo "run.sh: every run as its example expects"
