// Connection strings of the ADO items: what the dialog builds, quoting,
// splitting for the settings file and the translation to ODBC.
#include "connection_string.h"
#include "odbc_test_support.h"
#include "source_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>


using namespace tessaly::import;
using namespace tessaly::import::odbc;

// Each case pairs a raw value with its quoted form, then checks the round trip through a whole
// connection string. For example, in "p}a;s{s" only the closing brace is doubled and the whole
// value is wrapped, giving "{p}}a;s{s}", while the inner opening brace stays single.
TEST(ConnectionStringTest, ValuesAreQuotedOnlyWhereTheRulesNeedIt)
{
    const struct {
        QString value, expected;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"with inner space", "with inner space"},
        {"a;b", "{a;b}"},
        {"x=y", "{x=y}"},
        {"{open", "{{open}"},
        {"close}", "{close}}}"},
        {" lead", "{ lead}"},
        {"trail ", "{trail }"},
        {"p}a;s{s", "{p}}a;s{s}"},
        {"\"secret\"", "{\"secret\"}"}, // a leading quote would read as quoting
        {"\"abc", "{\"abc}"},
        {"a\"b", "a\"b"},
        {"l1\nl2", "{l1\nl2}"}, // a line break ends a part outside braces
        {"a\rb", "{a\rb}"},
    };
    for (const auto &c : cases) {
        // The streamed input names the failing row of the table.
        EXPECT_EQ(QuoteConnectionValue(c.value), c.expected) << c.value.toStdString();
        // Whatever was quoted comes back as it was.
        const auto parts = ConnectionStringParts(QStringLiteral("K=") + c.expected + QStringLiteral(";N=1"));
        ASSERT_EQ(parts.size(), 2u) << c.value.toStdString();
        EXPECT_EQ(parts[0].second, c.expected);
        // Unquoting has to undo quoting exactly, including for the empty string and for values
        // that were left unbraced.
        EXPECT_EQ(UnquoteConnectionValue(parts[0].second), c.value);
        EXPECT_EQ(parts[1].second, "1");
    }
}

TEST(ConnectionStringTest, MsSqlStringsAreBuiltAsTheDialogSendsThem)
{
    // The fields go in this order: server, database, Windows-authentication flag, user and
    // password. Server, database and user have blanks around them that the expected string shows
    // trimmed, while the password keeps its blanks (last check).
    MsSqlFields sql{"  srv\\SQLEXPRESS ", " sales ", false, " sa ", "p;w"};
    // With SQL authentication, Persist Security Info is True and the password is braced because of
    // its ';'. The parts always come in this order, each ended by ';': Provider, security
    // settings, Password, User ID, Initial Catalog, Data Source.
    EXPECT_EQ(MsSqlConnectionString(sql),
              "Provider=SQLOLEDB.1;Persist Security Info=True;Password={p;w};User ID=sa;Initial Catalog=sales;"
              "Data Source=srv\\SQLEXPRESS;");
    // Windows authentication drops Password, adds Integrated Security=SSPI and sets Persist
    // Security Info to False. User ID is still sent.
    sql.windowsAuthentication = true;
    EXPECT_EQ(MsSqlConnectionString(sql),
              "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;User ID=sa;"
              "Initial Catalog=sales;Data Source=srv\\SQLEXPRESS;");
    // An empty server leaves the choice to the provider.
    EXPECT_TRUE(MsSqlConnectionString({"", "db", false, "", ""}).endsWith("Data Source=;"));
    // The password goes as typed, blanks included.
    EXPECT_TRUE(MsSqlConnectionString({"s", "db", false, "u", " pw "}).contains("Password={ pw };"));
}

TEST(ConnectionStringTest, PasswordsComeBackAsTypedThroughBuildAndSplit)
{
    // Each of these passwords needs braces: a leading quote, with and without a closing quote, and
    // a ';'.
    for (const QString &password : {QStringLiteral("\"secret\""), QStringLiteral("\"abc"), QStringLiteral("p;w")}) {
        const auto parts = ConnectionStringParts(MsSqlConnectionString({"srv", "db", false, "sa", password}));
        std::map<QString, QString> values;
        for (const auto &[name, value] : parts)
            values.emplace(name, UnquoteConnectionValue(value));
        // operator[] inserts an empty value for a missing key, so a dropped part shows up as a
        // mismatch with "" and does not crash.
        EXPECT_EQ(values["Password"], password) << password.toStdString();
        EXPECT_EQ(values["User ID"], "sa") << password.toStdString();
        EXPECT_EQ(values["Data Source"], "srv") << password.toStdString();

        QString pwd;
        // After translation to ODBC, the password must travel as PWD, still quoted so that it
        // unquotes to the typed text. If there is no PWD part, pwd stays empty and the check
        // fails.
        for (const auto &[name, value] : ConnectionStringParts(TranslateToOdbc(MsSqlConnectionString(
                                                                   {"srv", "db", false, "sa", password}))
                                                                   .connectionString))
            if (name == QLatin1String("PWD"))
                pwd = UnquoteConnectionValue(value);
        EXPECT_EQ(pwd, password) << password.toStdString();
    }
}

TEST(ConnectionStringTest, AccessStringAndFileNameRule)
{
    QTemporaryDir dir;
    const QString spaced = dir.filePath(QStringLiteral("my data.mdb"));
    // Creating the file makes the first case take the "exists" branch: a real path with a blank in
    // it is kept whole.
    QFile file(spaced);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A name that does not exist is cut to its first word. A double quote starts a word that may
    // hold blanks and runs to the next quote, or to the end when no quote closes it. For example,
    // "  \"/no/such dir/a.mdb\" more" gives "/no/such dir/a.mdb".
    const struct {
        QString typed, expected;
    } names[] = {
        {spaced, spaced},                                   // exists: as it is
        {"/no/such.mdb extra words", "/no/such.mdb"},       // first word
        {"  \"/no/such dir/a.mdb\" more", "/no/such dir/a.mdb"}, // quoted part is one word
        {"\"/unclosed quote.mdb", "/unclosed quote.mdb"},
        {"", ""},
    };
    for (const auto &n : names)
        EXPECT_EQ(AccessFileName(n.typed), n.expected) << n.typed.toStdString();

    // The fields are provider, file, user and password. Provider and user are trimmed, the ';' in
    // the path braces Data Source, and an empty password still writes "Password=;".
    EXPECT_EQ(AccessConnectionString({" Microsoft.Jet.OLEDB.4.0 ", "/x/a;b.mdb", " Admin ", ""}),
              "Provider=Microsoft.Jet.OLEDB.4.0;Password=;User ID=Admin;Data Source={/x/a;b.mdb};"
              "Persist Security Info=True;");
}

// Parts end at ';' or at a line break. A value that starts with '{' runs to its closing brace,
// where "}}" stands for a literal brace, and a value that starts with '"' runs to the closing
// quote. Empty and blank parts are dropped, so a trailing ';' adds nothing.
TEST(ConnectionStringTest, SplittingRespectsBracesQuotesAndLineBreaks)
{
    const struct {
        QString text;
        QStringList parts;
    } cases[] = {
        {"A=1;B=2", {"A=1", "B=2"}},
        {"A=1;B=2;", {"A=1", "B=2"}},
        {"A=1\nB=2\r\nC=3", {"A=1", "B=2", "C=3"}},
        {"DRIVER={SQLite3};Database={/a;b/c.db}", {"DRIVER={SQLite3}", "Database={/a;b/c.db}"}},
        {"PWD={x}};y};UID=u", {"PWD={x}};y}", "UID=u"}},
        {"Extended Properties=\"DSN=a;UID=b\";X=1", {"Extended Properties=\"DSN=a;UID=b\"", "X=1"}},
        {"K=a{b;c}", {"K=a{b", "c}"}}, // braces count only at the start of a value
        {" ; ;A=1;; ", {"A=1"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitConnectionString(c.text), c.parts) << c.text.toStdString();
}

TEST(ConnectionStringTest, SavedPartsDropEveryPassword)
{
    // PWD, password and " Pwd " are all dropped, so matching ignores case and the blanks around a
    // name. The kept values stay quoted as written, as "{PostgreSQL Unicode}" shows.
    const auto saved = SavedConnectionStringParts(
        QStringLiteral("DRIVER={PostgreSQL Unicode};PWD={se;cret};Server=h;password=x; Pwd =y;UID=u"));
    const std::vector<std::pair<QString, QString>> expected{
        {"DRIVER", "{PostgreSQL Unicode}"}, {"Server", "h"}, {"UID", "u"}};
    // The kept parts keep their input order.
    EXPECT_EQ(saved, expected);
}

TEST(ConnectionStringTest, ARepeatedNameIsSavedWithTheValueTheConnectionUses)
{
    // "database" and "uid" repeat earlier names, differing only in case and blanks.
    const QString text = QStringLiteral("DSN=d;Database=/tmp/a;UID=u; database ={/b;c};uid=v");
    // Only the first occurrence of a repeated name is saved.
    const auto saved = SavedConnectionStringParts(text);
    const std::vector<std::pair<QString, QString>> expected{{"DSN", "d"}, {"Database", "/tmp/a"}, {"UID", "u"}};
    EXPECT_EQ(saved, expected);
    // The translation takes its place from the same first Database value, /tmp/a and not {/b;c},
    // so what is saved matches what the connection uses.
    EXPECT_EQ(TranslateToOdbc(QStringLiteral("Provider=MSDASQL;") + text).place, QStringLiteral("/tmp/a"));
}

TEST(ConnectionStringTest, AnyKeyNamingAPasswordIsLeftOutOfTheSavedParts)
{
    // The cases show that a key is dropped when its name contains Password or PWD in any case and
    // at any position. Other security-related keys are kept.
    const struct {
        QString key;
        bool kept;
    } cases[] = {
        {"Jet OLEDB:Database Password", false},
        {"Jet OLEDB:New Database Password", false},
        {"SSLPassword", false},
        {"SSL Key PWD", false},
        {"OldPwd", false},
        {"Persist Security Info", true},
        {"User ID", true},
    };
    for (const auto &c : cases) {
        const auto saved = SavedConnectionStringParts(c.key + QStringLiteral("=s3cret;DSN=d"));
        // A key counts as kept only if it was saved under exactly the name written.
        const bool kept = std::any_of(saved.begin(), saved.end(), [&](const auto &p) { return p.first == c.key; });
        EXPECT_EQ(kept, c.kept) << c.key.toStdString();
        // DSN stays the last part every time, which shows that dropping a key did not take the
        // part after it along.
        EXPECT_EQ(saved.back().first, "DSN") << c.key.toStdString();
    }
}

TEST(ConnectionStringTest, OleDbStringsTranslateToOdbc)
{
    // Each case lists an OLE DB string, the ODBC string it must become, the resulting driver and
    // the place (server or file).
    const struct {
        QString oleDb, odbc, driver, place;
    } cases[] = {
        {"Provider=SQLOLEDB.1;Persist Security Info=True;Password={p;w};User ID=sa;Initial Catalog=sales;"
         "Data Source=db.example,1433;",
         "DRIVER={FreeTDS};SERVER=db.example;PORT=1433;DATABASE=sales;UID=sa;PWD={p;w};", "FreeTDS", "db.example"},
        {"Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;User ID=sa;Initial Catalog=x;"
         "Data Source=host\\SQLEXPRESS;",
         "DRIVER={FreeTDS};SERVER=host\\SQLEXPRESS;DATABASE=x;Trusted_Connection=Yes;", "FreeTDS",
         "host\\SQLEXPRESS"},
        {"Provider=SQLNCLI11;Server=tcp:h,1500;Database=d;UID=u;PWD=p", "DRIVER={FreeTDS};SERVER=h;PORT=1500;DATABASE=d;UID=u;PWD=p;",
         "FreeTDS", "h"},
        {"provider=MSOLEDBSQL;Data Source=;", "DRIVER={FreeTDS};SERVER=;", "FreeTDS", ""},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Password=;User ID=Admin;Data Source={/d/a;b.mdb};Persist Security Info=True;",
         "DRIVER={MDBTools};DBQ={/d/a;b.mdb};", "MDBTools", "/d/a;b.mdb"},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/x.accdb", "DRIVER={MDBTools};DBQ=/d/x.accdb;", "MDBTools",
         "/d/x.accdb"},
        {"Provider=MSDASQL.1;DSN=sales;UID=u;PWD={a;b}", "DSN=sales;UID=u;PWD={a;b};", "sales", ""},
        {"DRIVER={SQLite3};Database=/t/a.db;StepAPI=1", "DRIVER={SQLite3};Database=/t/a.db;StepAPI=1;", "SQLite3",
         "/t/a.db"},
    };
    for (const auto &c : cases) {
        const OdbcTarget target = TranslateToOdbc(c.oleDb);
        EXPECT_EQ(target.connectionString, c.odbc) << c.oleDb.toStdString();
        EXPECT_EQ(target.driver, c.driver) << c.oleDb.toStdString();
        EXPECT_EQ(target.place, c.place) << c.oleDb.toStdString();
    }
    // Connect Timeout is carried over as the target's loginTimeout, here 2.
    EXPECT_EQ(TranslateToOdbc("Provider=SQLOLEDB;Data Source=h;Connect Timeout=2").loginTimeout, 2);
}

TEST(ConnectionStringTest, AnUnknownProviderIsAClearErrorNamingIt)
{
    try {
        // The message has to name the provider it does not know, without echoing the password from
        // the same string.
        TranslateToOdbc(QStringLiteral("Provider=OraOLEDB.Oracle;Data Source=orcl;Password=topsecret"));
        // Reached only when no exception was thrown.
        FAIL() << "no error";
    } catch (const ImportError &error) {
        EXPECT_TRUE(error.message().contains("OraOLEDB.Oracle"));
        EXPECT_FALSE(error.message().contains("topsecret"));
    }
}

TEST(ConnectionStringTest, DescriptionsNameDriverAndPlaceButNeverThePassword)
{
    const OdbcTarget target =
        TranslateToOdbc("Provider=SQLOLEDB.1;Password=hunter2;User ID=sa;Initial Catalog=d;Data Source=srv,1433;");
    // describe() names the driver and the host without its port, so "srv,1433" gives "srv".
    EXPECT_EQ(target.describe(), "the driver \"FreeTDS\" for \"srv\"");
    EXPECT_FALSE(target.describe().contains("hunter2"));
    // With no driver and no place, describe() falls back to a generic phrase.
    EXPECT_EQ(TranslateToOdbc("UID=x;PWD=y").describe(), "the ODBC driver");
}
