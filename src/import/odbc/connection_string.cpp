/*
 * Builds the OLE DB strings of the MS SQL and Access items and handles ODBC-style quoting and
 * splitting. It also turns an item's string into an OdbcTarget. Text passes through
 * SplitConnectionString into name/value parts. For translation, PartMap then keys the parts in
 * lower case, removes quoting and keeps the first value of each name. The provider's name picks
 * the builder: SQL Server, Access, or a string passed through unchanged.
 * SavedConnectionStringParts uses the same split to decide what the settings file keeps.
 */
#include "connection_string.h"

#include "import_engine.h"
#include "source_table.h"

#include <QFileInfo>
#include <QSet>
#include <map>

namespace tessaly::import::odbc {

// Examples: "abc" is returned unchanged, "a}b;c" becomes "{a}}b;c}", " x" becomes "{ x}", and an
// empty value stays empty.
QString QuoteConnectionValue(const QString &value)
{
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{'))
                       && !value.contains(QLatin1Char('}')) && !value.contains(QLatin1Char('='))
                       && !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))
                       && (value.isEmpty()
                           || (!value.front().isSpace() && !value.back().isSpace() && value.front() != QLatin1Char('"')));
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + quoted + QLatin1Char('}');
}

QString MsSqlConnectionString(const MsSqlFields &f)
{
    // With Windows authentication no password is written. The password is quoted but not trimmed,
    // while user, database and server go through TrimImport.
    QString text = f.windowsAuthentication
                       ? QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;")
                       : QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;Password=")
                             + QuoteConnectionValue(f.password) + QLatin1Char(';');
    text += QStringLiteral("User ID=") + QuoteConnectionValue(TrimImport(f.user)) + QLatin1Char(';');
    text += QStringLiteral("Initial Catalog=") + QuoteConnectionValue(TrimImport(f.database)) + QLatin1Char(';');
    text += QStringLiteral("Data Source=") + QuoteConnectionValue(TrimImport(f.server)) + QLatin1Char(';');
    return text;
}

QString AccessConnectionString(const AccessFields &f)
{
    // The file is not trimmed here, because AccessFileName has already cut it out.
    return QStringLiteral("Provider=") + QuoteConnectionValue(TrimImport(f.provider))
           + QStringLiteral(";Password=") + QuoteConnectionValue(f.password)
           + QStringLiteral(";User ID=") + QuoteConnectionValue(TrimImport(f.user))
           + QStringLiteral(";Data Source=") + QuoteConnectionValue(f.file)
           + QStringLiteral(";Persist Security Info=True;");
}

QString AccessFileName(const QString &text)
{
    // An existing path is returned as it stands, spaces included.
    if (!text.isEmpty() && QFileInfo::exists(text))
        return text;
    const QString rest = TrimImport(text);
    // A quoted start yields the text between the quotes, e.g. "\"C:\\My Files\\a.mdb\" x" gives
    // C:\My Files\a.mdb. Without a closing quote, everything after the opening one is returned.
    if (rest.startsWith(QLatin1Char('"'))) {
        const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
        return close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
    }
    qsizetype end = 0;
    // Otherwise the name stops at the first space or control character, e.g. "a.mdb b" gives
    // "a.mdb".
    while (end < rest.size() && rest.at(end).unicode() > 32)
        ++end;
    return rest.left(end);
}

// For example, A=1;B={x;y};;C="p""q" splits into A=1, B={x;y} and C="p""q". A quote opens a value
// only as its first non-blank character. An unclosed quote runs to the end of the text.
QStringList SplitConnectionString(const QString &text)
{
    QStringList parts;
    QString part;
    bool inValue = false;    // past the part's first "="
    bool valueStarted = false;
    QChar closer;            // "}" or "\"" while inside a quoted value
    auto finish = [&] {
        if (NonBlank(part))
            parts << part;
        part.clear();
        inValue = valueStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!closer.isNull()) {
            part += c;
            if (c == closer) {
                // A doubled closer such as "}}" is kept and the quoted value goes on.
                if (i + 1 < text.size() && text.at(i + 1) == closer)
                    part += text.at(++i); // a doubled closer stays inside
                else
                    closer = QChar();
            }
            continue;
        }
        if (c == QLatin1Char(';') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            finish();
            continue;
        }
        part += c;
        if (!inValue) {
            // Only the first "=" ends the name; later ones are ordinary value text.
            inValue = c == QLatin1Char('=');
        } else if (!valueStarted && !c.isSpace()) {
            valueStarted = true;
            if (c == QLatin1Char('{'))
                closer = QLatin1Char('}');
            else if (c == QLatin1Char('"'))
                closer = QLatin1Char('"');
        }
    }
    finish();
    return parts;
}

std::vector<std::pair<QString, QString>> ConnectionStringParts(const QString &text)
{
    std::vector<std::pair<QString, QString>> parts;
    for (const QString &part : SplitConnectionString(text)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // A part without "=" becomes a name with an empty value.
        if (eq < 0)
            parts.emplace_back(part, QString());
        else
            parts.emplace_back(part.left(eq), part.mid(eq + 1));
    }
    return parts;
}

namespace {

// Names compare trimmed and case-insensitively, so " UID" and "uid" are the same key.
QString KeyOf(const QString &name) { return TrimImport(name).toLower(); }

bool IsPasswordKey(const QString &name)
{
    // Drivers and providers name their secrets freely ("Jet OLEDB:Database Password", "SSL Key PWD").
    const QString key = KeyOf(name);
    return key.contains(QLatin1String("password")) || key.contains(QLatin1String("pwd"));
}

} // namespace

std::vector<std::pair<QString, QString>> SavedConnectionStringParts(const QString &text)
{
    auto parts = ConnectionStringParts(text);
    std::erase_if(parts, [](const auto &part) { return IsPasswordKey(part.first); });
    // The settings file keeps one value per name; the first is the one a
    // connection goes by, so a repeated name must not overwrite it.
    QSet<QString> seen;
    // Passwords are already gone, and repeats are matched by key: "UID=a;uid=b" keeps only
    // "UID=a".
    std::erase_if(parts, [&](const auto &part) {
        const QString key = KeyOf(part.first);
        const bool repeated = seen.contains(key);
        seen.insert(key);
        return repeated;
    });
    return parts;
}

QString UnquoteConnectionValue(const QString &value)
{
    // The value is trimmed first. "{a}}b}" gives "a}b", "\"p\"\"q\"" gives p"q, and a lone "{"
    // stays as it is.
    const QString v = value.trimmed();
    if (v.size() >= 2 && v.front() == QLatin1Char('{') && v.back() == QLatin1Char('}'))
        return v.mid(1, v.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
    if (v.size() >= 2 && v.front() == QLatin1Char('"') && v.back() == QLatin1Char('"'))
        return v.mid(1, v.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return v;
}

QString OdbcTarget::describe() const
{
    // E.g. driver FreeTDS and place srv give: the driver "FreeTDS" for "srv".
    QString text = driver.isEmpty() ? QStringLiteral("the ODBC driver")
                                    : QStringLiteral("the driver \"%1\"").arg(driver);
    if (!place.isEmpty())
        text += QStringLiteral(" for \"%1\"").arg(place);
    return text;
}

namespace {

// The parts by lower-case name, values unquoted; the first of a name wins.
class PartMap {
public:
    explicit PartMap(const std::vector<std::pair<QString, QString>> &parts)
    {
        for (const auto &[name, value] : parts)
            m_values.emplace(KeyOf(name), UnquoteConnectionValue(value));
    }
    // Aliases are tried in order and must be lower case to match the keys; no match gives an empty
    // string.
    QString value(std::initializer_list<const char *> names) const
    {
        for (const char *name : names) {
            const auto it = m_values.find(QLatin1String(name));
            if (it != m_values.end())
                return it->second;
        }
        return {};
    }

private:
    std::map<QString, QString> m_values;
};

bool StartsWithAny(const QString &text, std::initializer_list<const char *> prefixes)
{
    for (const char *prefix : prefixes)
        if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

void Append(QString &text, const char *name, const QString &value)
{
    text += QLatin1String(name) + QLatin1Char('=') + QuoteConnectionValue(value) + QLatin1Char(';');
}

int TimeoutOf(const PartMap &parts)
{
    // A missing or non-numeric timeout gives 0, which keeps the driver's default.
    return parts.value({"connect timeout", "connection timeout", "logintimeout"}).toInt();
}

OdbcTarget SqlServerTarget(const PartMap &parts)
{
    QString server = parts.value({"data source", "server", "address", "addr", "network address"});
    // E.g. "tcp:srv,1433" gives server "srv" and port "1433"; the last comma separates the port.
    if (server.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        server = server.mid(4);
    QString port;
    const qsizetype comma = server.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        port = server.mid(comma + 1).trimmed();
        server = server.left(comma).trimmed();
    }
    OdbcTarget target;
    target.driver = QStringLiteral("FreeTDS");
    target.place = server;
    target.loginTimeout = TimeoutOf(parts);
    QString &text = target.connectionString;
    text = QStringLiteral("DRIVER={FreeTDS};");
    Append(text, "SERVER", server);
    if (!port.isEmpty())
        Append(text, "PORT", port);
    const QString database = parts.value({"initial catalog", "database"});
    if (!database.isEmpty())
        Append(text, "DATABASE", database);
    const QString integrated = parts.value({"integrated security", "trusted_connection"}).toLower();
    // Integrated security returns before user and password are added.
    if (integrated == QLatin1String("sspi") || integrated == QLatin1String("true")
        || integrated == QLatin1String("yes")) {
        text += QStringLiteral("Trusted_Connection=Yes;");
        return target;
    }
    const QString user = parts.value({"user id", "uid", "user"});
    if (!user.isEmpty())
        Append(text, "UID", user);
    const QString password = parts.value({"password", "pwd"});
    if (!password.isEmpty())
        Append(text, "PWD", password);
    return target;
}

OdbcTarget AccessTarget(const PartMap &parts)
{
    OdbcTarget target;
    target.driver = QStringLiteral("MDBTools");
    // Only the file is passed on: provider, user and password from the parts are not included.
    target.place = parts.value({"data source", "dbq"});
    target.placeIsFile = true;
    target.connectionString = QStringLiteral("DRIVER={MDBTools};");
    Append(target.connectionString, "DBQ", target.place);
    return target;
}

// An ODBC string as it stands, named by its driver (or data source) and server or file.
OdbcTarget PassedThrough(const std::vector<std::pair<QString, QString>> &parts)
{
    OdbcTarget target;
    const PartMap map(parts);
    target.driver = map.value({"driver", "dsn", "filedsn"});
    target.place = map.value({"server", "servername", "host", "dbq", "database", "dbname"});
    target.placeIsFile = !map.value({"dbq"}).isEmpty();
    target.loginTimeout = TimeoutOf(map);
    // Names and values are kept as written, braces, order and repeats included.
    for (const auto &[name, value] : parts)
        target.connectionString += name + QLatin1Char('=') + value + QLatin1Char(';');
    return target;
}

} // namespace

OdbcTarget TranslateToOdbc(const QString &connectionString)
{
    auto parts = ConnectionStringParts(connectionString);
    const PartMap map(parts);
    const QString provider = map.value({"provider"});
    // Checked apart from the value, so "Provider=" with an empty value still counts. It then
    // matches no prefix and throws with an empty name.
    const bool hasProvider =
        std::any_of(parts.begin(), parts.end(), [](const auto &p) { return KeyOf(p.first) == QLatin1String("provider"); });
    if (!hasProvider)
        return PassedThrough(parts);
    if (StartsWithAny(provider, {"SQLOLEDB", "SQLNCLI", "MSOLEDBSQL"}))
        return SqlServerTarget(map);
    if (StartsWithAny(provider, {"Microsoft.Jet.OLEDB", "Microsoft.ACE.OLEDB"}))
        return AccessTarget(map);
    if (StartsWithAny(provider, {"MSDASQL"})) {
        // Every Provider part is removed, and the rest is used as an ODBC string.
        std::erase_if(parts, [](const auto &p) { return KeyOf(p.first) == QLatin1String("provider"); });
        return PassedThrough(parts);
    }
    throw ImportError(QStringLiteral("The provider \"%1\" cannot be used here. Connections go through ODBC: "
                                     "SQL Server (SQLOLEDB, SQLNCLI, MSOLEDBSQL), Access (Microsoft.Jet.OLEDB, "
                                     "Microsoft.ACE.OLEDB), MSDASQL or an ODBC connection string.")
                          .arg(provider));
}

} // namespace tessaly::import::odbc
