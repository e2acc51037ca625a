#!/usr/bin/env bash
# Set-up, build, run and test of Oravik on Debian 12.
#   scripts/oravik.sh run [penexam|opexam]   build, then start a program on the delivered bank
#   scripts/oravik.sh test                   build, then run the whole test suite
#   scripts/oravik.sh bench [flags...]       build, then run the speed benchmarks (Google Benchmark flags)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${ORAVIK_BUILD_DIR:-$here/build}

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-multimedia-dev qt6-5compat-dev libqt6svg6 qt6-translations-l10n
  libsqlite3-dev sqlite3 libzip-dev libgmime-3.0-dev libchm-dev libjpeg-dev zlib1g-dev
  lame gstreamer1.0-plugins-base gstreamer1.0-plugins-good pulseaudio
  fonts-arphic-uming fonts-arphic-ukai fonts-wqy-microhei
  fp-utils xvfb xauth x11-apps imagemagick xdotool xdg-utils
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
)

# The speed benchmarks only: Google Benchmark, a virtual display when there is
# none, and PulseAudio for the figures with a sound device.
bench_packages=(libbenchmark-dev xvfb xauth pulseaudio)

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

build_all() {
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" -j"$(nproc)"
}

cmd=${1:-}
case "$cmd" in
  run)
    program=${2:-penexam}
    install_packages
    build_all
    if [ ! -x "$build/bin/$program" ]; then
      echo "$program is not built yet." >&2
      exit 1
    fi
    cd "$build/bin"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: starting $program under xvfb-run."
      exec xvfb-run -a -s "-screen 0 1024x768x24" "./$program"
    fi
    exec "./$program"
    ;;
  test)
    install_packages
    build_all
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600
    ;;
  bench)
    shift
    install_packages "${bench_packages[@]}"
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORAVIK_BENCH=ON
    cmake --build "$build" -j"$(nproc)" --target oravik_bench
    cd "$build/tests/bin"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      exec xvfb-run -a -s "-screen 0 1024x768x24" ./oravik_bench "$@"
    fi
    exec ./oravik_bench "$@"
    ;;
  *)
    echo "usage: $0 run [penexam|opexam] | test | bench [benchmark flags]" >&2
    exit 2
    ;;
esac
