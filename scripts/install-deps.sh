#!/usr/bin/env bash
# Installs everything pelvar needs (scripts/debian-packages.txt) on Debian.
# Run as root (CI does); otherwise it uses sudo.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2046
$SUDO apt-get install -y $(grep -v '^#' "$here/debian-packages.txt")
