#include "builder_layout.h"

namespace tessaly::builder {

const Panel *Layout::panel(const QString &id) const
{
    for (const Panel &p : panels) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

Join OrientJoin(const Layout &layout, int type, const QString &sourceId, const QString &sourceColumn,
                const QString &targetId, const QString &targetColumn)
{
    Q_UNUSED(layout);
    return Join{type, sourceId, sourceId, sourceColumn, targetId, targetColumn};
}

QString JoinToolTip(int, const QString &, const QString &, const QString &, const QString &)
{
    return {};
}

QString JoinLabel(const Layout &, const Join &)
{
    return {};
}

QStringList BuildSelect(const Layout &)
{
    return {};
}

QStringList BuildCreateView(const QString &, const Layout &)
{
    return {};
}

QStringList BuilderFileLines(const QRect &, const Layout &)
{
    return {};
}

bool WriteBuilderFile(const QString &, const QStringList &, QString *)
{
    return false;
}

BuilderFile ParseBuilderFile(const QByteArray &)
{
    return {};
}

std::optional<BuilderFile> ReadBuilderFile(const QString &, QString *)
{
    return std::nullopt;
}

} // namespace tessaly::builder
