#!/usr/bin/env bash
# Installs what the build needs (Debian packages, when run as root) and configures a build folder.
#   scripts/setup.sh <build-dir> [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
shift

need=(cmake ninja-build g++ python3 libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libsimde-dev
      libmpfr-dev libgmp-dev libopencv-dev libfftw3-dev pkg-config)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "missing Debian packages (run as root to install them): ${missing[*]}" >&2
  fi
fi

cmake -S . -B "$build" -G Ninja "$@" >/dev/null
