#include "hex_view.h"

namespace tessaly {

HexView::HexView(QWidget *parent) : QAbstractScrollArea(parent) {}

void HexView::setBytes(const QByteArray &bytes)
{
    m_bytes = bytes;
    viewport()->update();
}

QString HexView::FormatLine(const QByteArray &bytes, qsizetype line)
{
    Q_UNUSED(bytes);
    Q_UNUSED(line);
    return {};
}

} // namespace tessaly
