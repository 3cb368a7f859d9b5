#pragma once
// The Firebird / InterBase client library, loaded at run time from the path
// the user names, with the ISC C API functions looked up by name.
#include <QString>

#include <ibase.h>

namespace tessaly::import {

struct FbClient {
    decltype(&::isc_attach_database) attach_database = nullptr;
    decltype(&::isc_detach_database) detach_database = nullptr;
    decltype(&::isc_start_transaction) start_transaction = nullptr;
    decltype(&::isc_commit_transaction) commit_transaction = nullptr;
    decltype(&::isc_rollback_transaction) rollback_transaction = nullptr;
    decltype(&::isc_dsql_allocate_statement) dsql_allocate_statement = nullptr;
    decltype(&::isc_dsql_prepare) dsql_prepare = nullptr;
    decltype(&::isc_dsql_describe) dsql_describe = nullptr;
    decltype(&::isc_dsql_execute) dsql_execute = nullptr;
    decltype(&::isc_dsql_execute_immediate) dsql_execute_immediate = nullptr;
    decltype(&::isc_dsql_fetch) dsql_fetch = nullptr;
    decltype(&::isc_dsql_free_statement) dsql_free_statement = nullptr;
    decltype(&::isc_open_blob2) open_blob2 = nullptr;
    decltype(&::isc_get_segment) get_segment = nullptr;
    decltype(&::isc_close_blob) close_blob = nullptr;
    // fb_interpret where the library has it (Firebird), else the older
    // isc_interprete (InterBase).
    decltype(&::fb_interpret) interpret = nullptr;
    ISC_LONG (*interprete)(ISC_SCHAR *, ISC_STATUS **) = nullptr;

    // The library at path, loaded once per process and kept loaded: the
    // embedded engine runs threads of its own that must not lose their code.
    // Throws ImportError, and unloads it again, when the library or one of
    // its functions is missing.
    static const FbClient &load(const QString &path);

    // The status vector as one message, its lines joined by line breaks.
    QString message(const ISC_STATUS *status) const;
    // Throws ImportError with message(status) when status holds an error.
    void check(const ISC_STATUS *status) const;
};

} // namespace tessaly::import
