// Real servers and drivers: a PostgreSQL cluster started for the tests
// (through "PostgreSQL Unicode"), FreeTDS with no server listening, and
// MDBTools with no file.
#include "odbc_connection.h"
#include "odbc_table.h"
#include "odbc_test_support.h"

#include <QFile>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTemporaryDir>

using namespace tessaly::import;
using namespace tessaly::import::odbc;
using tessaly::test::SqliteFile;

namespace {

// The socket folder of the cluster the CTest fixture started.
QString PostgresSocketFolder()
{
    // TESSALY_PG_INFO names a file whose trimmed content is the socket folder. If the variable or
    // file is missing, the result is empty, and the tests treat that as the fixture not starting.
    QFile info(QString::fromLocal8Bit(qgetenv("TESSALY_PG_INFO")));
    if (!info.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(info.readAll()).trimmed();
}

OdbcTarget PostgresTarget()
{
    // The socket folder goes in as Servername and no password is given.
    return TranslateToOdbc(QStringLiteral("DRIVER={PostgreSQL Unicode};Servername=%1;Port=5432;Database=postgres;"
                                          "UID=postgres").arg(PostgresSocketFolder()));
}

// A TCP port on which nothing listens.
int UnusedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port 0, so bind lets the kernel choose a free loopback port,
    // which getsockname reads back. Closing the socket leaves nothing listening there.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr *>(&address), length);
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

QString ConnectError(const QString &connectionString)
{
    OdbcConnection connection;
    // The result is the ImportError message, or an empty string if opening succeeded, which makes
    // the callers' startsWith checks fail. After a failure the connection must not be left open.
    try {
        connection.open(TranslateToOdbc(connectionString));
    } catch (const ImportError &error) {
        EXPECT_FALSE(connection.isOpen());
        return error.message();
    }
    return {};
}

} // namespace

TEST(OdbcPostgresTest, ReadsAQuotedMixedCaseTableWithExactValues)
{
    ASSERT_FALSE(PostgresSocketFolder().isEmpty()) << "the PostgreSQL fixture did not start";
    OdbcConnection connection;
    connection.open(PostgresTarget());
    QStringList names;
    for (const OdbcTableName &t : connection.tables())
        names << t.schema + QLatin1Char('.') + t.name;
    EXPECT_TRUE(names.contains("public.Mixed Case")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("public.plain"));

    auto table = connection.openTable({QStringLiteral("public"), QStringLiteral("Mixed Case")});
    const struct {
        const char *name;
        SourceKind kind;
    } columns[] = {{"id", SourceKind::Integer}, {"amount", SourceKind::FmtBcd}, {"at", SourceKind::DateTime},
                   {"data", SourceKind::Blob},  {"note", SourceKind::Memo},     {"name", SourceKind::WideString}};
    ASSERT_EQ(table->columns().size(), std::size(columns));
    for (size_t i = 0; i < std::size(columns); ++i) {
        EXPECT_EQ(table->columns()[i].name, QLatin1String(columns[i].name));
        EXPECT_EQ(int(table->columns()[i].kind), int(columns[i].kind)) << columns[i].name;
    }
    // Column 5 reports a size of 20.
    EXPECT_EQ(table->columns()[5].size, 20);

    using T = SourceCell::Type;
    table->first();
    EXPECT_EQ(table->cell(0).integer, 1);
    EXPECT_EQ(int(table->cell(1).type), int(T::Exact));
    // An Exact cell keeps the decimal's digits as text, which is more digits than a double holds.
    EXPECT_EQ(table->cell(1).bytes, "12345678901234.123456");
    EXPECT_EQ(table->cell(2).bytes, "2024-02-29 23:59:58.125");
    EXPECT_EQ(table->cell(3).bytes, QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(table->cell(4).bytes, QStringLiteral("Grüße 日本 it's").toUtf8());
    EXPECT_EQ(table->cell(5).bytes, "abc");
    table->next();
    // In the second row every column except id is Null, which is why the loop starts at 1.
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(int(table->cell(i).type), int(T::Null)) << i;
    table->next();
    EXPECT_EQ(table->cell(1).bytes, "-0.000001");
    // An empty blob still has type Blob and is not Null.
    EXPECT_EQ(int(table->cell(3).type), int(T::Blob));
    EXPECT_TRUE(table->cell(3).bytes.isEmpty());
    EXPECT_EQ(int(table->cell(4).type), int(T::Text));
    // The character comes back as UTF-8 bytes.
    EXPECT_EQ(table->cell(5).bytes, QStringLiteral("ÿ").toUtf8());

    QTemporaryDir dir;
    SqliteFile copy(dir.filePath(QStringLiteral("copy.db")));
    // The table has already been read to its third row, so counting all 3 rows means the import
    // starts again from the first row.
    const ImportOutcome outcome = tessaly::test::ImportInto(copy, table.get(), QStringLiteral("Mixed Case"));
    EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.rows, 3);
    tessaly::test::ExpectSameRows(*table, copy, "\"Mixed Case\"");
}

TEST(OdbcPostgresTest, TimesKeepTheirFractionsOfASecond)
{
    ASSERT_FALSE(PostgresSocketFolder().isEmpty()) << "the PostgreSQL fixture did not start";
    OdbcConnection connection;
    connection.open(PostgresTarget());
    auto table = connection.openTable({QStringLiteral("public"), QStringLiteral("times")});
    ASSERT_EQ(table->columns().size(), 1u);
    EXPECT_EQ(int(table->columns()[0].kind), int(SourceKind::Time));

    using T = SourceCell::Type;
    const struct {
        T type;
        QByteArray text;
    } rows[] = {{T::Text, "12:34:56.789"}, {T::Null, {}}, {T::Text, "00:00:00"}};
    table->first();
    for (const auto &row : rows) {
        ASSERT_FALSE(table->eof());
        EXPECT_EQ(int(table->cell(0).type), int(row.type)) << row.text.constData();
        EXPECT_EQ(table->cell(0).bytes, row.text);
        table->next();
    }
    EXPECT_TRUE(table->eof());
}

TEST(OdbcServersTest, ConnectErrorsWhenNoServerOrFileIsThere)
{
    const QString port = QString::number(UnusedPort());
    // FreeTDS is pointed at a port where nothing listens, and Connect Timeout=2 bounds the wait.
    const QString sqlServer = ConnectError(
        QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;Password=hunter2;User ID=sa;"
                       "Initial Catalog=sales;Data Source=127.0.0.1,%1;Connect Timeout=2;").arg(port));
    // The message is the target's description, then ":\n" and the driver's text, which begins with
    // '['.
    EXPECT_TRUE(sqlServer.startsWith("Cannot connect through the driver \"FreeTDS\" for \"127.0.0.1\":\n["))
        << sqlServer.toStdString();
    EXPECT_FALSE(sqlServer.contains("hunter2"));

    // MDBTools on a missing file must report that the file does not exist and must not echo the
    // password.
    const QString access = ConnectError(QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;Password=hunter2;User ID=Admin;Data Source=/no/such/dir/x.mdb;"
        "Persist Security Info=True;"));
    EXPECT_TRUE(access.startsWith("Cannot connect through the driver \"MDBTools\" for \"/no/such/dir/x.mdb\":\n"
                                  "The file does not exist."))
        << access.toStdString();
    EXPECT_FALSE(access.contains("hunter2"));
}
