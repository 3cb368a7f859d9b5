// A client library in the shape of an InterBase one: the ISC functions the
// import binds, isc_interprete but no fb_interpret. Every prepare fails and
// the database "refuse" cannot be attached; it counts live statements. Built
// with FB_STUB_INCOMPLETE it lacks isc_close_blob, so loading it must fail.
#include <cstdint>
#include <cstring>

namespace {

int g_statements = 0;
const char *g_message = nullptr;
intptr_t g_error[] = {1, 335544344, 0}; // isc_io_error-like: one error, no arguments

intptr_t Fail(intptr_t *status, const char *message)
{
    std::memcpy(status, g_error, sizeof g_error);
    g_message = message;
    return g_error[1];
}

intptr_t Succeed(intptr_t *status)
{
    status[0] = 1;
    status[1] = 0;
    status[2] = 0;
    return 0;
}

} // namespace

extern "C" {

int stub_open_statements() { return g_statements; }

intptr_t isc_attach_database(intptr_t *status, short length, const char *name, unsigned *db, short, const char *)
{
    if (length == 6 && std::memcmp(name, "refuse", 6) == 0)
        return Fail(status, "stub: attach refused");
    *db = 1;
    return Succeed(status);
}

intptr_t isc_detach_database(intptr_t *status, unsigned *db)
{
    *db = 0;
    return Succeed(status);
}

intptr_t isc_start_transaction(intptr_t *status, unsigned *tr, ...)
{
    *tr = 1;
    return Succeed(status);
}

intptr_t isc_commit_transaction(intptr_t *status, unsigned *tr)
{
    *tr = 0;
    return Succeed(status);
}

intptr_t isc_rollback_transaction(intptr_t *status, unsigned *tr)
{
    *tr = 0;
    return Succeed(status);
}

intptr_t isc_dsql_allocate_statement(intptr_t *status, unsigned *, unsigned *statement)
{
    *statement = 1;
    ++g_statements;
    return Succeed(status);
}

intptr_t isc_dsql_prepare(intptr_t *status, ...) { return Fail(status, "stub: prepare failed"); }

intptr_t isc_dsql_free_statement(intptr_t *status, unsigned *statement, unsigned short option)
{
    if (option == 2 && *statement) { // DSQL_drop
        *statement = 0;
        --g_statements;
    }
    return Succeed(status);
}

intptr_t isc_dsql_describe(intptr_t *status, ...) { return Fail(status, "stub: not supported"); }
intptr_t isc_dsql_execute(intptr_t *status, ...) { return Fail(status, "stub: not supported"); }
intptr_t isc_dsql_execute_immediate(intptr_t *status, ...) { return Fail(status, "stub: not supported"); }
intptr_t isc_dsql_fetch(intptr_t *status, ...) { return Fail(status, "stub: not supported"); }
intptr_t isc_open_blob2(intptr_t *status, ...) { return Fail(status, "stub: not supported"); }
intptr_t isc_get_segment(intptr_t *status, ...) { return Fail(status, "stub: not supported"); }
#ifndef FB_STUB_INCOMPLETE
intptr_t isc_close_blob(intptr_t *status, ...) { return Fail(status, "stub: not supported"); }
#endif

// The message of the error at *vector, once; 0 past the last.
int32_t isc_interprete(char *buffer, intptr_t **vector)
{
    if ((*vector)[0] != 1 || (*vector)[1] == 0 || !g_message)
        return 0;
    std::strcpy(buffer, g_message);
    *vector += 2;
    return int32_t(std::strlen(buffer));
}

} // extern "C"
