#!/usr/bin/env bash
# GCC 12 builds a broken coroutine frame for a co_await inside a condition or a larger expression
# (`if (!co_await x)`, `while (co_await x)`, `a && co_await x`): the program crashes when the coroutine resumes.
# A co_await must stand alone as a statement, give a variable its value, or be returned by co_return.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
bad=$(grep -rnE 'co_await' --include='*.cpp' --include='*.h' \
        "$root/app" "$root/state" "$root/components" "$root/draws" "$root/media" "$root/platform" \
        "$root/records" "$root/formats" "$root/tests" "$root/bench" 2>/dev/null |
      grep -vE ':[0-9]+:\s*//' |
      grep -vE ':[0-9]+:\s*co_await\b' |
      grep -vE ':[0-9]+:\s*co_return co_await\b' |
      grep -vE ':[0-9]+:\s*([A-Za-z_:<>]+\s+)*[A-Za-z_][A-Za-z_0-9]*\s*=\s*co_await\b' || true)
if [ -n "$bad" ]; then
  echo "co_await inside a condition or expression (write: const bool open = co_await ...; if (!open) ...):"
  echo "$bad"
  exit 1
fi
echo "every co_await stands alone"
