#!/usr/bin/env bash
# Timed sequences suspend (platform/Sequence.h) instead of running an event loop inside the handler that started
# them: whatever arrives during a nested loop re-enters a half-finished sequence. Modal dialogs (exec) may stay.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
bad=$(grep -rnE 'processEvents|QEventLoop|Wait::ms' --include='*.cpp' --include='*.h' \
        "$root/app" "$root/state" "$root/components" "$root/draws" "$root/media" "$root/platform" \
        "$root/records" "$root/formats" 2>/dev/null |
      grep -vE ':[0-9]+:\s*//' || true)
if [ -n "$bad" ]; then
  echo "a nested event loop in the program (write the wait as a sequence step):"
  echo "$bad"
  exit 1
fi
echo "no nested event loops"
