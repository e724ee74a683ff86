#!/bin/bash
# feltra on a busy input against encoding alone. Environment: BIN, WORK.
set -euo pipefail
"$BIN/feltra_bench" "$BIN/feltra" "$WORK/feltra"
