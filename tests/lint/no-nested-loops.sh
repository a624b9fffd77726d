#!/usr/bin/env bash
# The GUI thread waits for nothing but its own event loop. Refused in the program's code:
#   - a nested event loop: processEvents, QEventLoop, a dialog's, menu's or loop's exec() (outside app/main.cpp,
#     whose exec() is the one event loop);
#   - waiting for a thread or a future: QThread::wait, QFuture::waitForFinished, a future's result(), a call
#     made with Qt::BlockingQueuedConnection (it waits for the other thread's loop to run it);
#   - sleeping: sleep, msleep, usleep, this_thread::sleep_for / sleep_until;
#   - libpq called directly (PQ...) outside the shared database's worker, which owns the connection.
# A condition variable's wait(lock, ...) is for workers and is not refused here.
# Usage: no-nested-loops.sh [ROOT [FOLDER...]]: the folders of ROOT to check (the program's by default).
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
shift || true
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(app state components draws media platform records formats camera)

# Where libpq may be called: the worker that owns the shared database's connection, and the loader that opens
# libpq at first use. Paths from ROOT. Their Query::exec() runs a statement, not an event loop.
libpq_allowed=(
  records/SharedWinnersBackend.cpp
  records/SharedWinnersWorker.cpp
  platform/LazyLibraries.cpp
)
# The one event loop.
exec_allowed=(app/main.cpp)

paths=()
for f in "${folders[@]}"; do [ -d "$root/$f" ] && paths+=("$root/$f"); done
files=$( (grep -rlE '.' --include='*.cpp' --include='*.h' "${paths[@]}" 2>/dev/null || true) | sort)
if [ -z "$files" ]; then
  echo "no source files found under $root (${folders[*]}): nothing was checked"
  exit 1
fi

allowed() { # file, list...
  local file="${1#"$root"/}"; shift
  for a in "$@"; do [ "$file" = "$a" ] && return 0; done
  return 1
}

# Lines that are comments are not code.
code() { grep -nE "$1" "$2" | grep -vE '^[0-9]+:\s*(//|\*|/\*)' || true; }

bad=""
report() { bad+="$1: $2"$'\n'; }
while IFS= read -r file; do
  rel="${file#"$root"/}"
  while IFS= read -r hit; do [ -n "$hit" ] && report "$rel:$hit" "nested event loop"; done \
    < <(code 'processEvents|QEventLoop|Wait::ms' "$file")
  if ! allowed "$file" "${exec_allowed[@]}" "${libpq_allowed[@]}"; then
    while IFS= read -r hit; do [ -n "$hit" ] && report "$rel:$hit" "exec() runs a loop of its own (open() and await)"; done \
      < <(code '(\.|->|::)\s*exec\s*\(' "$file")
  fi
  while IFS= read -r hit; do [ -n "$hit" ] && report "$rel:$hit" "waits for a thread or a future"; done \
    < <(code 'QThread::wait|(\.|->)\s*wait\s*\(\s*(\)|[0-9]|QDeadlineTimer)|waitForFinished\s*\(|[Ff]uture\w*\s*(\.|->)\s*result\s*\(|BlockingQueuedConnection' "$file")
  while IFS= read -r hit; do [ -n "$hit" ] && report "$rel:$hit" "sleeps"; done \
    < <(code '(^|[^A-Za-z_])(sleep|msleep|usleep|sleep_for|sleep_until)\s*\(' "$file")
  if ! allowed "$file" "${libpq_allowed[@]}"; then
    while IFS= read -r hit; do [ -n "$hit" ] && report "$rel:$hit" "libpq outside the database worker"; done \
      < <(code '(^|[^A-Za-z_0-9])PQ[a-z][A-Za-z]*\s*\(' "$file")
  fi
done <<< "$files"

if [ -n "$bad" ]; then
  echo "the GUI thread must not wait (write the wait as a sequence step, show dialogs with open() and await the"
  echo "answer, hand blocking work to a worker):"
  printf '%s' "$bad"
  exit 1
fi
echo "no nested event loops, waits or sleeps in $(wc -l <<< "$files") files"
