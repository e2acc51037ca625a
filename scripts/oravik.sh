#!/usr/bin/env bash
# Set-up, build, run and test of Oravik on Debian 12.
#   scripts/oravik.sh run [penexam|opexam]   build the program and what it needs, then start it on the delivered bank
#   scripts/oravik.sh test                   build everything, then run the whole test suite
# Optional, each installing its own tools first:
#   scripts/oravik.sh bench [flags...]       build, then run the speed benchmarks (Google Benchmark flags)
#   scripts/oravik.sh fuzz NAME [flags...]   build a reader's fuzzer (fuzz_NAME) with clang, then run it (libFuzzer flags)
# CMAKE_BUILD_PARALLEL_LEVEL sets the build's job count (default: all processors),
# CTEST_PARALLEL_LEVEL the test run's (default: the build's).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${ORAVIK_BUILD_DIR:-$here/build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# What the build, the tests and the programs use.
packages=(
  # the build: compiler, CMake, the libraries and the makers of the delivered files
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-5compat-dev
  libsqlite3-dev libzip-dev libgmime-3.0-dev libchm-dev libjpeg-dev zlib1g-dev
  libxcb1-dev  # reads the frame the window manager puts around a form
  lame      # encodes the background music
  fp-utils  # chmcmd compiles opexam's help file
  # the programs: Qt's Chinese texts, the fonts of the documents, sound, the folder opener
  qt6-translations-l10n
  fonts-arphic-uming fonts-arphic-ukai fonts-wqy-microhei fonts-noto-cjk
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  xdg-utils
  # the tests and `run` without a display: a virtual X server, a sound server
  xvfb xauth pulseaudio
  openbox  # the window manager of the tests that need one (stacking, minimising, moves)
)

# The speed benchmarks only: Google Benchmark, a virtual display when there is
# none, PulseAudio for the figures with a sound device, and unzip for the floor
# of opexam's practice start.
bench_packages=(libbenchmark-dev xvfb xauth pulseaudio unzip)

# The fuzzer only: clang with its libFuzzer and sanitizer runtimes.
fuzz_packages=(clang libclang-rt-14-dev)

programs=(penexam opexam)

install_packages() {
  local missing=()
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# Configures (adding the flags in $configure), then builds the targets named,
# or everything.
configure=()
build() {
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}"
  cmake --build "$build" -j"$jobs" ${1:+--target "$@"}
}

# Runs a program with a display: the desktop's, or a virtual one when there is none.
with_display() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting $1 under xvfb-run."
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
  fi
  exec "$@"
}

cmd=${1:-}
case "$cmd" in
  run)
    program=${2:-penexam}
    if [[ " ${programs[*]} " != *" $program "* ]]; then
      echo "There is no program \"$program\": run penexam or opexam." >&2
      exit 2
    fi
    install_packages
    # The program and what its folder needs at run time (bank, skin, music,
    # help, and for opexam the movies, help file and help control), no test.
    build "$program"
    cd "$build/bin"
    with_display "./$program"
    ;;
  test)
    install_packages
    configure=(-DBUILD_TESTING=ON)
    build
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$jobs}" --timeout 600
    ;;
  bench)
    shift
    install_packages "${bench_packages[@]}"
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORAVIK_BENCH=ON
    cmake --build "$build" -j"$jobs" --target oravik_bench
    cd "$build/tests/bin"
    with_display ./oravik_bench "$@"
    ;;
  fuzz)
    shift
    name=${1:-}
    # Each reader's target sits beside it in a folder "fuzz" holding fuzz_NAME.cpp,
    # its seed corpus and, where it has them, a dictionary and leak suppressions.
    source=$(find "$here/platform" -path "*/fuzz/fuzz_$name.cpp" 2>/dev/null | head -n 1)
    if [ -z "$name" ] || [ -z "$source" ]; then
      targets=$(find "$here/platform" -path '*/fuzz/fuzz_*.cpp' -printf '%f\n' | sed 's/^fuzz_//; s/\.cpp$//' | sort | tr '\n' ' ')
      echo "usage: $0 fuzz NAME [libFuzzer flags]; NAME is one of: $targets" >&2
      exit 2
    fi
    shift
    dir=$(dirname "$source")
    install_packages "${fuzz_packages[@]}"
    # A build of its own: the fuzzer is compiled by clang, instrumented.
    fuzz_build=${ORAVIK_FUZZ_BUILD_DIR:-$build-fuzz}
    cmake -S "$here" -B "$fuzz_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORAVIK_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build "$fuzz_build" -j"$jobs" --target "fuzz_$name"
    # The fuzzer adds the inputs it finds to its corpus: a copy, not the checked-in one.
    corpus=$fuzz_build/fuzz/$name-corpus
    mkdir -p "$corpus"
    # A folder holding several targets keeps each one's seeds in corpus/NAME and
    # its dictionary in NAME.dict.
    seeds=$dir/corpus
    [ -d "$seeds/$name" ] && seeds=$seeds/$name
    cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    flags=(-rss_limit_mb=2048)
    if [ -f "$dir/$name.dict" ]; then
      flags+=(-dict="$dir/$name.dict")
    else
      for dict in "$dir"/*.dict; do
        [ -f "$dict" ] && flags+=(-dict="$dict")
      done
    fi
    [ -f "$dir/lsan.supp" ] && export LSAN_OPTIONS=suppressions=$dir/lsan.supp
    cd "$fuzz_build/fuzz"
    exec "./fuzz_$name" "${flags[@]}" "$@" "$corpus"
    ;;
  *)
    echo "usage: $0 run [penexam|opexam] | test | bench [benchmark flags] | fuzz NAME [libFuzzer flags]" >&2
    exit 2
    ;;
esac
