#pragma once

#include <cstdint>

// What the launcher, the tool plug-ins and the import plug-ins agree on: the
// suite message, its operation codes by receiver, window kinds, answers and
// the exports each kind of plug-in offers.
namespace tessaly::suite {

constexpr int kMessage = 1154;

constexpr int32_t kToolManager = 128;
constexpr int32_t kToolArchitect = 512;

// Answers to the close query (888): distinct, non-zero, answered by nothing else.
constexpr intptr_t kSuiteAnswer = 0x53554954; // "SUIT"
constexpr intptr_t kBusyAnswer = 0x42555359;  // "BUSY"

// Received by the launcher bar.
namespace launcher {
constexpr int kWindowCreated = 0;
constexpr int kWindowClosed = 1;
constexpr int kWindowRetitled = 2;
constexpr int kOpenDatabase = 4;
constexpr int kInspectorShow = 88;
constexpr int kInspectorRemove = 89;
constexpr int kImportItems = 701;
constexpr int kImportModule = 702;
constexpr int kImportItemIndex = 703;
constexpr int kToolActivated = 886;
} // namespace launcher

// Received by a manager main window.
namespace manager {
constexpr int kSchemaChanged = 0;
constexpr int kCompleteColumns = 1;
constexpr int kCompleteNames = 2;
constexpr int kTableNames = 3;
constexpr int kTableColumns = 4;
constexpr int kCollation = 103;
constexpr int kDatabasePath = 886;
} // namespace manager

// Received by suite windows in general.
namespace window {
constexpr int kOwner = 101;
constexpr int kKind = 102;
constexpr int kSqlEditorTarget = 103;
constexpr int kShowSqlPage = 104;
constexpr int kInternal = 105;
constexpr int kCloseRequest = 887;
constexpr int kCloseQuery = 888;
} // namespace window

enum WindowKind : int {
    kManagerWindow = 0,
    kSqlWindow = 1,
    kSqlBuilder = 2,
    kTableDesigner = 4,
    kRenameDialog = 5,
    kIndexDialog = 6,
    kBlobViewer = 7,
    kArchitectWindow = 8,
};

// Tool plug-in exports.
constexpr char kIdentExport[] = "sql_manager_ident";
constexpr char kWindowExport[] = "sql_manager_window";
constexpr int kIdentTextSize = 128;
using IdentFunction = int32_t (*)(char *caption, char *hint, intptr_t *picture);
using WindowFunction = intptr_t (*)(intptr_t applicationWindow, intptr_t hostWindow, int32_t toolCode);

// Import plug-in exports and the manager's callback.
constexpr char kImportItemsExport[] = "get_import_items";
constexpr char kDoImportExport[] = "do_import";
constexpr int kImportItemTextSize = 128;
constexpr int kImportListSize = 1024;
using ImportCallback = int32_t (*)(intptr_t context, uint32_t command, const char *text);
using ImportItemsFunction = int32_t (*)(char *buffer, int32_t index);
using DoImportFunction = int32_t (*)(intptr_t owner, ImportCallback callback, intptr_t context, int32_t index);

namespace import_command {
constexpr uint32_t kRunSql = 0;
constexpr uint32_t kRunSqlToo = 1;
constexpr uint32_t kImportEnded = 2;
// Rows with bound values: text points to an ImportRows. A null text asks
// whether the host takes rows this way (1) or only SQL text (0, as any host
// that knows only the commands above answers). The value ("ROWS") is far
// from the small numbers a plug-in might send as an unknown command.
constexpr uint32_t kRunRows = 0x524F5753;
// The plug-in shows failures itself, one box with what failed and why: a
// null text asks the host to run this import's SQL (commands 0, 1 and
// kRunRows) without its own error dialog and to keep the engine's message of
// the last failure, until do_import returns. The host answers 1 when it does
// (a host that knows only the commands above answers 0 and shows its dialog).
constexpr uint32_t kReportsErrors = 0x51455252; // "QERR"
// text points to an ImportMessage the host fills with that message (empty
// when nothing failed); the answer is the message's length in bytes.
constexpr uint32_t kLastError = 0x4C455252; // "LERR"
} // namespace import_command

// The engine's message of the last failed import command, UTF-8, cut to
// capacity - 1 bytes at a character boundary and NUL-terminated.
constexpr uint32_t kImportMessageMagic = 0x544D5347; // "TMSG"
struct ImportMessage {
    uint32_t magic;      // kImportMessageMagic
    uint32_t structSize; // sizeof(ImportMessage)
    char *buffer;        // the plug-in's
    int32_t capacity;    // bytes of buffer
};

// One value of an ImportRows batch. Text is UTF-8; bytes are valid only
// during the callback.
struct ImportValue {
    enum Type : int32_t { Null = 0, Integer = 1, Real = 2, Text = 3, Blob = 4 };
    int32_t type;
    int32_t size;      // bytes of text or blob, never negative
    int64_t integer;
    double real;
    const char *bytes;
};

// A batch of rows for one INSERT statement with a "?" per column: the
// statement runs once per row, the values row by row.
constexpr uint32_t kImportRowsMagic = 0x54534C59; // "TSLY"
struct ImportRows {
    uint32_t magic;      // kImportRowsMagic
    uint32_t structSize; // sizeof(ImportRows), so either side can grow it
    const char *sql;     // NUL-terminated UTF-8
    int32_t columns;
    int32_t rows;
    const ImportValue *values; // rows * columns
};

} // namespace tessaly::suite
