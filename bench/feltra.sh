#!/bin/bash
# feltra on a busy input against a program that only encodes. Environment: BIN, WORK.
set -euo pipefail
"$BIN/feltra_bench" "$BIN/feltra" "$BIN/feltra_encode_only" "$WORK/feltra"
