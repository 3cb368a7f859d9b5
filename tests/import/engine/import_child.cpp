// Imports a made-up table of five mixed columns into a database file and
// prints how far it got, so that a test can kill it midway.
#include "data/module_core.h"
#include "import_run.h"
#include "memory_source_table.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tessaly;
using namespace tessaly::import;

// Needs three arguments: driver, database path and row count. Too few arguments exits with 2, a
// failed open with 3, and otherwise the exit code is 0 or 1 by outcome.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    SqliteConnection conn;
    conn.setDriver(QString::fromLocal8Bit(argv[1]));
    conn.setDatabase(QString::fromLocal8Bit(argv[2]));
    TdmCore dm;
    if (!dm.OpenDatabase(&conn, {}))
        return 3;
    // Every cell derives from its row number, so any row can be checked. Row 14, for example,
    // gives ID 14, NAME "name 14", PRICE 2.0, a fixed CREATED text and 16 bytes each of value 14.
    test::MemorySourceTable table({{QStringLiteral("ID"), SourceKind::Integer, 0},
                                   {QStringLiteral("NAME"), SourceKind::String, 40},
                                   {QStringLiteral("PRICE"), SourceKind::Float, 0},
                                   {QStringLiteral("CREATED"), SourceKind::DateTime, 0},
                                   {QStringLiteral("DATA"), SourceKind::Blob, 0}},
                                  std::atoll(argv[3]), [](int64_t row, int column) {
                                      switch (column) {
                                      case 0: return SourceCell::fromInteger(row);
                                      case 1: return SourceCell::fromText("name " + QByteArray::number(row));
                                      case 2: return SourceCell::fromReal(double(row) / 7);
                                      case 3: return SourceCell::fromText("2026-12-13T14:00:00");
                                      default: return SourceCell::fromBlob(QByteArray(16, char(row)));
                                      }
                                  });
    const ImportOutcome outcome = RunImport(
        {QStringLiteral("imported"), &table, true,
         [&](const QByteArray &sql) { return dm.ExecSQL(&conn, QString::fromUtf8(sql), true); },
         [](int64_t rows) {
             std::printf("rows %lld\n", static_cast<long long>(rows));
             std::fflush(stdout);
             return true;
         }});
    // This line appears only if RunImport returns, so its absence marks a run that was stopped
    // midway.
    std::printf("done %d\n", outcome.ok ? 1 : 0);
    std::fflush(stdout);
    return outcome.ok ? 0 : 1;
}
