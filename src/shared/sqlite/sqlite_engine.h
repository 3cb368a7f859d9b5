#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <sqlite3.h>

namespace tessaly {

// The functions of the SQLite C API the suite uses. The declarations come from
// sqlite3.h; the addresses from the library loaded at run time.
#define TESSALY_SQLITE_FUNCTIONS(X)                                                                          \
    X(sqlite3_libversion) X(sqlite3_open_v2) X(sqlite3_close_v2) X(sqlite3_errmsg) X(sqlite3_errcode)        \
    X(sqlite3_extended_result_codes) X(sqlite3_busy_timeout) X(sqlite3_get_autocommit)                     \
    X(sqlite3_last_insert_rowid) X(sqlite3_changes) X(sqlite3_total_changes) X(sqlite3_create_collation_v2) X(sqlite3_prepare_v2)   \
    X(sqlite3_step) X(sqlite3_reset) X(sqlite3_finalize) X(sqlite3_clear_bindings) X(sqlite3_bind_int64)  \
    X(sqlite3_bind_double) X(sqlite3_bind_text) X(sqlite3_bind_blob) X(sqlite3_bind_null)                  \
    X(sqlite3_bind_zeroblob) X(sqlite3_bind_parameter_count) X(sqlite3_column_count) X(sqlite3_column_name) \
    X(sqlite3_column_decltype) X(sqlite3_column_type) X(sqlite3_column_int64) X(sqlite3_column_double)     \
    X(sqlite3_column_text) X(sqlite3_column_blob) X(sqlite3_column_bytes) X(sqlite3_stmt_readonly)         \
    X(sqlite3_errstr) X(sqlite3_progress_handler) X(sqlite3_blob_open) X(sqlite3_blob_bytes)               \
    X(sqlite3_blob_read) X(sqlite3_blob_close)

// A SQLite library loaded by path. Engines are shared: every connection on the
// same library file holds the same one, and the library stays loaded while any
// of them lives.
class SqliteEngine {
public:
#define TESSALY_DECLARE_POINTER(name) decltype(&::name) name = nullptr;
    TESSALY_SQLITE_FUNCTIONS(TESSALY_DECLARE_POINTER)
#undef TESSALY_DECLARE_POINTER
    // Where the last error lies in the SQL text; libraries before 3.38 lack it.
    int (*sqlite3_error_offset)(sqlite3 *) = nullptr;
    // The library's keyword list (3.24+) and what kind of EXPLAIN a statement
    // is (3.28+); null when the library lacks them.
    int (*sqlite3_keyword_count)() = nullptr;
    int (*sqlite3_keyword_name)(int, const char **, int *) = nullptr;
    int (*sqlite3_stmt_isexplain)(sqlite3_stmt *) = nullptr;

    // The engine for the library at path; nullptr with a message in *error
    // when the file is missing, is not a library, or is not a SQLite library.
    static std::shared_ptr<SqliteEngine> Load(const QString &path, QString *error);

    ~SqliteEngine();
    SqliteEngine(const SqliteEngine &) = delete;
    SqliteEngine &operator=(const SqliteEngine &) = delete;

    QString path() const { return m_path; }
    QString version() const;
    // The words this library's parser takes as keywords, in its order; empty
    // when it cannot tell.
    QStringList keywords() const;

private:
    SqliteEngine() = default;

    intptr_t m_module = 0;
    QString m_path;
};

} // namespace tessaly
