#pragma once
#include <QString>

// Saved winners for the benchmarks, made once and kept on disk between runs (PRIZEDRAW_BENCH_DIR, by
// default /tmp/prizedraw-bench), so a measured run does not pay for making them.
namespace BenchDatabases {

// A run directory whose "Winrecord.edb" holds that many records.
QString localRunDirectory(qint64 records);
// The URI of a database on the server of PRIZEDRAW_BENCH_PG_URI whose table "winrecord" holds that many
// records; empty when the variable is not set.
QString sharedUri(qint64 records);
// The same server, a database of the given name (made when missing).
QString databaseUri(const QString &name);

} // namespace BenchDatabases
