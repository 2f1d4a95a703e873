#!/usr/bin/env bash
# Builds the program and starts it from build/program/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
exec build/program/dumaret "$@"
