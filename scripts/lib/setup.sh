# Shared by scripts/run and scripts/test: installs what is missing, configures and builds.
# Sourced, not run.

QUORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QUORVANE_BUILD="${QUORVANE_BUILD:-$QUORVANE_ROOT/build}"

QUORVANE_PACKAGES=(
  cmake g++ make ninja-build
  qt6-base-dev libqt6opengl6-dev libgl1-mesa-dri libgl-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth
  fonts-liberation fonts-dejavu-core
  locales
  e2fsprogs btrfs-progs xfsprogs  # the saving tests make a small disk of each kind they show
)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
  local missing=()
  local p
  for p in "${QUORVANE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >/dev/null
  fi
  # The number conversions are tested under a locale whose decimal separator is ','.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "Generating the de_DE.UTF-8 locale"
    as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
}

configure_and_build() {
  local generator=()
  if [ ! -f "$QUORVANE_BUILD/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
  fi
  cmake -S "$QUORVANE_ROOT" -B "$QUORVANE_BUILD" "${generator[@]}" "$@" >/dev/null
  cmake --build "$QUORVANE_BUILD" -j "$(nproc)"
}
