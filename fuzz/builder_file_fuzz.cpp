// Feeds arbitrary bytes to the builder file reader. Whatever it reads, placed
// as a layout and written back, must read again as the same file; the joins
// made on loading must join the panels their records name.
#include "builder_layout.h"

#include <cstddef>
#include <cstdint>

using namespace tessaly::builder;

namespace {

// The panels a window would place from the file (a block without an id gets
// a fresh one) and the joins between them as the file has them.
Layout Placed(const BuilderFile &file)
{
    Layout layout;
    int fresh = 0;
    for (const BuilderFile::Block &block : file.blocks) {
        QString id = block.id;
        while (id.isEmpty() || layout.panel(id))
            id = QStringLiteral("fresh%1").arg(fresh++);
        layout.panels.push_back(
            {block.table, id, block.position, block.ticked, std::vector<bool>(static_cast<size_t>(block.ticked.size()), true)});
    }
    for (const BuilderFile::JoinRecord &r : file.joins) {
        if (layout.panel(r.leftId) && layout.panel(r.joinedId))
            layout.joins.push_back({r.type, r.leftId, r.leftId, r.leftColumn, r.joinedId, r.joinedColumn});
    }
    return layout;
}

bool JoinsTheSamePanels(const Join &join, const BuilderFile::JoinRecord &r)
{
    return join.type == r.type && ((join.leftId == r.leftId && join.joinedId == r.joinedId) ||
                                   (join.leftId == r.joinedId && join.joinedId == r.leftId));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const BuilderFile file = ParseBuilderFile(bytes);
    if (file.blocks.size() > static_cast<size_t>(kMaxBuilderPanels) ||
        file.joins.size() > static_cast<size_t>(kMaxBuilderJoins))
        __builtin_trap();
    for (const BuilderFile::Block &block : file.blocks) {
        if (block.table.isEmpty() || block.ticked.size() > kMaxBuilderColumns)
            __builtin_trap();
    }
    const Layout layout = Placed(file);
    const QRect window(file.left.value_or(0), file.top.value_or(0), file.width.value_or(0), file.height.value_or(0));
    const QStringList lines = BuilderFileLines(window, layout);
    QByteArray written;
    for (const QString &line : lines)
        written += line.toUtf8() + "\r\n";
    const BuilderFile again = ParseBuilderFile(written);
    if (!again.problems.isEmpty() || BuilderFileLines(window, Placed(again)) != lines)
        __builtin_trap();

    const std::vector<Join> loaded = LoadedJoins(layout, file.joins);
    size_t next = 0;
    for (const Join &join : loaded) {
        while (next < file.joins.size() && !JoinsTheSamePanels(join, file.joins[next]))
            ++next;
        if (next++ >= file.joins.size())
            __builtin_trap();
    }
    BuildSelect(layout);
    BuildCreateView(QString(), layout);
    return 0;
}
