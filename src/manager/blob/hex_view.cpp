/*
 * HexView shows a byte array as lines of 8 bytes. Each line is formatted on demand by FormatLine,
 * and painting and copying both use it, so the clipboard gets exactly the text on screen. The
 * vertical scroll bar's value is the first visible line, so updateScrollBars must run whenever the
 * bytes, the viewport size or the font change. A selection is the pair m_anchor/m_cursor, compared
 * by line and then column. The mouse handlers set them through spotAt and extendSelectionTo, and
 * every reader orders them with qMin/qMax, so either end may come first.
 */
#include "hex_view.h"

#include "platform/prompt_service.h"

#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <array>

namespace tessaly {

namespace {

// Where the characters start: after the hex column and one blank.
constexpr int kCharColumn = HexView::kHexColumns + 1;

// How each byte value looks in the character column: printable Latin-1 as
// itself, control and format characters as "." so that every byte takes one
// column and nothing invisible reaches the clipboard.
const std::array<QChar, 256> &ShownChars()
{
    // Built once, on the first call, as a function-local static.
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> chars{};
        for (int value = 0; value < 256; ++value) {
            const QChar c{char16_t(value)};
            // Values below 32 are C0 controls. isPrint also rejects DEL and the C1 range 0x7F–0x9F
            // and format characters such as U+00AD, so all of these show as ".".
            chars[size_t(value)] = value >= 32 && c.isPrint() ? c : QChar(u'.');
        }
        return chars;
    }();
    return table;
}

} // namespace

HexView::HexView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Every cell is assumed to be charWidth() wide, which only holds in a fixed-pitch font.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);

    m_copy = new QAction(tr("&Copy"), this);
    m_copy->setShortcut(QKeySequence::Copy);
    // With WidgetShortcut the keys work only while the view has focus; keyPressEvent also catches
    // them directly.
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    connect(m_copy, &QAction::triggered, this, &HexView::copy);
    m_selectAll = new QAction(tr("Select &all"), this);
    m_selectAll->setShortcut(QKeySequence::SelectAll);
    m_selectAll->setShortcutContext(Qt::WidgetShortcut);
    connect(m_selectAll, &QAction::triggered, this, &HexView::selectAll);
    addActions({m_copy, m_selectAll});
    // A right click shows Copy and Select all as a menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    updateScrollBars();
}

void HexView::setBytes(const QByteArray &bytes)
{
    m_bytes = bytes;
    // Both ends are set to {0,0}, which gives an empty selection, since copy and paint treat from
    // == to as nothing selected.
    m_anchor = m_cursor = {};
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString HexView::FormatLine(const QByteArray &bytes, qsizetype line)
{
    const qsizetype start = line * kBytesPerLine;
    if (line < 0 || start >= bytes.size())
        return {};
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    const std::array<QChar, 256> &shown = ShownChars();
    const int count = int(qMin<qsizetype>(kBytesPerLine, bytes.size() - start));
    QString text(kCharColumn + count, u' ');
    QChar *out = text.data();
    const auto *in = reinterpret_cast<const uchar *>(bytes.constData()) + start;
    for (int i = 0; i < count; ++i) {
        // Byte i takes columns 3i and 3i+1; 3i+2 stays blank. For example, 0x4A at i = 2 gives
        // "4A" at columns 6–7 and "J" at column 30.
        out[3 * i] = QChar(kDigits[in[i] >> 4]);
        out[3 * i + 1] = QChar(kDigits[in[i] & 15]);
        out[kCharColumn + i] = shown[in[i]];
    }
    return text;
}

qsizetype HexView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int HexView::visibleLineCount() const
{
    // At least one line, even when the viewport is shorter than a line.
    return qMax(1, viewport()->height() / lineHeight());
}

QPoint HexView::cellPosition(qsizetype line, int column) const
{
    // The x position moves left by the horizontal scroll offset. The y position is negative for
    // lines above the first visible one.
    return {textLeft() - horizontalScrollBar()->value() + column * charWidth(),
            int(line - firstVisibleLine()) * lineHeight()};
}

void HexView::selectAll()
{
    // For empty bytes, last is 0 and FormatLine returns empty text, so the cursor equals the
    // anchor and nothing is selected.
    const qsizetype last = qMax<qsizetype>(0, lineCount() - 1);
    m_anchor = {};
    m_cursor = {last, int(FormatLine(m_bytes, last).size())};
    viewport()->update();
}

void HexView::copy()
{
    const Spot from = qMin(m_anchor, m_cursor);
    const Spot to = qMax(m_anchor, m_cursor);
    if (from == to)
        return;
    // Example: 262144 lines × 8 bytes / 1048576 = 2, which is the "%2 MB" in the message.
    if (to.line - from.line + 1 > kCopyLineLimit) {
        Prompts().warning(tr("The selection is too large to copy."),
                          tr("At most %1 lines (%2 MB of the value) are copied at a time. Select fewer lines, "
                             "or save the value to a file.")
                              .arg(kCopyLineLimit)
                              .arg(kCopyLineLimit * kBytesPerLine / (1024 * 1024)));
        return;
    }
    QGuiApplication::clipboard()->setText(selectedText());
}

QString HexView::selectedText() const
{
    const Spot from = qMin(m_anchor, m_cursor);
    const Spot to = qMax(m_anchor, m_cursor);
    QString text;
    // Each line takes at most 36 characters plus a newline.
    text.reserve((to.line - from.line + 1) * (kLineColumns + 1));
    for (qsizetype line = from.line; line <= to.line; ++line) {
        const QString whole = FormatLine(m_bytes, line);
        const int begin = line == from.line ? from.column : 0;
        // Columns are end-exclusive. A gutter selection ending at {n+1, 0} contributes nothing
        // from line n+1, so the text ends with a newline.
        const int end = line == to.line ? to.column : int(whole.size());
        text += QStringView(whole).mid(begin, qMax(0, end - begin));
        if (line < to.line)
            text += u'\n';
    }
    return text;
}

void HexView::updateScrollBars()
{
    const int rows = visibleLineCount();
    const qsizetype lastTop = qMax<qsizetype>(0, lineCount() - rows);
    QScrollBar *vertical = verticalScrollBar();
    // Scroll bar values are int, so the top line is clamped to INT_MAX.
    vertical->setRange(0, int(qMin<qsizetype>(lastTop, std::numeric_limits<int>::max())));
    vertical->setPageStep(rows);
    vertical->setSingleStep(1);
    // One column past a full line leaves room for the highlighted blank that paintLine draws at a
    // selected line end.
    const int contentWidth = textLeft() + (kLineColumns + 1) * charWidth();
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setRange(0, qMax(0, contentWidth - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(charWidth());
}

int HexView::lineHeight() const
{
    // Never 0, because visibleLineCount and spotAt divide by this.
    return qMax(1, fontMetrics().lineSpacing());
}

int HexView::charWidth() const
{
    return qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

int HexView::gutterWidth() const
{
    // The gutter is sized by the digit count of the last line number, at least 2, plus two
    // columns. Example: 1000 lines gives 4 digits, so the gutter is 6 character widths.
    const int digits = qMax(2, int(QString::number(qMax<qsizetype>(1, lineCount())).size()));
    return (digits + 2) * charWidth();
}

int HexView::textLeft() const
{
    // Leaves half a cell of space between the gutter rule and the text.
    return gutterWidth() + charWidth() / 2;
}

void HexView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void HexView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The glyph indexes and column positions belong to the old font. Dropping them makes the
        // next paint rebuild them.
        m_glyphs.reset();
        updateScrollBars();
    }
}

void HexView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        return copy();
    if (event->matches(QKeySequence::SelectAll))
        return selectAll();
    const bool control = event->modifiers() & Qt::ControlModifier;
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_Up: vertical->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_PageUp: vertical->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: vertical->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Left: horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    // Ctrl+Home and Ctrl+End jump to the first or last line. Plain Home and End scroll to the left
    // or right edge.
    case Qt::Key_Home: (control ? vertical : horizontal)->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_End: (control ? vertical : horizontal)->triggerAction(QAbstractSlider::SliderToMaximum); break;
    // Keys not handled here go to the base class and are not accepted.
    default: return QAbstractScrollArea::keyPressEvent(event);
    }
    event->accept();
}

HexView::Spot HexView::spotAt(const QPoint &point, bool wholeLine) const
{
    const qsizetype lines = lineCount();
    if (lines == 0)
        return {};
    const qsizetype row = point.y() < 0 ? -1 : point.y() / lineHeight();
    const qsizetype line = qBound<qsizetype>(0, firstVisibleLine() + row, lines - 1);
    if (wholeLine)
        return {line, 0};
    const int length = int(FormatLine(m_bytes, line).size());
    const int x = point.x() - cellPosition(line, 0).x();
    // The column boundary nearest the pointer is used. Example: x = 50 with cells 8 wide gives
    // 6.25, which rounds to 6. The result is clamped to the line's length.
    const int column = int(qRound(double(x) / charWidth()));
    return {line, qBound(0, column, length)};
}

void HexView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // A press left of the gutter edge starts a whole-line selection.
    const bool gutter = event->position().x() < gutterWidth();
    const Spot spot = spotAt(event->position().toPoint(), gutter);
    // With Shift held, the old anchor stays and the press extends the selection from it.
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = spot;
    m_gutterLine = gutter ? m_anchor.line : -1;
    extendSelectionTo(event->position().toPoint());
}

void HexView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    // Dragging above or below the viewport scrolls one line per move event, so the selection keeps
    // growing.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    extendSelectionTo(point);
}

void HexView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    event->accept();
}

// Text drags select characters; gutter drags select whole lines, both ends
// included.
void HexView::extendSelectionTo(const QPoint &point)
{
    const Spot spot = spotAt(point, m_gutterLine >= 0);
    if (m_gutterLine >= 0) {
        m_anchor = {qMin(m_gutterLine, spot.line), 0};
        m_cursor = {qMax(m_gutterLine, spot.line) + 1, 0};
    } else {
        m_cursor = spot;
    }
    viewport()->update();
}

} // namespace tessaly
