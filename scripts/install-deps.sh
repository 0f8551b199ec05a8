#!/usr/bin/env bash
# Installs everything pelvar needs to build, play and test on Debian.
# Run as root (CI does); otherwise it uses sudo.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake pkg-config git \
  libgtest-dev libgmock-dev libbenchmark-dev \
  libplist-dev libsqlite3-dev libstb-dev libssl-dev \
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 \
  openjdk-17-jdk-headless \
  python3 python3-pil fonts-noto-cjk fonts-noto-color-emoji sox vorbis-tools
