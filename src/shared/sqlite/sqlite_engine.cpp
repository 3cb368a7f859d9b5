/*
 * Loads a SQLite shared library by path and resolves the C API functions the suite calls into one
 * shared engine object. Engines are cached per canonical path as weak pointers. Connections on the
 * same file therefore reuse one loaded library, and the library is freed when its last holder
 * drops it. Every required function must resolve; a few newer ones are optional and stay null when
 * absent.
 */
#include "sqlite/sqlite_engine.h"

#include "platform/module_library.h"

#include <QFileInfo>
#include <QHash>

namespace tessaly {
namespace {

QHash<QString, std::weak_ptr<SqliteEngine>> &LoadedEngines()
{
    // Weak pointers let an engine die with its last connection; an expired entry fails to lock,
    // and a new engine is loaded.
    static QHash<QString, std::weak_ptr<SqliteEngine>> engines;
    return engines;
}

} // namespace

std::shared_ptr<SqliteEngine> SqliteEngine::Load(const QString &path, QString *error)
{
    // canonicalFilePath is empty for a missing file, and it gives different spellings of one path
    // the same cache key.
    const QString key = QFileInfo(path).canonicalFilePath();
    if (key.isEmpty()) {
        if (error)
            *error = QStringLiteral("SQLite library not found: %1").arg(path);
        return nullptr;
    }
    if (auto engine = LoadedEngines().value(key).lock())
        return engine;

    QString reason;
    const ModuleHandle module = LoadModule(key, &reason);
    if (!module) {
        if (error)
            *error = QStringLiteral("The file is not a SQLite library: %1 (%2)").arg(path, reason);
        return nullptr;
    }
    std::shared_ptr<SqliteEngine> engine(new SqliteEngine);
    engine->m_module = module;
    engine->m_path = key;
    const char *missing = nullptr;
// Each required function's address is looked up by name, and the first one not found is remembered
// for the error message.
#define TESSALY_RESOLVE(name)                                                                  \
    engine->name = reinterpret_cast<decltype(&::name)>(ModuleExport(module, #name));            \
    if (!engine->name && !missing)                                                             \
        missing = #name;
    TESSALY_SQLITE_FUNCTIONS(TESSALY_RESOLVE)
#undef TESSALY_RESOLVE
    engine->sqlite3_error_offset =
        reinterpret_cast<int (*)(sqlite3 *)>(ModuleExport(module, "sqlite3_error_offset"));
    engine->sqlite3_keyword_count = reinterpret_cast<int (*)()>(ModuleExport(module, "sqlite3_keyword_count"));
    engine->sqlite3_keyword_name =
        reinterpret_cast<int (*)(int, const char **, int *)>(ModuleExport(module, "sqlite3_keyword_name"));
    engine->sqlite3_stmt_isexplain =
        reinterpret_cast<int (*)(sqlite3_stmt *)>(ModuleExport(module, "sqlite3_stmt_isexplain"));
    if (missing) {
        if (error)
            *error = QStringLiteral("The file is not a SQLite library: %1 (no %2)")
                         .arg(path, QString::fromLatin1(missing));
        return nullptr; // the destructor frees the module
    }
    // Only a fully resolved engine is cached, replacing any expired entry under the same key.
    LoadedEngines().insert(key, engine);
    return engine;
}

SqliteEngine::~SqliteEngine()
{
    FreeModule(m_module);
}

QString SqliteEngine::version() const
{
    return QString::fromUtf8(sqlite3_libversion());
}

QStringList SqliteEngine::keywords() const
{
    QStringList words;
    // Both optional keyword functions must exist; otherwise the list is empty.
    if (!sqlite3_keyword_count || !sqlite3_keyword_name)
        return words;
    const int count = sqlite3_keyword_count();
    words.reserve(count);
    for (int i = 0; i < count; ++i) {
        const char *name = nullptr;
        int length = 0;
        // Entries the library fails to name are skipped, so the list can be shorter than the
        // count.
        if (sqlite3_keyword_name(i, &name, &length) == SQLITE_OK && name)
            words << QString::fromLatin1(name, length);
    }
    return words;
}

} // namespace tessaly
