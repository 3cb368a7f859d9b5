// An import plug-in over a source held in memory: the shared import dialog
// and do_import's frame as the real plug-ins use them, without a server.
#include "feed_dialog.h"
#include "import_session.h"

using namespace tessaly;
using namespace tessaly::import;
using namespace tessaly::import::test;

namespace {

// "2010 sales": a few rows of every cell type, with a quote, non-ASCII text,
// a NULL and binary bytes; "big": rows enough to watch the progress row.
FeedDatabase Database()
{
    const std::vector<SourceColumn> sales = {{QStringLiteral("ID"), SourceKind::Integer, 0},
                                             {QStringLiteral("REGION"), SourceKind::String, 20},
                                             {QStringLiteral("AMOUNT"), SourceKind::Bcd, 0},
                                             {QStringLiteral("SOLD ON"), SourceKind::Date, 0},
                                             {QStringLiteral("PHOTO"), SourceKind::Blob, 0}};
    const std::vector<std::vector<SourceCell>> rows = {
        {SourceCell::fromInteger(1), SourceCell::fromText("North"), SourceCell::fromExact("1200.50"),
         SourceCell::fromText("2010-01-31"), SourceCell::fromBlob(QByteArray("\x00\xff\x10", 3))},
        {SourceCell::fromInteger(2), SourceCell::fromText("O'Brien's S\xc3\xbc" "d"), SourceCell::fromExact("-3.25"),
         SourceCell::fromText("2010-02-28"), SourceCell::null()},
        {SourceCell::fromInteger(3), SourceCell::null(), SourceCell::fromExact("0.00"),
         SourceCell::fromText("2010-03-31"), SourceCell::fromBlob(QByteArray())},
    };
    FeedDatabase database;
    database.names = {QStringLiteral("2010 sales"), QStringLiteral("big")};
    database.tables[QStringLiteral("2010 sales")] = [sales, rows] { return std::make_unique<ListSource>(sales, rows); };
    database.tables[QStringLiteral("big")] = [] {
        return std::make_unique<ListSource>(
            std::vector<SourceColumn>{{QStringLiteral("N"), SourceKind::Integer, 0}, {QStringLiteral("LABEL"), SourceKind::String, 40}},
            200000, [](int64_t row, int column) {
                return column == 0 ? SourceCell::fromInteger(row) : SourceCell::fromText("row " + QByteArray::number(row));
            });
    };
    return database;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t get_import_items(char *buffer, int32_t)
{
    return AnswerImportItem(buffer, "Test feed", 1);
}

extern "C" __attribute__((visibility("default"))) int32_t do_import(intptr_t owner, suite::ImportCallback callback,
                                                                     intptr_t context, int32_t index)
{
    return RunImportDialog(owner, callback, context, index, [](int item, ImportChannel channel, QWidget *parent) {
        return std::unique_ptr<ImportDialog>(std::make_unique<FeedDialog>(item, std::move(channel), Database(), parent));
    });
}
