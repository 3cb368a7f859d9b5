// The builder file: its lines, the safe write, and a reader that takes what
// it can from damaged or foreign files and says why the rest was left out.
#include "builder_layout.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <utility>

namespace tessaly::builder {
namespace {

// "." closes one table's block; "..." closes the whole table list, and the join records follow it.
const QString kBlockEnd = QStringLiteral(".");
const QString kPanelsEnd = QStringLiteral("...");

QString Problem(const char *text)
{
    return QString::fromUtf8(text);
}

// The file's lines, each trimmed, ended by CR LF, LF or a lone CR. Reading
// stops for good at a line too long or holding binary data.
class LineSource {
public:
    // Holds references: the bytes and the problem list must outlive the source.
    LineSource(const QByteArray &bytes, QStringList &problems) : m_bytes(bytes), m_problems(problems) {}

    // Returns nullopt at the end of the bytes or once reading has stopped; the counter counts
    // every physical line, blank ones included.
    std::optional<QString> next()
    {
        if (m_stopped || m_pos >= m_bytes.size())
            return std::nullopt;
        qsizetype end = m_pos;
        while (end < m_bytes.size() && m_bytes[end] != '\r' && m_bytes[end] != '\n')
            ++end;
        const QByteArrayView raw(m_bytes.constData() + m_pos, end - m_pos);
        // Skips the line end: two bytes for CR LF, else one. For "a\r\nb" the next line starts at
        // 3, and for "a\rb" at 2. An unended last line moves the position past the data, so the
        // next call reports the end.
        m_pos = end + (end + 1 < m_bytes.size() && m_bytes[end] == '\r' && m_bytes[end + 1] == '\n' ? 2 : 1);
        ++m_number;
        if (raw.contains('\0'))
            return stop(Problem("Line %1 holds binary data; the rest of the file was not read.").arg(m_number));
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.size() > kMaxBuilderLineChars)
            return stop(Problem("Line %1 is longer than %2 characters; the rest of the file was not read.")
                            .arg(m_number)
                            .arg(kMaxBuilderLineChars));
        return line;
    }

    // Lines that are blank after trimming are skipped, so they never count as fields of a block or
    // of a join record.
    std::optional<QString> nextFilled()
    {
        std::optional<QString> line = next();
        while (line && line->isEmpty())
            line = next();
        return line;
    }

    std::nullopt_t stop(const QString &problem)
    {
        m_problems.append(problem);
        m_stopped = true;
        return std::nullopt;
    }

    bool stopped() const { return m_stopped; }
    int number() const { return m_number; }

private:
    const QByteArray &m_bytes;
    QStringList &m_problems;
    qsizetype m_pos = 0;
    int m_number = 0;
    bool m_stopped = false;
};

// The range is inclusive. Text that is not a whole number, or that overflows int, gives nullopt,
// and so does Number("12", 0, 10).
std::optional<int> Number(const QString &text, int least, int most)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < least || value > most)
        return std::nullopt;
    return value;
}

std::optional<int> Coordinate(const QString &text)
{
    return Number(text, -kMaxBuilderCoordinate, kMaxBuilderCoordinate);
}

void ReadGeometry(LineSource &lines, BuilderFile &file)
{
    // Uses next, not nextFilled, so the first four physical lines are the geometry even when they
    // are blank. A blank or bad value, or an early end, leaves that field nullopt.
    std::optional<int> *const fields[] = {&file.left, &file.top, &file.width, &file.height};
    for (int i = 0; i < 4; ++i) {
        const std::optional<QString> line = lines.next();
        if (!line)
            return;
        *fields[i] = i < 2 ? Coordinate(*line) : Number(*line, 0, kMaxBuilderCoordinate);
    }
}

// Ids name panels in joins, so a repeated one is dropped and the panel gets a fresh one.
void AddBlock(BuilderFile &file, BuilderFile::Block block)
{
    // Empty ids never count as repeats, since any number of blocks may lack one. Example: with ids
    // 5 then 5, the first keeps its id and the second block is kept with an empty id.
    const bool repeated = std::any_of(file.blocks.begin(), file.blocks.end(),
                                      [&](const BuilderFile::Block &earlier) { return earlier.id == block.id; });
    if (!block.id.isEmpty() && repeated) {
        file.problems.append(Problem("The table %1 repeats the id %2 of an earlier table; it gets a new id.")
                                 .arg(block.table, block.id));
        block.id.clear();
    }
    file.blocks.push_back(std::move(block));
}

// One line of an open block: its id, left, top, then ticked columns.
bool ReadBlockLine(LineSource &lines, BuilderFile::Block &block, int &field, const QString &line)
{
    // field counts this block's lines and is post-incremented. A missing or out-of-range
    // coordinate becomes 0 instead of ending the block.
    switch (field++) {
    case 0:
        block.id = line;
        return true;
    case 1:
        block.position.setX(Coordinate(line).value_or(0));
        return true;
    case 2:
        block.position.setY(Coordinate(line).value_or(0));
        return true;
    default:
        field = 3;
        // The column limit stops the whole reader. false makes ReadPanels leave its loop, and the
        // block read so far is still kept there.
        if (block.ticked.size() >= kMaxBuilderColumns) {
            lines.stop(Problem("Line %1: the table %2 ticks more than %3 columns; the rest of the file was not read.")
                           .arg(QString::number(lines.number()), block.table, QString::number(kMaxBuilderColumns)));
            return false;
        }
        block.ticked.append(line);
        return true;
    }
}

// The panel section; true when its end line was read.
bool ReadPanels(LineSource &lines, BuilderFile &file)
{
    std::optional<BuilderFile::Block> block;
    int field = 0;
    while (const std::optional<QString> line = lines.nextFilled()) {
        if (*line == kPanelsEnd || *line == kBlockEnd) {
            // A "..." inside an open block closes it as well, with a problem, so the block is
            // kept. A "." with no open block is passed over.
            if (block && *line == kPanelsEnd)
                file.problems.append(Problem("The block of table %1 has no end line \".\".").arg(block->table));
            if (block)
                AddBlock(file, *std::exchange(block, std::nullopt));
            if (*line == kPanelsEnd)
                return true;
        } else if (block) {
            if (!ReadBlockLine(lines, *block, field, *line))
                break;
        } else if (file.blocks.size() >= static_cast<size_t>(kMaxBuilderPanels)) {
            lines.stop(Problem("Line %1: more than %2 tables; the rest of the file was not read.")
                           .arg(lines.number())
                           .arg(kMaxBuilderPanels));
            return false;
        } else {
            block = BuilderFile::Block{*line, {}, {}, {}};
            field = 0;
        }
    }
    // Reached when the data ran out or reading stopped before "..."; false tells the caller not to
    // read joins.
    if (block) {
        file.problems.append(Problem("The file ends inside the block of table %1.").arg(block->table));
        AddBlock(file, std::move(*block));
    } else if (!lines.stopped()) {
        file.problems.append(Problem("The file ends before the end of its table list (\"...\")."));
    }
    return false;
}

void ReadJoins(LineSource &lines, BuilderFile &file)
{
    QStringList record;
    while (const std::optional<QString> line = lines.nextFilled()) {
        record.append(*line);
        if (record.size() < 5)
            continue;
        // Checked on a complete record, so kMaxBuilderJoins records are kept and the next full one
        // stops reading.
        if (file.joins.size() >= static_cast<size_t>(kMaxBuilderJoins)) {
            lines.stop(Problem("Line %1: more than %2 joins; the rest of the file was not read.")
                           .arg(lines.number())
                           .arg(kMaxBuilderJoins));
            return;
        }
        bool ok = false;
        // A non-numeric type becomes kNoJoin, and other numbers are kept as read. Ids are not
        // checked against the blocks here.
        const int type = record[0].toInt(&ok);
        file.joins.push_back({ok ? type : kNoJoin, record[1], record[2], record[3], record[4]});
        record.clear();
    }
    if (!record.isEmpty())
        file.problems.append(
            Problem("The last join has only %1 of its 5 lines; it was left out.").arg(record.size()));
}

} // namespace

// Writes in the order ParseBuilderFile reads: the geometry, then per panel its table, id, x, y,
// ticked names and ".", then "...", then five lines per join. The owner is not written; OrientJoin
// derives it again on load. Example: orders, id 17 at (10, 20), with only a of a and b ticked,
// gives orders, 17, 10, 20, a, ".".
QStringList BuilderFileLines(const QRect &window, const Layout &layout)
{
    QStringList lines;
    for (const int value : {window.x(), window.y(), window.width(), window.height()})
        lines.append(QString::number(value));
    for (const Panel &panel : layout.panels) {
        lines << panel.table << panel.id << QString::number(panel.position.x()) << QString::number(panel.position.y());
        for (qsizetype i = 0; i < panel.columns.size(); ++i) {
            if (static_cast<size_t>(i) < panel.ticked.size() && panel.ticked[static_cast<size_t>(i)])
                lines.append(panel.columns[i]);
        }
        lines.append(kBlockEnd);
    }
    lines.append(kPanelsEnd);
    for (const Join *join : JoinsInListOrder(layout))
        lines << QString::number(join->type) << join->leftId << join->leftColumn << join->joinedId
              << join->joinedColumn;
    return lines;
}

bool WriteBuilderFile(const QString &path, const QStringList &lines, QString *error)
{
    const QString where = QDir::toNativeSeparators(path);
    if (lines.isEmpty()) {
        if (error)
            *error = Problem("There is nothing to write to %1.").arg(where);
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    QSaveFile file(path);
    // QSaveFile renames its temporary file over path only on commit. A short write skips commit,
    // which leaves the existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = Problem("Cannot write %1: %2").arg(where, file.errorString());
        return false;
    }
    return true;
}

BuilderFile ParseBuilderFile(const QByteArray &bytes)
{
    BuilderFile file;
    // The limit in the message is 16 MB: 16 * 1024 * 1024 bytes divided by 1024 * 1024. Oversized
    // input is not scanned at all.
    if (bytes.size() > kMaxBuilderFileBytes) {
        file.problems.append(Problem("The file is larger than %1 MB; it was not read.")
                                 .arg(kMaxBuilderFileBytes / (1024 * 1024)));
        return file;
    }
    LineSource lines(bytes, file.problems);
    ReadGeometry(lines, file);
    if (ReadPanels(lines, file))
        ReadJoins(lines, file);
    return file;
}

std::optional<BuilderFile> ReadBuilderFile(const QString &path, QString *error)
{
    const QString where = QDir::toNativeSeparators(path);
    QFile file(path);
    auto fail = [&](const QString &message) -> std::optional<BuilderFile> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (!file.exists())
        return fail(Problem("The file %1 does not exist.").arg(where));
    if (!file.open(QIODevice::ReadOnly))
        return fail(Problem("Cannot read %1: %2").arg(where, file.errorString()));
    const QString tooLarge = Problem("The file %1 is larger than %2 MB; it is not a builder file.")
                                 .arg(where, QString::number(kMaxBuilderFileBytes / (1024 * 1024)));
    if (file.size() > kMaxBuilderFileBytes)
        return fail(tooLarge);
    // Read one byte past the limit: a pipe or a growing file has no size to trust.
    const QByteArray bytes = file.read(kMaxBuilderFileBytes + 1);
    // A read error is reported as such rather than as damaged content.
    if (file.error() != QFileDevice::NoError)
        return fail(Problem("Cannot read %1: %2").arg(where, file.errorString()));
    if (bytes.size() > kMaxBuilderFileBytes)
        return fail(tooLarge);
    return ParseBuilderFile(bytes);
}

std::vector<Join> LoadedJoins(const Layout &layout, const std::vector<BuilderFile::JoinRecord> &records)
{
    // Accepted joins go into growing so that later records are oriented against earlier ones.
    // Example: take master M and panels A and B. Record A to M gives left M, joined A. Record B to
    // A then finds A already joined, so A is left and B is joined. Without growing, A would be
    // joined a second time.
    Layout growing = layout;
    std::vector<Join> made;
    for (const BuilderFile::JoinRecord &record : records) {
        // A drop needs two panels: a panel never joins itself.
        if (record.leftId == record.joinedId || !layout.panel(record.leftId) || !layout.panel(record.joinedId))
            continue;
        const Join join = OrientJoin(growing, record.type, record.leftId, record.leftColumn, record.joinedId,
                                     record.joinedColumn);
        growing.joins.push_back(join);
        made.push_back(join);
    }
    return made;
}

} // namespace tessaly::builder
