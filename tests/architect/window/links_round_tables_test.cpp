// The lines of a model read from a real schema run between the panels, never
// under one.
#include "link_item.h"
#include "link_route.h"
#include "model.h"
#include "model_canvas.h"
#include "model_from_database.h"
#include "test_support.h"

#include <QGraphicsObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessaly::test {
namespace {

// A music shop: eleven foreign keys, one of them from a table to itself and
// three into one table.
const char kMusicShop[] = R"(
CREATE TABLE artists(ArtistId INTEGER PRIMARY KEY, Name TEXT);
CREATE TABLE albums(AlbumId INTEGER PRIMARY KEY, Title TEXT NOT NULL,
  ArtistId INTEGER NOT NULL REFERENCES artists(ArtistId));
CREATE TABLE employees(EmployeeId INTEGER PRIMARY KEY, LastName TEXT, FirstName TEXT, Title TEXT,
  ReportsTo INTEGER REFERENCES employees(EmployeeId), HireDate TEXT, City TEXT, Email TEXT);
CREATE TABLE customers(CustomerId INTEGER PRIMARY KEY, FirstName TEXT, LastName TEXT, Company TEXT,
  City TEXT, Country TEXT, Email TEXT, SupportRepId INTEGER REFERENCES employees(EmployeeId));
CREATE TABLE genres(GenreId INTEGER PRIMARY KEY, Name TEXT);
CREATE TABLE media_types(MediaTypeId INTEGER PRIMARY KEY, Name TEXT);
CREATE TABLE tracks(TrackId INTEGER PRIMARY KEY, Name TEXT NOT NULL,
  AlbumId INTEGER REFERENCES albums(AlbumId), MediaTypeId INTEGER NOT NULL REFERENCES media_types(MediaTypeId),
  GenreId INTEGER REFERENCES genres(GenreId), Composer TEXT, Milliseconds INTEGER, UnitPrice NUMERIC(10,2));
CREATE TABLE invoices(InvoiceId INTEGER PRIMARY KEY, CustomerId INTEGER NOT NULL REFERENCES customers(CustomerId),
  InvoiceDate TEXT, BillingCity TEXT, Total NUMERIC(10,2));
CREATE TABLE invoice_items(InvoiceLineId INTEGER PRIMARY KEY,
  InvoiceId INTEGER NOT NULL REFERENCES invoices(InvoiceId), TrackId INTEGER NOT NULL REFERENCES tracks(TrackId),
  UnitPrice NUMERIC(10,2), Quantity INTEGER);
CREATE TABLE playlists(PlaylistId INTEGER PRIMARY KEY, Name TEXT);
CREATE TABLE playlist_track(PlaylistId INTEGER NOT NULL REFERENCES playlists(PlaylistId),
  TrackId INTEGER NOT NULL REFERENCES tracks(TrackId), PRIMARY KEY(PlaylistId, TrackId));
)";

// The schema is written to a real SQLite file first, then read back through the library found
// beside the test binary.
TEST(LinksRoundTables, a_model_read_from_a_database_draws_no_line_under_a_table)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("music.db3"));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(database.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kMusicShop, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    Tmodel model;
    // The canvas is sized and shown before the model is read. ProcessEvents then lets it build a
    // panel and a line for each table and link.
    ModelCanvas canvas(model);
    canvas.resize(1300, 1000);
    canvas.show();
    ASSERT_TRUE(ReadModelFromDatabase(database, BinDir() + QStringLiteral("/libsqlite3.so"), model).read);
    ProcessEvents();
    // The schema has eleven tables and eleven foreign keys, counting the employees self-reference
    // and the three references into tracks.
    ASSERT_EQ(model.tables().size(), 11u);
    ASSERT_EQ(model.links().count(), 11);

    // Panel rectangles follow the order of model.tables(), so index k names the table in a failure
    // message.
    std::vector<QRect> panels;
    for (const auto &table : model.tables())
        panels.push_back(canvas.panelOf(table.get())->sceneBoundingRect().toRect());
    for (const auto &link : model.links().items()) {
        // The cast relies on the line returned for each link being a LinkLineItem.
        const auto *line = static_cast<const LinkLineItem *>(canvas.lineOf(link.get()));
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->isVisible());
        const QPolygon path = line->path();
        ASSERT_GE(path.size(), 2);
        // Every panel is checked against every path, including the panels of the link's own two
        // tables.
        for (size_t k = 0; k < panels.size(); ++k) {
            EXPECT_FALSE(PathCrosses(path, panels[k]))
                << link->name.toStdString() << " runs under " << model.tables()[k]->name.toStdString();
        }
    }
}

} // namespace
} // namespace tessaly::test
