#!/bin/sh
# wine-run-rows.sh WINE_RUN: wine-run against a fake wine, a row a case. The
# fake's first start does what the row says and every later one ends with 0;
# each row gives the status wine-run must end with and how many starts it
# must make. Only a start that wine failed (status 1, its one line alone) is
# made again.
wine_run=$1
work=$(mktemp -d) || exit 1
trap 'rm -f "$work"/*; rmdir "$work"' EXIT
cat >"$work/wine" <<'FAKE'
#!/bin/sh
# The fake: counts its starts; the first one is the row's.
count=$(cat "$FAKE_STARTS" 2>/dev/null || echo 0)
echo $((count + 1)) >"$FAKE_STARTS"
[ "$count" = 0 ] || exit 0
printf '%b' "$FAKE_ERRORS" >&2
exit "$FAKE_STATUS"
FAKE
failed='err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018\n'
failures=0
# row NAME STATUS ERRORS WANTED_STATUS WANTED_STARTS
row() {
  rm -f "$work/starts"
  FAKE_STARTS=$work/starts FAKE_STATUS=$2 FAKE_ERRORS=$3 sh "$wine_run" sh "$work/wine" \
    2>/dev/null
  status=$?
  starts=$(cat "$work/starts")
  if [ "$status" != "$4" ] || [ "$starts" != "$5" ]; then
    echo "$1: status $status after $starts starts, wanted $4 after $5"
    failures=$((failures + 1))
  fi
}
row wine_failed_the_start 1 "$failed" 0 2
row programs_own_status_1 1 "" 1 1
row programs_status_1_with_its_errors 1 "no input\n" 1 1
row a_start_inside_made_again 1 "${failed}the system failed to start a process\n" 1 1
row the_line_with_another_status 2 "$failed" 2 1
row the_line_and_success 0 "$failed" 0 1
[ "$failures" = 0 ]
