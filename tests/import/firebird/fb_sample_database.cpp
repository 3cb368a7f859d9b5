// Makes a small Firebird database for the README's picture of the import
// dialog: fb_sample_database <path>.
#include "fb_test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <exception>

// Creates a small Firebird database at the single path given on the command line, first removing
// any file already at that path so the create step starts with no file there. RunFbScript, with
// create set, makes the database and then runs the statements in order: a CUSTOMERS table of mixed
// column types including text and binary blobs, an ORDERS table left empty, and four customer rows
// with NULLs, a negative balance, fractional seconds and non-ASCII text. The exit status is 2 for
// a wrong argument count, 1 with the error printed when any step throws, and 0 otherwise.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fb_sample_database <path>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile::remove(path);
    try {
        tessaly::import::test::RunFbScript(
            path,
            {QStringLiteral("CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                            "CITY VARCHAR(30), BALANCE NUMERIC(15,2), JOINED TIMESTAMP, NOTES BLOB SUB_TYPE TEXT, "
                            "PHOTO BLOB SUB_TYPE 0)"),
             QStringLiteral("CREATE TABLE ORDERS (ID INTEGER, CUSTOMER_ID INTEGER, TOTAL NUMERIC(15,2))"),
             QStringLiteral("INSERT INTO CUSTOMERS VALUES (1, 'Ann Baker', 'Leeds', 1250.50, "
                            "'2024-03-01 09:15:00', 'Pays on time', x'89504E47')"),
             QStringLiteral("INSERT INTO CUSTOMERS VALUES (2, 'Björn Ek', 'Malmö', -20.00, "
                            "'2023-11-23 17:40:12.5', NULL, NULL)"),
             QStringLiteral("INSERT INTO CUSTOMERS VALUES (3, 'Chloé Martin', 'Lyon', 99.95, "
                            "'2025-07-14 08:00:00', 'Asked for a catalogue', NULL)"),
             QStringLiteral("INSERT INTO CUSTOMERS VALUES (4, 'Dev Patel', NULL, 0.00, NULL, NULL, NULL)")},
            true);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "fb_sample_database: %s\n", error.what());
        return 1;
    }
    return 0;
}
