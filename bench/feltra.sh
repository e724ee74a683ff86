#!/bin/bash
# feltra on a busy input against a program that only encodes, and on a
# recorded session against the same frames from classic inputs.
# Environment: BIN, WORK.
set -euo pipefail
"$BIN/feltra_bench" "$BIN/feltra" "$BIN/feltra_encode_only" "$WORK/feltra"
"$BIN/feltra_session_bench" "$BIN/feltra" "$WORK/feltra"
