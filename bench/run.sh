#!/usr/bin/env bash
# Times the benchmarks of bench/korvalen (*.kvl) and bench/prolog (*.pl) with
# korvalen, SWI-Prolog and GNU Prolog (compiled natively with gplc), side by side.
#
#   bench/run.sh [-c] [-k KORVALEN] [-r RUNS] [-t SECONDS] [NAME...]
#
#   -k KORVALEN  the korvalen binary to time (default build/korvalen)
#   -c           CPU time (user + system) of each process, less the CPU time
#                of the same system running an empty program; default: wall time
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
cpu=0
korvalen="$root/build/korvalen"

usage() { sed -n '2,18s/^# \{0,1\}//p' "$0"; }

while getopts "ck:r:t:h" opt; do
  case "$opt" in
    c) cpu=1 ;;
    k) korvalen="$(realpath "$OPTARG")" ;;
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

# GNU Prolog runs each benchmark as a native executable made by gplc (the
# compilation is not timed); without gplc it consults the source.
gnu_native=0
if command -v gplc >/dev/null 2>&1; then
  gnu_native=1
  printf ':- initialization((main, halt)).\n' >"$work/run_main.pl"
fi
gnu_exe() {
  local name="$1" exe="$work/gnu_$1"
  if [ ! -x "$exe" ]; then
    local src="$bench_dir/prolog/$name.pl"
    [ "$name" = "(empty)" ] && src="$work/empty.pl"
    # The table of facts.pl needs more than the compiler's default stack.
    GLOBALSZ=262144 gplc --no-top-level -o "$exe" "$src" "$work/run_main.pl" >/dev/null 2>&1 ||
      echo "run.sh: gplc failed on $src" >&2
  fi
  printf '%s' "$exe"
}

# The empty program that measures each system's start-up in CPU mode.
: >"$work/empty.kvl"
printf 'main.\n' >"$work/empty.pl"

# ---------------------------------------------------------------- running

# run_once SYSTEM NAME: runs one benchmark once; prints "SECONDS ANSWER"
# (ANSWER with blanks removed; "timeout", "crash(N)" or "none" when there is
# no answer).
# The benchmark "(empty)" runs the empty program.
run_once() {
  local sys="$1" name="$2" start end rc answer kvl pl exe=""
  local out="$work/out"
  kvl="$bench_dir/korvalen/$name.kvl" pl="$bench_dir/prolog/$name.pl"
  [ "$name" = "(empty)" ] && kvl="$work/empty.kvl" pl="$work/empty.pl"
  [ "$sys" = gprolog ] && ((gnu_native)) && exe=$(gnu_exe "$name")
  local TIMEFORMAT='%3U %3S'
  start=$(date +%s.%N)
  {
    time {
      case "$sys" in
        korvalen) timeout "$limit" "$korvalen" "$kvl" </dev/null >"$out" 2>&1 ;;
        swipl)    timeout "$limit" swipl -q -g main -t halt "$pl" </dev/null >"$out" 2>&1 ;;
        gprolog)
          if [ -n "$exe" ]; then
            timeout "$limit" "$exe" </dev/null >"$out" 2>&1
          else
            timeout "$limit" gprolog --consult-file "$pl" --query-goal 'main,halt' </dev/null >"$out" 2>&1
          fi ;;
      esac
      rc=$?
    }
  } 2>"$work/cpu"
  end=$(date +%s.%N)
  case "$sys" in
    korvalen)
      # "  R = value" then "yes.", or "no."
      answer=$(awk '/^  R = /{sub(/^  R = /, ""); v=$0} /^no\.$/{v="no"} END{print v}' "$out") ;;
    swipl)
      answer=$(tail -n 1 "$out") ;;
    gprolog)
      if [ -n "$exe" ]; then
        answer=$(tail -n 1 "$out")
      else
        # the line after the echo of the query (GNU Prolog prints a banner first)
        answer=$(awk 'seen{print; exit} /main,halt\./{seen=1}' "$out")
      fi ;;
  esac
  answer=$(printf '%s' "$answer" | tr -d ' \r\t')
  if [ -n "$exe" ] && [ ! -x "$exe" ]; then answer="crash(gplc)"
  elif [ "$rc" -eq 124 ]; then answer="timeout"
XX
  elif [ -z "$answer" ]; then answer="none"
  fi
  if ((cpu)); then
    read -r user system <"$work/cpu"
    awk -v u="$user" -v y="$system" -v a="$answer" 'BEGIN { printf "%.3f %s\n", u + y, a }'
  else
    awk -v s="$start" -v e="$end" -v a="$answer" 'BEGIN { printf "%.3f %s\n", e - s, a }'
  fi
}


median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) printf "%.3f", v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# In CPU mode each system's start-up (the median over RUNS runs of the empty
# program) is taken off its times.
declare -A startup=([korvalen]=0 [swipl]=0 [gprolog]=0)
if ((cpu)); then
  for sys in "${systems[@]}"; do
    startup[$sys]=$(for ((i = 1; i <= runs; i++)); do run_once "$sys" "(empty)"; done | median)
  done
fi

echo
if ((cpu)); then
  echo "Runs per benchmark and system: $runs (median CPU time in seconds, user + system, start-up taken off)"
else
  echo "Runs per benchmark and system: $runs (median wall time in seconds, start-up included)"
fi
gnu_kind="consulted, byte code"
((gnu_native)) && gnu_kind="native, gplc"
for sys in "${systems[@]}"; do
  case "$sys" in
    korvalen) echo "  korvalen: $korvalen" ;;
    swipl)    echo "  swipl:    $(swipl --version 2>/dev/null)" ;;
    gprolog)  echo "  gprolog:  $(gprolog --version 2>&1 | head -n 1) ($gnu_kind)" ;;
  esac
  ((cpu)) && echo "            start-up ${startup[$sys]} s"
done
echo

# ratio A B: A / B with two decimals, or "-".
ratio() {
  if [[ "$1" =~ ^[0-9.]+$ && "$2" =~ ^[0-9.]+$ ]]; then
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
  else
    echo "-"
  fi
}

header=$(printf '%-10s %10s %10s %10s %10s %10s  %s' benchmark korvalen swipl gprolog korv/swipl korv/gnu answers)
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
      *)       med[$sys]=$(printf '%s\n' "${times[@]}" | median |
                   awk -v s="${startup[$sys]}" '{ t = $1 - s; printf "%.3f", t < 0 ? 0 : t }') ;;
    esac
  done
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
  printf '%-10s %10s %10s %10s %10s %10s  %s\n' "$name" "${med[korvalen]}" "${med[swipl]}" \
    "${med[gprolog]}" "$(ratio "${med[korvalen]}" "${med[swipl]}")" \
    "$(ratio "${med[korvalen]}" "${med[gprolog]}")" "$answers"
  unset med ans
done
exit "$status"
