// ModifyTable of a 1,000,000-row table with two indexes and a trigger, with a
// progress sink, from the call to the committed result, against the sqlite3
// shell running the very statements the rebuild ran (its pragmas, BEGIN, the
// rename, create, INSERT ... SELECT, drop, the index and trigger statements,
// COMMIT) in one transaction on an identical copy of the file; and the peak
// memory the process grows by during the rebuild.
// add_column_in_place: the designer's Execute! for one field added to that
// table (the plan of the change and its run in place) against the shell
// running the same ALTER TABLE ... ADD COLUMN on an identical copy.
#include "bench_support.h"
#include "table_change_plan.h"

#include <QCoreApplication>
#include <QLibrary>
#include <algorithm>
#include <vector>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace tessaly;
using namespace tessaly::bench;

namespace {

constexpr int kRounds = 5;
constexpr double kTimeLimit = 1.15;
constexpr double kAddColumnLimit = 1.2;
constexpr double kMemoryLimitMB = 64;

const QString kCreate = QStringLiteral(
    "CREATE TABLE t(id integer primary key, name text, amount real, note text, data blob, extra text default 'x')");
const QString kDependents = QStringLiteral("CREATE INDEX t_name ON t(name);\r\nCREATE INDEX t_amount ON t(amount);\r\n"
                                           "CREATE TRIGGER t_del AFTER DELETE ON t BEGIN SELECT 1; END;");
const QStringList kNameMap{QStringLiteral("id=id"), QStringLiteral("name=name"), QStringLiteral("amount=amount"),
                           QStringLiteral("note=note"), QStringLiteral("data=data")};

// The sink a designer would give: it only counts what it is told.
class CountingSink final : public ProgressSink {
public:
    void setMaximum(int64_t maximum) override { m_maximum = maximum; }
    void setPosition(int64_t position) override
    {
        ++m_calls;
        m_position = position;
    }
    int64_t m_maximum = 0;
    int64_t m_position = 0;
    int64_t m_calls = 0;
};

// A statement the rebuild ran that changes something: its reads of the
// catalog, of pragmas and of the first rows are our own cost.
bool Changes(const QByteArray &sql)
{
    const QByteArray lower = sql.trimmed().toLower();
    if (lower.startsWith("select") || lower.startsWith("explain") || lower.startsWith("--"))
        return false;
    return !lower.startsWith("pragma") || lower.contains('=');
}

int RecordStatement(unsigned, void *context, void *, void *text)
{
    const QByteArray sql = QByteArray(static_cast<const char *>(text)).trimmed();
    if (Changes(sql))
        static_cast<QByteArrayList *>(context)->append(sql);
    return 0;
}

struct Round {
    double seconds = 0;
    double growthMb = 0;
    bool ok = false;
    CountingSink sink;
    QByteArrayList statements;
};

void Settle()
{
    ::sync(); // the other run's writes do not land in this one's time
}

void RunOurs(const QString &file, Round &round)
{
    SqliteConnection conn;
    conn.setDriver(EngineLibrary());
    conn.setDatabase(file);
    conn.open();
    QLibrary engine(EngineLibrary());
    auto trace = reinterpret_cast<decltype(&sqlite3_trace_v2)>(engine.resolve("sqlite3_trace_v2"));
    if (trace)
        trace(conn.handle(), SQLITE_TRACE_STMT, &RecordStatement, &round.statements);
    TdmCore dm;
    QStringList log;
    Settle();
    ::malloc_trim(0); // what an earlier round freed is not counted as already there
    const long long start = ResetPeak();
    round.seconds = Seconds([&] {
        round.ok = dm.ModifyTable(&conn, log, &round.sink, QStringLiteral("t"), kCreate, kDependents, kNameMap);
    });
    round.growthMb = PeakGrowthMb(start);
    round.ok = round.ok && round.sink.m_position == round.sink.m_maximum && round.sink.m_maximum == 1000000;
    if (trace)
        trace(conn.handle(), 0, nullptr, nullptr);
    conn.close();
}

double RunShell(const QString &file, const QByteArrayList &statements)
{
    Settle();
    return ShellSeconds({QStringLiteral("-bail"), file}, QString::fromUtf8(statements.join(";\n") + ";\n"),
                        QStringLiteral("/dev/null"));
}

// One round of add_column_in_place: the ratio of our time to the shell's.
double AddColumnRound(const QString &fixture, bool shellFirst, bool &ok)
{
    const QString oursFile = DataPath(QStringLiteral("add_column_ours.db"));
    const QString shellFile = DataPath(QStringLiteral("add_column_shell.db"));
    CopyFile(fixture, oursFile);
    CopyFile(fixture, shellFile);
    SqliteConnection conn;
    conn.setDriver(EngineLibrary());
    conn.setDatabase(oursFile);
    conn.open();
    TdmCore dm;
    // What the designer read when it opened, and the field the user added.
    const tabledef::LoadedTable loaded = tabledef::LoadTable(dm, &conn, QStringLiteral("t"));
    tabledef::TableChangeInput input;
    input.table = QStringLiteral("t");
    input.createSql = loaded.createSql;
    input.dependents = loaded.dependents;
    input.rows = loaded.rows;
    input.rows << tabledef::RowFromItem([] {
        Tfield_item item;
        item.Name = QStringLiteral("added");
        item.FieldType = QStringLiteral("INTEGER");
        item.DefaultValue = QStringLiteral("7");
        return item;
    }());
    input.engineVersion = tabledef::EngineVersionNumber(conn.version());
    const QStringList statements = tabledef::PlanTableChange(input).statements;
    const auto runShell = [&] {
        Settle();
        return ShellSeconds({QStringLiteral("-bail"), shellFile}, statements.join(QStringLiteral(";\n")) + u';',
                            QStringLiteral("/dev/null"));
    };
    double shell = shellFirst ? runShell() : 0;
    Settle();
    QStringList log;
    bool done = false;
    const double ours = Seconds([&] {
        const tabledef::TableChangePlan plan = tabledef::PlanTableChange(input);
        done = plan.kind == tabledef::TableChangePlan::kInPlace &&
               dm.AlterTable(&conn, log, nullptr, input.table, plan.statements, plan.createSql, plan.dependents,
                             tabledef::NameMap(input.rows));
    });
    if (!shellFirst)
        shell = runShell();
    done = done && conn.scalar(QStringLiteral("select count(*) from t where added = 7")) == 1000000;
    conn.close();
    QFile::remove(oursFile);
    QFile::remove(shellFile);
    ok = ok && done;
    std::fprintf(stderr, "  add column: ours %.4f s, shell %.4f s (%s)\n", ours, shell,
                 statements.join(QStringLiteral("; ")).toUtf8().constData());
    return ours / shell;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString fixture = WideTable(1000000);
    const QString shellCopy = DataPath(QStringLiteral("modify_shell.db"));
    const QString ourCopy = DataPath(QStringLiteral("modify_ours.db"));
    // Five rounds, each timing both on fresh copies back to back; after the
    // first, the shell goes first every other round, with the statements of
    // the round before. The ratio is the median of the rounds' ratios: the
    // disk is shared, and a burst of other work lands on one run of a pair.
    std::vector<double> ratios;
    double growth = 0;
    bool ok = true;
    QByteArrayList statements;
    int64_t calls = 0;
    for (int i = 0; i < kRounds; ++i) {
        CopyFile(fixture, shellCopy);
        CopyFile(fixture, ourCopy);
        Round round;
        const bool shellFirst = i % 2 == 1;
        double shell = shellFirst ? RunShell(shellCopy, statements) : 0;
        RunOurs(ourCopy, round);
        statements = round.statements;
        if (!shellFirst)
            shell = RunShell(shellCopy, statements);
        ratios.push_back(round.seconds / shell);
        growth = std::max(growth, round.growthMb);
        ok = ok && round.ok;
        calls = round.sink.m_calls;
        std::fprintf(stderr, "  round %d: ours %.2f s, shell %.2f s, ratio %.2f, growth %.1f MB\n", i + 1,
                     round.seconds, shell, ratios.back(), round.growthMb);
    }
    std::sort(ratios.begin(), ratios.end());
    QFile::remove(shellCopy);
    QFile::remove(ourCopy);
    std::fprintf(stderr, "  modify_table: %lld progress calls%s\n", static_cast<long long>(calls),
                 ok ? "" : " (rebuild failed)");
    std::fprintf(stderr, "  the shell ran:\n    %s\n", statements.join("\n    ").constData());
    const bool timeOk = Report("modify_table", ok ? ratios[ratios.size() / 2] : 99, kTimeLimit);
    const bool memoryOk = Report("modify_table_memory_mb", growth, kMemoryLimitMB);

    std::vector<double> addRatios;
    bool addOk = true;
    for (int i = 0; i < kRounds; ++i)
        addRatios.push_back(AddColumnRound(fixture, i % 2 == 1, addOk));
    std::sort(addRatios.begin(), addRatios.end());
    const bool addColumnOk =
        Report("add_column_in_place", addOk ? addRatios[addRatios.size() / 2] : 99, kAddColumnLimit);
    return timeOk && memoryOk && addColumnOk ? 0 : 1;
}
