#!/usr/bin/env bash
# Every symbol a module needs is exported by the program (app/exported-symbols.list) or by a library the module
# links: otherwise the module fails to open at its first use, long after the build.
#   modules-resolve.sh PROGRAM MODULE...
set -euo pipefail
program="$1"
shift
defined() { nm -D --defined-only "$@" 2>/dev/null | awk 'NF >= 3 {sub(/@.*/, "", $3); print $3}'; }
status=0
for module in "$@"; do
  libraries="$(ldd "$module" | awk '$2 == "=>" && $3 ~ /^\// {print $3}')"
  # shellcheck disable=SC2086
  missing="$(nm -D --undefined-only "$module" | awk '$1 == "U" {sub(/@.*/, "", $2); print $2}' | sort -u |
    comm -23 - <({ defined "$program"; defined $libraries; } | sort -u))"
  if [ -n "$missing" ]; then
    echo "$(basename "$module") needs what neither $(basename "$program") nor its libraries export:"
    c++filt <<<"$missing" | sed 's/^/  /'
    status=1
  else
    echo "ok: $(basename "$module")"
  fi
done
exit "$status"
