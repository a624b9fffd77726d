#!/usr/bin/env bash
# Tests a lint: feeds it one small fixture per pattern it must refuse (each alone in a scratch tree) and expects it
# to fail and to name the fixture; a clean fixture must pass, and a tree without sources must fail.
# Usage: lint-selftest.sh nested|awaits
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
which="${1:?nested or awaits}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

case "$which" in
nested) lint="$here/no-nested-loops.sh" ;;
awaits) lint="$here/coroutine-awaits.sh" ;;
*) echo "unknown lint $which"; exit 2 ;;
esac

# run NAME EXPECT(fail|pass) FILE-IN-TREE <<< source
run() {
  local name="$1" expect="$2" file="$3" tree="$scratch/$1"
  mkdir -p "$tree/$(dirname "$file")"
  cat > "$tree/$file"
  local out rc=0
  out=$("$lint" "$tree" draws app records 2>&1) || rc=$?
  if [ "$expect" = fail ]; then
    if [ "$rc" -eq 0 ] || ! grep -q "$(basename "$file")" <<< "$out"; then
      echo "FAIL: $name: the lint let it through (rc $rc):"; echo "$out"; failures=$((failures + 1))
    else
      echo "ok: $name refused"
    fi
  else
    if [ "$rc" -ne 0 ]; then
      echo "FAIL: $name: a clean fixture was refused:"; echo "$out"; failures=$((failures + 1))
    else
      echo "ok: $name passes"
    fi
  fi
}

if [ "$which" = nested ]; then
  run process-events fail draws/A.cpp <<< 'void f() { QCoreApplication::processEvents(); }'
  run event-loop fail draws/A.cpp <<< 'void f() { QEventLoop loop; }'
  run dialog-exec fail draws/A.cpp <<< 'void f(QDialog *d) { if (d->exec() == QDialog::Accepted) g(); }'
  run menu-exec fail draws/A.cpp <<< 'void f(QMenu &m) { m.exec(QCursor::pos()); }'
  run thread-wait fail draws/A.cpp <<< 'void f(QThread *t) { t->quit(); t->wait(); }'
  run thread-wait-ms fail draws/A.cpp <<< 'void f(QThread &t) { t.wait(500); }'
  run future-wait fail draws/A.cpp <<< 'void f(QFuture<int> &future) { future.waitForFinished(); }'
  run future-result fail draws/A.cpp <<< 'int f(QFuture<int> future) { return future.result(); }'
  run blocking-queued-call fail draws/A.cpp <<< 'void f(QObject *o) { QMetaObject::invokeMethod(o, [] {}, Qt::BlockingQueuedConnection); }'
  run sleep fail draws/A.cpp <<< 'void f() { sleep(1); }'
  run msleep fail draws/A.cpp <<< 'void f() { QThread::msleep(10); }'
  run usleep fail draws/A.cpp <<< 'void f() { usleep(10); }'
  run sleep-for fail draws/A.cpp <<< 'void f() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }'
  run libpq-outside-worker fail records/WinnersDesk.cpp <<< 'void f(PGconn *c) { PQexec(c, "SELECT 1"); }'
  run exec-outside-main fail app/Console.cpp <<< 'int f(QApplication &app) { return app.exec(); }'
  run clean pass draws/A.cpp <<< '// QEventLoop and processEvents in a comment are no code.
void f(QDialog *d, std::condition_variable &cv, std::unique_lock<std::mutex> &lock) {
    d->open();
    cv.wait(lock, [] { return true; });
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.result();
    sqlite3_exec(db, "PRAGMA x", nullptr, nullptr, nullptr);
}'
  run main-exec-and-worker-libpq pass app/main.cpp <<< 'int main(int c, char **v) { QApplication app(c, v); return app.exec(); }'
  run worker-libpq pass records/SharedWinnersWorker.cpp <<< 'void f(PGconn *c) { PQexec(c, "SELECT 1"); }'
else
  run condition fail draws/A.cpp <<< 'QCoro::Task<> f() { if (!co_await s.pause(1)) co_return; }'
  run argument fail draws/A.cpp <<< 'QCoro::Task<> f() { g(co_await s.pause(1)); }'
  run and-after fail draws/A.cpp <<< 'QCoro::Task<> f() { const bool x = co_await a() && b; }'
  run ternary-after fail draws/A.cpp <<< 'QCoro::Task<> f() { const int x = co_await a() ? 1 : 2; }'
  run two-in-one fail draws/A.cpp <<< 'QCoro::Task<> f() { co_await a(), co_await b(); }'
  run continued-condition fail draws/A.cpp <<< 'QCoro::Task<> f() {
    if (ready &&
        co_await s.pause(1))
        g();
}'
  run clean pass draws/A.cpp <<< 'QCoro::Task<bool> f() {
    co_await s.pause(1);
    const bool open = co_await s.signal(e, &E::done, [](int v) { return v == 1 && v != 2; }, 100);
    bool later =
        co_await s.pause(2);
    co_return co_await part();
}'
fi
# A tree without sources checks nothing: that is a failure, not a pass.
mkdir -p "$scratch/empty/draws"
rc=0
"$lint" "$scratch/empty" draws > /dev/null 2>&1 || rc=$?
if [ "$rc" -eq 0 ]; then echo "FAIL: an empty tree passed"; failures=$((failures + 1)); else echo "ok: an empty tree fails"; fi

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "every case as expected"
