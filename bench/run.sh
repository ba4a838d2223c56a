#!/usr/bin/env bash
# Times the benchmarks of bench/korvalen (*.kvl) and bench/prolog (*.pl) with
# korvalen, SWI-Prolog and GNU Prolog, side by side.
#
#   bench/run.sh [-r RUNS] [-t SECONDS] [NAME...]
#
#   -r RUNS      runs per benchmark and system (default 5); the median is shown
#   -t SECONDS   time limit of one run (default 600)
#   NAME         benchmarks to run (default: every bench/korvalen/*.kvl)
#
# Missing Prolog systems are installed from Debian when running as root;
# otherwise the apt-get command is printed and the missing system is skipped.
# build/korvalen is built (release preset) when it does not exist.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
bench_dir="$root/bench"
runs=5
limit=600

usage() { sed -n '2,14s/^# \{0,1\}//p' "$0"; }

while getopts "r:t:h" opt; do
  case "$opt" in
    r) runs="$OPTARG" ;;
    t) limit="$OPTARG" ;;
    h) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case "$runs" in ''|*[!0-9]*|0) echo "run.sh: -r needs a positive number" >&2; exit 2 ;; esac

# ---------------------------------------------------------------- set-up

missing=()
command -v swipl >/dev/null 2>&1 || missing+=(swi-prolog-nox)
command -v gprolog >/dev/null 2>&1 || missing+=(gprolog)
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing ${missing[*]} ..."
    if ! { DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >/dev/null ||
           { apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >/dev/null; }; }; then
      echo "run.sh: apt-get install ${missing[*]} failed" >&2
    fi
  else
    echo "Missing: ${missing[*]}. Install with:"
    echo "    sudo apt-get install -y ${missing[*]}"
    echo "(continuing without them)"
  fi
fi

korvalen="$root/build/korvalen"
if [ ! -x "$korvalen" ]; then
  echo "Building korvalen (release) ..."
  (cd "$root" && { [ -f build/build.ninja ] || cmake --preset release >/dev/null; } &&
     cmake --build build >/dev/null) || echo "run.sh: building korvalen failed" >&2
fi

systems=()
[ -x "$korvalen" ] && systems+=(korvalen)
command -v swipl >/dev/null 2>&1 && systems+=(swipl)
command -v gprolog >/dev/null 2>&1 && systems+=(gprolog)
if ((${#systems[@]} == 0)); then
  echo "run.sh: no system to run" >&2
  exit 1
fi

if (($# == 0)); then
  set --
  for f in "$bench_dir"/korvalen/*.kvl; do set -- "$@" "$(basename "$f" .kvl)"; done
fi

for name in "$@"; do
  if [ ! -f "$bench_dir/korvalen/$name.kvl" ] || [ ! -f "$bench_dir/prolog/$name.pl" ]; then
    echo "run.sh: no benchmark named $name (see bench/korvalen/*.kvl)" >&2
    exit 2
  fi
done

# korvalen writes its console transcript (a.out) into the current directory:
# every run happens in a scratch directory that is removed at the end.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# ---------------------------------------------------------------- running

# run_once SYSTEM NAME: runs one benchmark once; prints "SECONDS ANSWER"
# (ANSWER with blanks removed; "timeout", "crash(N)" or "none" when there is
# no answer).
run_once() {
  local sys="$1" name="$2" start end rc answer
  local out="$work/out"
  start=$(date +%s.%N)
  case "$sys" in
    korvalen) timeout "$limit" "$korvalen" "$bench_dir/korvalen/$name.kvl" </dev/null >"$out" 2>&1 ;;
    swipl)    timeout "$limit" swipl -q -g main -t halt "$bench_dir/prolog/$name.pl" </dev/null >"$out" 2>&1 ;;
    gprolog)  timeout "$limit" gprolog --consult-file "$bench_dir/prolog/$name.pl" \
                --query-goal 'main,halt' </dev/null >"$out" 2>&1 ;;
  esac
  rc=$?
  end=$(date +%s.%N)
  case "$sys" in
    korvalen)
      # "  R = value" then "yes.", or "no."
      answer=$(awk '/^  R = /{sub(/^  R = /, ""); v=$0} /^no\.$/{v="no"} END{print v}' "$out") ;;
    swipl)
      answer=$(tail -n 1 "$out") ;;
    gprolog)
      # the line after the echo of the query (GNU Prolog prints a banner first)
      answer=$(awk 'seen{print; exit} /main,halt\./{seen=1}' "$out") ;;
  esac
  answer=$(printf '%s' "$answer" | tr -d ' \r\t')
  if [ "$rc" -eq 124 ]; then answer="timeout"
  elif [ "$rc" -ne 0 ] && [ -z "$answer" ]; then answer="crash($rc)"
  elif [ -z "$answer" ]; then answer="none"
  fi
  awk -v s="$start" -v e="$end" -v a="$answer" 'BEGIN { printf "%.3f %s\n", e - s, a }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) printf "%.3f", v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo
echo "Runs per benchmark and system: $runs (median wall time in seconds, start-up included)"
for sys in "${systems[@]}"; do
  case "$sys" in
    korvalen) echo "  korvalen: $korvalen" ;;
    swipl)    echo "  swipl:    $(swipl --version 2>/dev/null)" ;;
    gprolog)  echo "  gprolog:  $(gprolog --version 2>&1 | head -n 1) (consulted, byte code)" ;;
  esac
done
echo

header=$(printf '%-10s %10s %10s %10s %12s  %s' benchmark korvalen swipl gprolog korv/swipl answers)
echo "$header"
echo "${header//?/-}"

status=0
for name in "$@"; do
  declare -A med=([korvalen]="-" [swipl]="-" [gprolog]="-")
  declare -A ans=()
  for sys in "${systems[@]}"; do
    times=()
    answer=""
    for ((i = 1; i <= runs; i++)); do
      read -r t a < <(run_once "$sys" "$name")
      times+=("$t")
      [ -z "$answer" ] && answer="$a"
      [ "$a" != "$answer" ] && answer="$answer|$a"   # runs disagree
      case "$a" in timeout|crash*) break ;; esac      # no point repeating
    done
    ans[$sys]="$answer"
    case "$answer" in
      timeout) med[$sys]=">$limit" ;;
      crash*)  med[$sys]="crash" ;;
      *)       med[$sys]=$(printf '%s\n' "${times[@]}" | median) ;;
    esac
  done
  ratio="-"
  if [[ "${med[korvalen]}" =~ ^[0-9.]+$ && "${med[swipl]}" =~ ^[0-9.]+$ ]]; then
    ratio=$(awk -v k="${med[korvalen]}" -v s="${med[swipl]}" 'BEGIN { if (s > 0) printf "%.1f", k / s; else print "-" }')
  fi
  # answers: "ok <answer>" when every system agrees, else each system's answer
  agree=1 first=""
  for sys in "${systems[@]}"; do
    [ -z "$first" ] && first="${ans[$sys]}"
    [ "${ans[$sys]}" != "$first" ] && agree=0
  done
  if ((agree)); then
    answers="ok $first"
  else
    answers=""
    for sys in "${systems[@]}"; do answers+="$sys=${ans[$sys]} "; done
    answers="DIFFER: $answers"
    status=1
  fi
  printf '%-10s %10s %10s %10s %12s  %s\n' "$name" "${med[korvalen]}" "${med[swipl]}" \
    "${med[gprolog]}" "$ratio" "$answers"
  unset med ans
done
exit "$status"
