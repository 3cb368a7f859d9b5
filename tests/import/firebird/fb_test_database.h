#pragma once
// A Firebird database made for the tests in a temporary folder, through the
// client library's embedded engine (no server): every column type the import
// reads, and tables whose names need quoting.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tessaly::import::test {

// The client library the tests load.
inline const char *kFbLibrary = "libfbclient.so.2";

// Runs statements (dialect 3) against a database, each in its own
// transaction; with create, creates the database first (default character set UTF8).
void RunFbScript(const QString &path, const QStringList &statements, bool create);

// A database made once per test program whose columns are in single-byte
// character sets: MULLER (NAME VARCHAR, FIXED CHAR(8) and NOTE text BLOB in
// WIN1252, all 'Müller') and "Głos" (X INTEGER = 7).
QString FbCharsetDatabasePath();

// The shared test database, made once per test program.
class FbTestDatabase {
public:
    static const FbTestDatabase &instance();
    QString path() const { return m_path; }

private:
    FbTestDatabase();
    QTemporaryDir m_folder;
    QString m_path;
};

} // namespace tessaly::import::test
