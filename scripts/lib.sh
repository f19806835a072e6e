# Shared by scripts/run, scripts/test and scripts/bench: installs the Debian packages the build
# needs when they are missing.  Sourced, not run.

VANTOREL_BASE_PACKAGES="cmake ninja-build ccache g++ pkg-config qt6-base-dev qt6-image-formats-plugins qt6-multimedia-dev libgl-dev libgif-dev libxcb1-dev fonts-liberation"
VANTOREL_TEST_PACKAGES="googletest libgtest-dev libgmock-dev librapidcheck-dev clang libclang-rt-14-dev lld"
VANTOREL_BENCH_PACKAGES="libbenchmark-dev python3"
# The GUI check: an X server, a window manager and xprop to see them ready.
VANTOREL_GUI_PACKAGES="xvfb openbox x11-utils"

ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# VANTOREL_ARGS: the arguments, each relative name made absolute from the current folder (a
# script that changes folder still finds the caller's files).
absolute_args() {
  VANTOREL_ARGS=()
  local a
  for a in "$@"; do
    case "$a" in
      /* | "") VANTOREL_ARGS+=("$a") ;;
      *) VANTOREL_ARGS+=("$PWD/$a") ;;
    esac
  done
}

jobs() {
  nproc 2>/dev/null || echo 2
}

# ccache keeps compiled objects across builds and clones (its cache lives in the home folder):
# paths are taken relative to the checkout so a fresh clone elsewhere still hits the cache.
VANTOREL_LAUNCHER=""
use_ccache() {
  if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$PWD"
    export CCACHE_NOHASHDIR=1
    export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
    VANTOREL_LAUNCHER="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  fi
}

# The Release build of the program and of every benchmark, in build-bench/: scripts/bench builds
# it and runs the benchmarks, scripts/test builds it with the test programs too, runs them and
# makes the benchmarks' smoke run.  Its compile settings are those of scripts/run's build/ (the
# default compiler, GCC; Release; the unity batches of every build; warnings not
# made errors by the compiler, so the program's objects are the same as build/'s and the compiler
# cache serves one from the other).  Arguments go to CMake (scripts/test: -DVANTOREL_TESTS=ON);
# VANTOREL_RELEASE_TARGETS names what to build.
VANTOREL_RELEASE_BUILD=build-bench
build_release_and_benchmarks() {
  cmake $VANTOREL_LAUNCHER -S . -B "$VANTOREL_RELEASE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVANTOREL_BENCH=ON -DVANTOREL_WERROR=OFF "$@" >/dev/null
  cmake --build "$VANTOREL_RELEASE_BUILD" -j"$(jobs)" --target ${VANTOREL_RELEASE_TARGETS:-vantorel benchmarks}
}
