/*
 * Tests the saved builder layout format from end to end. BuilderFileLines turns a window rectangle
 * and a Layout into lines. WriteBuilderFile, ReadBuilderFile and ParseBuilderFile carry those
 * lines through disk and raw bytes into a BuilderFile, and LoadedJoins turns the file's join
 * records back into joins over placed panels. A file is four geometry lines, then one block per
 * table (name, id, x, y, ticked column names, "."), then "...", then five-line join records.
 * Summary flattens a parse into one string, so each test compares a whole read at once.
 */
#include "builder_layout.h"
#include "qstring_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tessaly::builder;

namespace {

// Decodes as UTF-8 so that literal names such as "Größe" keep their non-ASCII letters.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// An absent value prints as "-" so that a missing geometry field differs from a zero; an empty
// file therefore sums up as "-,-,-,-".
QString Number(const std::optional<int> &value)
{
    return value ? QString::number(*value) : S("-");
}

// A file as one line of text: geometry | blocks | joins.
QString Summary(const BuilderFile &file)
{
    QStringList blocks, joins;
    // Each block becomes table#id@x,y[ticked], for example CUSTOMER#100@8,9[ID,NAME]; blocks are
    // separated by single blanks.
    for (const BuilderFile::Block &b : file.blocks)
        blocks.append(S("%1#%2@%3,%4[%5]").arg(b.table, b.id, QString::number(b.position.x()),
                                                QString::number(b.position.y()), b.ticked.join(u',')));
    // Each record becomes type:leftId.leftColumn>joinedId.joinedColumn, the same shape JoinText
    // gives a Join.
    for (const BuilderFile::JoinRecord &j : file.joins)
        joins.append(S("%1:%2.%3>%4.%5").arg(QString::number(j.type), j.leftId, j.leftColumn, j.joinedId, j.joinedColumn));
    const QStringList geometry = {Number(file.left), Number(file.top), Number(file.width), Number(file.height)};
    // The cut-inside-a-line test splits this on '|' and relies on part 1 being the blocks and part
    // 2 the joins.
    return geometry.join(u',') + u'|' + blocks.join(u' ') + u'|' + joins.join(u' ');
}

// Twenty-eight lines: geometry at 0–3, the CUSTOMER block at 4–10, the ORDERS block at 11–16,
// "..." at 17, and two join records at 18–22 and 23–27.
const QStringList kGoodLines = {
    S("10"), S("20"), S("640"), S("480"),
    S("CUSTOMER"), S("100"), S("8"), S("9"), S("ID"), S("NAME"), S("."),
    S("ORDERS"), S("200"), S("150"), S("40"), S("TOTAL"), S("."),
    S("..."),
    S("1"), S("200"), S("CUSTOMER_ID"), S("100"), S("ID"),
    S("2"), S("100"), S("ID"), S("200"), S("TOTAL"),
};
const QString kGoodSummary =
    S("10,20,640,480|CUSTOMER#100@8,9[ID,NAME] ORDERS#200@150,40[TOTAL]|1:200.CUSTOMER_ID>100.ID 2:100.ID>200.TOTAL");

// The end is appended after every line, the last included, so chopped(2) on the CR LF default
// strips exactly the final line end.
QByteArray Bytes(const QStringList &lines, const char *end = "\r\n")
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + end;
    return bytes;
}

// Matches Summary's join format, so loaded joins and file records read alike in failure output.
QString JoinText(const Join &j)
{
    return S("%1:%2.%3>%4.%5").arg(QString::number(j.type), j.leftId, j.leftColumn, j.joinedId, j.joinedColumn);
}

// Panels with odd names and gaps in their ticks, joined by dragging; one
// panel's join list is empty.
Layout SampleLayout()
{
    Layout layout;
    // The tick flags line up with the columns by index; "Größe" is unticked, so only id and say
    // "hi" reach this panel's block.
    layout.panels.push_back({S("order items"), S("5001"), QPoint(12, 40), {S("id"), S("Größe"), S("say \"hi\"")}, {true, false, true}});
    // Nothing ticked: the block is just name, id, position and ".".
    layout.panels.push_back({S("Kunde"), S("5002"), QPoint(300, 8), {S("nr"), S("name")}, {false, false}});
    layout.panels.push_back({S("notes"), S("5003"), QPoint(0, 400), {S("text"), S("item")}, {true, true}});
    layout.panels.push_back({S("tags"), S("5004"), QPoint(500, 500), {S("tag"), S("note_item")}, {true, false}});
    // The expected lines write kNoJoin as 0, and the source 5001 stays on the left.
    layout.joins.push_back(OrientJoin(layout, kNoJoin, S("5001"), S("Größe"), S("5002"), S("name")));
    // Dragged from 5003 onto 5001, yet the record lists 5001 first: the first panel takes the left
    // side.
    layout.joins.push_back(OrientJoin(layout, kLeftJoin, S("5003"), S("item"), S("5001"), S("id")));
    // Dragged onto 5003, which is already joined, so 5003 goes left; the record is written with
    // type 1.
    layout.joins.push_back(OrientJoin(layout, kInnerJoin, S("5004"), S("note_item"), S("5003"), S("item")));
    return layout;
}

TEST(BuilderFileFormat, lines_follow_the_format_and_survive_a_write_and_read)
{
    const Layout layout = SampleLayout();
    // The rectangle gives left, top, width and height; the negative left is written as it stands.
    const QStringList lines = BuilderFileLines(QRect(-20, 30, 800, 600), layout);
    // Unticked columns are left out of the blocks, and the join records follow the order of
    // layout.joins.
    const QStringList expected = {
        S("-20"), S("30"), S("800"), S("600"),
        S("order items"), S("5001"), S("12"), S("40"), S("id"), S("say \"hi\""), S("."),
        S("Kunde"), S("5002"), S("300"), S("8"), S("."),
        S("notes"), S("5003"), S("0"), S("400"), S("text"), S("item"), S("."),
        S("tags"), S("5004"), S("500"), S("500"), S("tag"), S("."),
        S("..."),
        S("0"), S("5001"), S("Größe"), S("5002"), S("name"),
        S("2"), S("5001"), S("id"), S("5003"), S("item"),
        S("1"), S("5003"), S("item"), S("5004"), S("note_item"),
    };
    EXPECT_EQ(lines, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(S("layout.bld"));
    QString error;
    ASSERT_TRUE(WriteBuilderFile(path, lines, &error)) << error.toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The bytes on disk end every line with CR LF, the last line too.
    EXPECT_EQ(written.readAll(), Bytes(expected));

    const std::optional<BuilderFile> file = ReadBuilderFile(path, &error);
    ASSERT_TRUE(file.has_value()) << error.toStdString();
    // Only ticked names come back, so Kunde's block reads as an empty list.
    EXPECT_EQ(Summary(*file), S("-20,30,800,600|order items#5001@12,40[id,say \"hi\"] Kunde#5002@300,8[] "
                                "notes#5003@0,400[text,item] tags#5004@500,500[tag]|0:5001.Größe>5002.name "
                                "2:5001.id>5003.item 1:5003.item>5004.note_item"));
    EXPECT_TRUE(file->problems.isEmpty()) << file->problems.join(u'\n').toStdString();

    // Placed again, the panels get back the same joins.
    Layout placed;
    // The panels are placed without joins; LoadedJoins must rebuild them from the records alone.
    placed.panels = layout.panels;
    QStringList loaded, original;
    for (const Join &join : LoadedJoins(placed, file->joins))
        loaded.append(JoinText(join));
    for (const Join &join : layout.joins)
        original.append(JoinText(join));
    EXPECT_EQ(loaded, original);
    placed.joins = LoadedJoins(placed, file->joins);
    // Equal statements show that the reloaded joins keep their types and their sides.
    EXPECT_EQ(BuildSelect(placed), BuildSelect(layout));
}

TEST(BuilderFileFormat, any_line_end_and_a_missing_last_one_read_alike)
{
    // The last variant pads every line from the blocks on with two trailing blanks, a blank line
    // and a leading tab on the next line, so the parser must trim names and skip empty lines.
    const std::pair<const char *, QByteArray> variants[] = {
        {"CR LF", Bytes(kGoodLines)},
        {"CR LF, none after the last line", Bytes(kGoodLines).chopped(2)},
        {"LF", Bytes(kGoodLines, "\n")},
        {"CR", Bytes(kGoodLines, "\r")},
        {"blank lines and blanks around names", Bytes(kGoodLines.mid(0, 4)) + Bytes(kGoodLines.mid(4), "  \r\n\r\n\t")},
    };
    for (const auto &[what, bytes] : variants) {
        const BuilderFile file = ParseBuilderFile(bytes);
        EXPECT_EQ(Summary(file), kGoodSummary) << what;
        EXPECT_TRUE(file.problems.isEmpty()) << what << ": " << file.problems.join(u'\n').toStdString();
    }
}

// Each damaged file gives what could be read before the damage, and says why
// the rest is missing when anything is.
TEST(BuilderFileFormat, damaged_files_give_what_could_be_read)
{
    // kMaxBuilderPanels + 1 blocks with no ticked columns and no "..." line; only the first
    // kMaxBuilderPanels may be kept.
    QStringList manyPanels = {S("0"), S("0"), S("0"), S("0")};
    for (int i = 0; i <= kMaxBuilderPanels; ++i)
        manyPanels << S("T%1").arg(i) << S("%1").arg(i) << S(".");
    QString manyPanelsSummary;
    // The first entry has no leading blank, matching Summary's blank-joined list.
    for (int i = 0; i < kMaxBuilderPanels; ++i)
        manyPanelsSummary += S(i ? " T%1#%1@0,0[]" : "T%1#%1@0,0[]").arg(i);
    QByteArray longLine = Bytes(kGoodLines.mid(0, 11));
    longLine += QByteArray(kMaxBuilderLineChars + 1, 'x') + "\r\n" + Bytes(kGoodLines.mid(11));
    // The explicit length keeps the embedded zero bytes, which a plain C-string constructor would
    // stop at.
    QByteArray binary = Bytes(kGoodLines.mid(0, 11)) + QByteArray("\x89PNG\0\0\0\rIHDR\r\n", 14);

    struct Case {
        const char *what;
        QByteArray bytes;
        QString summary;
        const char *problem; // nullptr: none
    };
    // "only numbers" reads as table 5 with id 6 at 7,8 that ticks 9 and 10 and never ends.
    // Unreadable geometry becomes absent without a problem. In "absurd numbers" only the top of 7
    // survives, the position "left?" / 3000000 reads as 0,0, and join type "inner" reads as 0. A
    // repeated id leaves the second block with none.
    const Case cases[] = {
        {"empty file", {}, S("-,-,-,-||"), "ends before the end of its table list"},
        {"garbage text", "hello\r\nworld\r\n\x01\x02 junk \xff\xfe\r\n", S("-,-,-,-||"),
         "ends before the end of its table list"},
        {"only numbers", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", S("1,2,3,4|5#6@7,8[9,10]|"),
         "ends inside the block of table 5"},
        {"geometry not numbers", Bytes(QStringList{S("a"), S(""), S("1e3"), S("99999999999")} + kGoodLines.mid(4)),
         S("-,-,-,-|CUSTOMER#100@8,9[ID,NAME] ORDERS#200@150,40[TOTAL]|1:200.CUSTOMER_ID>100.ID 2:100.ID>200.TOTAL"),
         nullptr},
        {"absurd numbers", Bytes({S("-5000000"), S("7"), S("-1"), S("2000000"), S("T"), S("1"), S("left?"),
                                  S("3000000"), S("."), S("..."), S("inner"), S("1"), S("a"), S("1"), S("b")}),
         S("-,7,-,-|T#1@0,0[]|0:1.a>1.b"), nullptr},
        {"no end line before the join section",
         Bytes(kGoodLines.mid(0, 16) + kGoodLines.mid(17)), kGoodSummary, "has no end line"},
        {"last block without its end line", Bytes(kGoodLines.mid(0, 16)),
         S("10,20,640,480|CUSTOMER#100@8,9[ID,NAME] ORDERS#200@150,40[TOTAL]|"), "ends inside the block of table ORDERS"},
        {"join record cut short", Bytes(kGoodLines.mid(0, 26)),
         S("10,20,640,480|CUSTOMER#100@8,9[ID,NAME] ORDERS#200@150,40[TOTAL]|1:200.CUSTOMER_ID>100.ID"),
         "has only 3 of its 5 lines"},
        {"repeated id", Bytes({S("0"), S("0"), S("0"), S("0"), S("A"), S("7"), S("."), S("B"), S("7"), S("."), S("...")}),
         S("0,0,0,0|A#7@0,0[] B#@0,0[]|"), "repeats the id 7"},
        {"binary data", binary, S("10,20,640,480|CUSTOMER#100@8,9[ID,NAME]|"), "Line 12 holds binary data"},
        {"over-long line", longLine, S("10,20,640,480|CUSTOMER#100@8,9[ID,NAME]|"), "Line 12 is longer than"},
        {"too many tables", Bytes(manyPanels), S("0,0,0,0|") + manyPanelsSummary + u'|', "more than 256 tables"},
        {"larger than the limit", QByteArray(kMaxBuilderFileBytes + 1, '\n'), S("-,-,-,-||"), "larger than 16 MB"},
    };
    // Problems are matched by a contained phrase, so the wording around it may change.
    for (const Case &c : cases) {
        const BuilderFile file = ParseBuilderFile(c.bytes);
        EXPECT_EQ(Summary(file), c.summary) << c.what;
        const QString problems = file.problems.join(u'\n');
        if (c.problem)
            EXPECT_TRUE(problems.contains(S(c.problem))) << c.what << ": " << problems.toStdString();
        else
            EXPECT_TRUE(problems.isEmpty()) << c.what << ": " << problems.toStdString();
    }
}

// A good file cut after any line reads as a prefix of the whole, and says so
// unless the cut falls between whole join records.
TEST(BuilderFileFormat, a_file_cut_anywhere_reads_as_a_prefix)
{
    const BuilderFile whole = ParseBuilderFile(Bytes(kGoodLines));
    // The first join line is at index 18, so a cut is clean only at 18, 23 or 28 lines.
    const qsizetype joinStart = kGoodLines.indexOf(S("...")) + 1;
    // n runs from 0 to the full 28, covering both the empty file and the whole one.
    for (qsizetype n = 0; n <= kGoodLines.size(); ++n) {
        const BuilderFile cut = ParseBuilderFile(Bytes(kGoodLines.mid(0, n)));
        ASSERT_LE(cut.blocks.size(), whole.blocks.size()) << n;
        for (size_t b = 0; b < cut.blocks.size(); ++b) {
            EXPECT_EQ(cut.blocks[b].table, whole.blocks[b].table) << n;
            // A cut right after the table name leaves the block without its id.
            EXPECT_TRUE(cut.blocks[b].id.isEmpty() || cut.blocks[b].id == whole.blocks[b].id) << n;
            // The ticked names read so far must be a leading part of the whole list.
            EXPECT_EQ(cut.blocks[b].ticked, whole.blocks[b].ticked.mid(0, cut.blocks[b].ticked.size())) << n;
        }
        ASSERT_LE(cut.joins.size(), whole.joins.size()) << n;
        const bool clean = n >= joinStart && (n - joinStart) % 5 == 0;
        EXPECT_EQ(cut.problems.isEmpty(), clean) << n << ": " << cut.problems.join(u'\n').toStdString();
    }
    // Cut inside a line too: all but the last block and join read are whole.
    const QByteArray bytes = Bytes(kGoodLines);
    const QStringList wholeParts = Summary(whole).split(u'|');
    // Every byte length is tried, including a cut between the CR and the LF of one line end.
    for (qsizetype n = 0; n <= bytes.size(); ++n) {
        const QStringList parts = Summary(ParseBuilderFile(bytes.left(n))).split(u'|');
        for (int part : {1, 2}) {
            QStringList items = parts[part].split(u' ', Qt::SkipEmptyParts);
            // The last block or join may come from a line cut short (for example "CUST"), so it is
            // dropped before comparing prefixes.
            if (!items.isEmpty())
                items.removeLast();
            EXPECT_TRUE(wholeParts[part].startsWith(items.join(u' '))) << n << ": " << parts[part].toStdString();
        }
    }
}

TEST(BuilderFileFormat, unreadable_and_unwritable_paths_fail_with_a_message)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(ReadBuilderFile(dir.filePath(S("missing.bld")), &error).has_value());
    EXPECT_TRUE(error.contains(S("does not exist"))) << error.toStdString();
    error.clear();
    // A directory is not a readable file; only the presence of some message is checked.
    EXPECT_FALSE(ReadBuilderFile(dir.path(), &error).has_value());
    EXPECT_FALSE(error.isEmpty());

    const QString huge = dir.filePath(S("huge.bld"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // resize makes the file one byte over the limit without writing content, so the size check
    // alone must refuse it.
    ASSERT_TRUE(file.resize(kMaxBuilderFileBytes + 1));
    file.close();
    error.clear();
    EXPECT_FALSE(ReadBuilderFile(huge, &error).has_value());
    EXPECT_TRUE(error.contains(S("larger than 16 MB"))) << error.toStdString();

    error.clear();
    EXPECT_FALSE(WriteBuilderFile(dir.filePath(S("no/such/folder/x.bld")), kGoodLines, &error));
    // The message names the file that could not be written.
    EXPECT_TRUE(error.contains(S("x.bld"))) << error.toStdString();

    // A new file is renamed over the old one, which stays whole until then;
    // nothing to write leaves the old file as it was.
    const QString old = dir.filePath(S("old.bld"));
    // stat takes the path in the local 8-bit file name encoding.
    const QByteArray oldPath = QFile::encodeName(old);
    ASSERT_TRUE(WriteBuilderFile(old, {S("1")}, &error));
    struct stat before {}, after {};
    ASSERT_EQ(stat(oldPath.constData(), &before), 0);
    ASSERT_TRUE(WriteBuilderFile(old, kGoodLines, &error));
    ASSERT_EQ(stat(oldPath.constData(), &after), 0);
    // The inode differs only if old.bld is now another file on disk, not the first one rewritten.
    EXPECT_NE(before.st_ino, after.st_ino);
    // An empty line list fails, and the check below shows the good file is untouched.
    EXPECT_FALSE(WriteBuilderFile(old, {}, &error));
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), Bytes(kGoodLines));
}

// Joins are made over the placed panels only, each by the orientation rule
// with its left panel as source, in file order.
TEST(BuilderFileFormat, loaded_joins_keep_placed_panels_and_reorient)
{
    Layout placed;
    // The table name doubles as the id, and the panels have no columns.
    for (const char *id : {"1", "2", "3"})
        placed.panels.push_back({S(id), S(id), QPoint(), {}, {}});
    const std::vector<BuilderFile::JoinRecord> records = {
        {kInnerJoin, S("2"), S("a"), S("1"), S("b")}, // onto the master: the master goes left
        {kLeftJoin, S("9"), S("a"), S("2"), S("b")},  // a table that was not placed
        {kLeftJoin, S("3"), S("c"), S("2"), S("d")},  // onto a joined panel: it goes left
        {kInnerJoin, S("3"), S("c"), S("3"), S("d")}, // a panel onto itself
        {kNoJoin, S("3"), S("e"), S("0"), S("f")},
    };
    QStringList joins;
    for (const Join &join : LoadedJoins(placed, records))
        joins.append(JoinText(join) + S(" owned by ") + join.ownerId);
    // Only two records survive: the one naming unplaced panel 9 and the self-join are dropped, and
    // so is the last one, which names panel 0, never placed. Each kept join is owned by its
    // record's left panel.
    EXPECT_EQ(joins, (QStringList{S("1:1.b>2.a owned by 2"), S("2:2.d>3.c owned by 3")}));
}

} // namespace
