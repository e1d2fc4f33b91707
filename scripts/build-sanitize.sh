#!/usr/bin/env bash
# Configures and builds build-sanitize/, the checking build of outside input and of the
# program (a few of its journeys run there): clang with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage, so the tests that run under the
# sanitizers and the fuzz targets share one compilation of the libraries. Usage: scripts/build-sanitize.sh <target ...> (sanitize_tests, fuzz_targets)
set -euo pipefail
BUILD_DIR="$(cd "$(dirname "$0")/.." && pwd)/build-sanitize" TARGET="$*" CLANG=1 \
  "$(dirname "$0")/build.sh" -DCMAKE_BUILD_TYPE=Debug -DVENDRIX_SANITIZE=ON -DVENDRIX_FUZZ=ON
