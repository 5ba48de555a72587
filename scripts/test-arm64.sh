#!/usr/bin/env bash
# Cross-builds Torvel for arm64 (Linux phones), runs its unit tests under
# qemu-user and makes the arm64 Debian package. Never part of CI: it adds the
# arm64 architecture to this machine's dpkg, and multiarch packages must have
# the same version for every architecture, so installing the arm64 libraries
# can upgrade amd64 ones too.
#
#   bash scripts/test-arm64.sh          says what it would install and upgrade,
#                                       changing nothing, and stops
#   bash scripts/test-arm64.sh --yes    installs it, then builds in build/arm64,
#                                       makes torvel_*_arm64.deb and runs the
#                                       tests, ending with ctest's summary
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build/arm64
YES=0
for arg in "$@"; do
  case $arg in
    --yes) YES=1 ;;
    *) echo "test-arm64: unknown argument $arg (only --yes)" >&2; exit 2 ;;
  esac
done

# The cross compiler and qemu for this machine; the libraries Torvel builds
# against, as in scripts/setup.sh, for arm64.
host_packages=(crossbuild-essential-arm64 qemu-user qemu-user-binfmt dpkg-dev)
arm64_libraries=(
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-positioning-dev qt6-tools-dev
  libqt6svg6 libsqlite3-dev libmpg123-dev libzip-dev libgtest-dev libgmock-dev
)
target_packages=("${arm64_libraries[@]/%/:arm64}")

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

echo "test-arm64: this adds the arm64 architecture to dpkg (dpkg --add-architecture arm64)"
echo "test-arm64: and installs, for this machine: ${host_packages[*]}"
echo "test-arm64: and, for arm64: ${arm64_libraries[*]}"

# What apt would do, read from package lists of this run's own: the
# machine's lists, architectures and packages stay as they are.
plan() {
  local lists arch_opts=()
  lists=$(mktemp -d "${TMPDIR:-/tmp}/torvel-arm64-apt.XXXXXX")
  mkdir -p "$lists/lists/partial" "$lists/cache/archives/partial"
  # apt fetches as its own user, which must reach the directory.
  chmod 755 "$lists"
  arch_opts=(-o "APT::Architectures::=$(dpkg --print-architecture)" -o "APT::Architectures::=arm64"
    -o "Dir::State::Lists=$lists/lists" -o "Dir::Cache=$lists/cache")
  echo "test-arm64: reading the package lists for amd64 and arm64 (into $lists)"
  "${sudo_cmd[@]}" apt-get update -qq "${arch_opts[@]}" >/dev/null
  apt-get -s "${arch_opts[@]}" install --no-install-recommends \
    "${host_packages[@]}" "${target_packages[@]}" >"$lists/plan.txt"
  # "Inst NAME[:ARCH] [OLD] (NEW ...)": with [OLD], an upgrade.
  local upgrades new_arm64 new_host
  upgrades=$(awk '/^Inst / && $3 ~ /^\[/ && $2 !~ /:arm64$/ {
      gsub(/[\[\]]/, "", $3); gsub(/\(/, "", $4); print "  " $2 " " $3 " -> " $4 }' "$lists/plan.txt")
  new_arm64=$(awk '/^Inst / && $3 !~ /^\[/ && $2 ~ /:arm64$/' "$lists/plan.txt" | wc -l)
  new_host=$(awk '/^Inst / && $3 !~ /^\[/ && $2 !~ /:arm64$/' "$lists/plan.txt" | wc -l)
  echo "test-arm64: that installs $new_arm64 new arm64 packages and $new_host new $(dpkg --print-architecture) packages"
  if [ -n "$upgrades" ]; then
    echo "test-arm64: and upgrades these $(wc -l <<<"$upgrades") $(dpkg --print-architecture) packages, to match the versions of their arm64 twins:"
    echo "$upgrades"
  else
    echo "test-arm64: and upgrades no $(dpkg --print-architecture) package"
  fi
  "${sudo_cmd[@]}" rm -rf "$lists"
}
plan

if ((!YES)); then
  echo "test-arm64: nothing was changed. Run again with --yes to install it, build and test."
  exit 0
fi

# --- Installing -------------------------------------------------------------------

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
  "${host_packages[@]}" "${target_packages[@]}"

# --- Building -----------------------------------------------------------------------

# No benchmarks: their numbers under an emulator mean nothing.
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTORVEL_WERROR=ON -DTORVEL_BUILD_BENCH=OFF
cmake --build "$BUILD"
file "$BUILD/bin/torvel"

# dpkg-shlibdeps reads the arm64 binary with the cross objdump and the arm64
# packages' symbol files once it is told the host architecture.
(cd "$BUILD" && DEB_HOST_ARCH=arm64 cpack -G DEB)
deb=$(ls "$BUILD"/torvel_*_arm64.deb)
echo "test-arm64: $deb"
dpkg-deb -I "$deb"

# --- Testing ------------------------------------------------------------------------

# A test that starts a program of the build needs the kernel to run an arm64
# program: that is binfmt_misc's qemu-aarch64 handler. qemu-user itself
# cannot start one from inside the emulated process.
label_args=()
binfmt=/proc/sys/fs/binfmt_misc/qemu-aarch64
if [ -r "$binfmt" ] && grep -qx enabled "$binfmt"; then
  echo "test-arm64: the kernel runs arm64 programs ($binfmt): every test runs"
else
  echo "test-arm64: no binfmt handler for arm64 ($binfmt), so these tests, which start an arm64 program, are skipped:"
  (cd "$BUILD" && ctest -N -L child-process) | sed -n 's/^ *Test *#[0-9]*: /  /p'
  label_args=(-LE child-process)
fi
cd "$BUILD"
# Emulated, everything is many times slower: each test gets ten minutes.
QT_QPA_PLATFORM=offscreen ctest -j "$(nproc)" --timeout 600 --output-on-failure "${label_args[@]}"
