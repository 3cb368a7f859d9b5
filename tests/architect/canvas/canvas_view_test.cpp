/*
 * Checks the canvas's view-level behaviour: zoom by Ctrl keys, Ctrl wheel and setZoom, with its
 * bounds and its effect on mapping; zoom-to-fit; and export of the whole diagram to PNG and SVG,
 * including failure when the target folder refuses writes. Tests build two linked tables through
 * the fixture, act on the canvas, then check the zoom value, the zoomChanged signal, rendered
 * pixels, the SVG view box and text, and error strings. ReadOnlyFolder seals a folder either by a
 * read-only tmpfs mount or by file modes, and restores it before the temporary directory is
 * removed.
 */
#include "canvas_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace tessaly::test {
namespace {

class CanvasViewTest : public CanvasTest {
protected:
    // Key presses go to the canvas itself, with Ctrl held unless told otherwise; no release is
    // sent.
    void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QKeyEvent press(QEvent::KeyPress, keyCode, modifiers);
        QApplication::sendEvent(&canvas, &press);
    }
    void wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPointF at(100, 100);
        // A delta of 120 is one wheel notch; the pixel delta is empty, so only the angle delta
        // counts.
        QWheelEvent event(at, canvas.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas.viewport(), &event);
    }
    // CUSTOMERS at (20,20) and ORDERS at (600,500), each with one INTEGER field, joined by a link
    // between those fields.
    void twoLinkedTables()
    {
        Ttable *a = addTable(QStringLiteral("CUSTOMERS"), 20, 20, {{"id", "INTEGER"}});
        Ttable *b = addTable(QStringLiteral("ORDERS"), 600, 500, {{"customer_id", "INTEGER"}});
        addLink(a, b);
    }
};

TEST_F(CanvasViewTest, zoom_by_keys_and_wheel_is_bounded_and_leaves_the_model_alone)
{
    Ttable *table = addTable(QStringLiteral("t"), 200, 150);
    QSignalSpy zoomed(&canvas, &ModelCanvas::zoomChanged);
    // Each step multiplies or divides by 1.25: 1 to 1.25, Key_Equal acts as Plus to give 1.5625,
    // and two Minus steps return to 1.0.
    key(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(canvas.zoom(), 1.25);
    key(Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(canvas.zoom(), 1.5625);
    key(Qt::Key_Minus);
    key(Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(canvas.zoom(), 1.0);
    key(Qt::Key_Minus, Qt::NoModifier); // no Ctrl, no zoom
    // One Ctrl notch up is one step: 1.0 to 1.25.
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(canvas.zoom(), 1.25);
    wheel(-120, Qt::NoModifier); // scrolls
    EXPECT_DOUBLE_EQ(canvas.zoom(), 1.25);
    // Five changes: Plus, Equal, two Minus and the Ctrl wheel; the unmodified key and the plain
    // wheel emit nothing.
    EXPECT_EQ(zoomed.size(), 5);
    EXPECT_DOUBLE_EQ(zoomed.last().at(0).toDouble(), 1.25);

    // Out-of-range values are clamped to the range 0.1 to 4.0, not refused.
    canvas.setZoom(100);
    EXPECT_DOUBLE_EQ(canvas.zoom(), 4.0);
    canvas.setZoom(0.001);
    EXPECT_DOUBLE_EQ(canvas.zoom(), 0.1);

    canvas.setZoom(2.0);
    // Zoom changes the view only: the table keeps its model place and its default size of 158 by
    // 188.
    EXPECT_EQ(QRect(table->left, table->top, table->width, table->height), QRect(200, 150, 158, 188));
    const QPoint corner = canvas.mapFromScene(QPointF(200, 150));
    // contentPos maps a viewport point back to model coordinates, so the table's corner still
    // reads (200,150) at zoom 2.
    EXPECT_EQ(canvas.contentPos(corner), QPoint(200, 150));
    // Scene points 100 apart are 200 pixels apart at zoom 2.
    EXPECT_EQ(canvas.mapFromScene(QPointF(300, 150)).x() - corner.x(), 200); // drawn twice as large
}

TEST_F(CanvasViewTest, zoom_to_fit_shows_the_whole_diagram)
{
    twoLinkedTables();
    // FAR pushes the content out to at least (1658,1388), past the 900 by 700 view, so fitting has
    // to shrink.
    addTable(QStringLiteral("FAR"), 1500, 1200);
    canvas.zoomToFit();
    EXPECT_LT(canvas.zoom(), 1.0);
    // The content rectangle is mapped to viewport pixels at the zoom that fit chose, and its
    // bounding box must lie inside the viewport.
    const QRect shown = canvas.mapFromScene(canvas.contentRect()).boundingRect();
    EXPECT_TRUE(canvas.viewport()->rect().contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " in " << canvas.viewport()->width() << "x" << canvas.viewport()->height() << " zoom " << canvas.zoom();
}

TEST_F(CanvasViewTest, png_export_draws_the_whole_diagram_at_zoom_one)
{
    twoLinkedTables();
    // The view zoom is set away from 1 to show that export ignores it.
    canvas.setZoom(0.5);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.png"));
    QString error;
    ASSERT_TRUE(canvas.exportPng(path, &error)) << error.toStdString();
    const QImage image(path);
    const QRectF content = canvas.contentRect();
    // content plus a margin of 8 on each side
    EXPECT_EQ(image.size(), content.toAlignedRect().size() + QSize(16, 16));
    // A content point p is the picture's pixel p - (content's corner - margin).
    const QPoint shift = (QPointF(8, 8) - content.topLeft()).toPoint();
    // (300,300) lies in neither table nor on the line, so it shows the background.
    EXPECT_EQ(image.pixelColor(QPoint(300, 300) + shift), QColor(192, 192, 192)); // background
    // The line leaves the master's right side at y = 20 + 94 + 8 and goes
    // down into the slave's top at x = 600 + 79 + 8.
    EXPECT_EQ(image.pixelColor(QPoint(400, 122) + shift), QColor(0, 128, 0));
    // Both line points are green, the colour LinkLineColour gives for offset 8.
    EXPECT_EQ(image.pixelColor(QPoint(687, 300) + shift), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(QPoint(170, 200) + shift).blue(), 228); // the status line of CUSTOMERS
    // A successful export leaves error empty.
    EXPECT_EQ(error, QString());
}

TEST_F(CanvasViewTest, svg_export_is_valid_and_holds_the_table_names)
{
    twoLinkedTables();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.svg"));
    QString error;
    ASSERT_TRUE(canvas.exportSvg(path, &error)) << error.toStdString();
    QSvgRenderer renderer(path);
    EXPECT_TRUE(renderer.isValid());
    // The SVG view box has the PNG's size: content plus 8 on each side.
    EXPECT_EQ(renderer.viewBoxF().size(), canvas.contentRect().toAlignedRect().size() + QSizeF(16, 16));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    // The table names are stored as text in the SVG file.
    EXPECT_TRUE(svg.contains("CUSTOMERS"));
    EXPECT_TRUE(svg.contains("ORDERS"));
}

// A folder that refuses writes: a read-only mount where one is allowed
// (root ignores file modes), else a folder without write permission.
class ReadOnlyFolder {
public:
    // Tries to mount a 64 KB tmpfs on path, which normally needs root; success is remembered so
    // seal and the destructor use mount commands, otherwise file modes.
    explicit ReadOnlyFolder(const QString &path) : m_path(path)
    {
        m_mounted = Run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=64k"),
                         QStringLiteral("tmpfs"), path});
    }
    // Undoes the seal either way, unmounting or giving the owner write access back; declared after
    // the QTemporaryDir, so it runs before that directory is removed.
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
        else
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Called after the old files are written; leaves read and execute, so the files can still be
    // opened and listed.
    void seal()
    {
        if (m_mounted)
            Run({QStringLiteral("-o"), QStringLiteral("remount,ro"), m_path});
        else
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
    }

private:
    // True only when mount exits with status 0; a failure to start or a crash yields a negative
    // result.
    static bool Run(const QStringList &arguments)
    {
        return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
    }
    QString m_path;
    bool m_mounted = false;
};

TEST_F(CanvasViewTest, failing_exports_say_why_and_keep_the_old_file_whole)
{
    twoLinkedTables();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("sealed"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Made before the old files are written, so with a mount they land on the tmpfs that seal then
    // locks.
    ReadOnlyFolder readOnly(folder);
    const QByteArray old("the old picture");
    for (const char *name : {"model.png", "model.svg"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    readOnly.seal();
    // If the folder still takes writes after sealing, the failure checks would prove nothing, so
    // the test is skipped.
    if (QFileInfo(folder).isWritable() && QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "this user can write into any folder";

    QString error;
    EXPECT_FALSE(canvas.exportPng(folder + QStringLiteral("/model.png"), &error));
    // Each error names the file it could not write.
    EXPECT_TRUE(error.contains(QStringLiteral("model.png"))) << error.toStdString();
    error.clear();
    EXPECT_FALSE(canvas.exportSvg(folder + QStringLiteral("/model.svg"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("model.svg"))) << error.toStdString();
    for (const char *name : {"model.png", "model.svg"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old) << name;
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2); // no temporary file left

    error.clear();
    // A missing parent folder is a further failure, which must still fill error.
    EXPECT_FALSE(canvas.exportPng(dir.filePath(QStringLiteral("missing/model.png")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace tessaly::test
