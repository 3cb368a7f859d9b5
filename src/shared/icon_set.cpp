/*
 * Builds the suite's icons from SVG files embedded as Qt resources. SvgText reads one file and
 * swaps the theme's ink colour for a tint. RecipeRenderer parses the base and the optional badge
 * once, then paints them onto a transparent square, with the badge in the lower right corner on an
 * optional disc. ThemeIconEngine draws on demand at the size asked for and caches each size and
 * mode, while StillIcon paints 16 and 32 pixel pictures at once into a plain QIcon. Each path that
 * reads a file first calls RegisterIconResources.
 */
#include "icon_set.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

// The resource of a static library registers only when asked by name.
static void RegisterIconResources()
{
    // The static's initializer runs on the first call only, so the resource is registered once
    // however many icons are drawn; the function stays outside the namespace because
    // Q_INIT_RESOURCE cannot be used inside one.
    static const bool registered = [] {
        Q_INIT_RESOURCE(tessaly_icons);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace tessaly {
namespace {

// The colour Breeze gives the text-coloured parts of its one-colour icons.
constexpr char kThemeInk[] = "#232629";
// Of the icon's side: the badge's diameter and the glyph's margin inside it.
constexpr qreal kBadgeShare = 0.625;
// For side 32 the diameter is 20 and the margin is 4 on each side, which leaves the glyph 12 by
// 12.
constexpr qreal kBadgeGlyphMargin = 0.2;

QString ResourcePath(const QString &name)
{
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

// An unreadable or missing file gives empty data; the renderer that loads it is then invalid and
// Draw leaves that layer transparent.
QByteArray SvgText(const QString &name, const QColor &tint)
{
    RegisterIconResources();
    QFile file(ResourcePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    // The replacement is an exact, case-sensitive text match on every occurrence, so the ink
    // colour written any other way stays as it is.
    if (tint.isValid())
        text.replace(kThemeInk, tint.name().toLatin1());
    return text;
}

// A recipe's SVG files, read and parsed once however many sizes are drawn.
class RecipeRenderer {
public:
    // The recipe is held by reference and must outlive the renderer; every caller here builds the
    // renderer and uses it within one call.
    explicit RecipeRenderer(const IconRecipe &recipe)
        : m_recipe(recipe), m_base(SvgText(recipe.base, recipe.tint))
    {
        // Without a badge, m_badge stays unloaded and picture() never calls drawBadge.
        if (!recipe.badge.isEmpty())
            m_badge.load(SvgText(recipe.badge, recipe.badgeTint));
    }

    QPixmap picture(int side) const
    {
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        Draw(painter, m_base, QRectF(0, 0, side, side));
        if (!m_recipe.badge.isEmpty())
            drawBadge(painter, side);
        painter.end();
        return picture;
    }

private:
    // A renderer that failed to load draws nothing rather than failing.
    static void Draw(QPainter &painter, QSvgRenderer &renderer, const QRectF &frame)
    {
        if (renderer.isValid())
            renderer.render(&painter, frame);
    }

    void drawBadge(QPainter &painter, int side) const;

    const IconRecipe &m_recipe;
    // Rendering changes a renderer's animation state only.
    mutable QSvgRenderer m_base;
    mutable QSvgRenderer m_badge;
};

void RecipeRenderer::drawBadge(QPainter &painter, int side) const
{
    const IconRecipe &recipe = m_recipe;
    const qreal diameter = side * kBadgeShare;
    // For side 32: diameter 20, frame (12, 12, 20, 20), flush with the bottom right corner.
    const QRectF frame(side - diameter, side - diameter, diameter, diameter);
    QRectF glyph = frame;
    if (recipe.disc.isValid()) {
        // A thin light rim keeps the badge apart from the picture beneath.
        painter.setPen(QPen(Qt::white, std::max(1.0, side / 16.0)));
        painter.setBrush(recipe.disc);
        // The half-pixel inset keeps a thin rim inside the frame instead of clipping it at the
        // square's edge.
        painter.drawEllipse(frame.adjusted(0.5, 0.5, -0.5, -0.5));
        const qreal margin = diameter * kBadgeGlyphMargin;
        glyph = frame.adjusted(margin, margin, -margin, -margin);
    }
    // Without a disc, the badge glyph fills the whole frame.
    Draw(painter, m_badge, glyph);
}

// Draws the recipe at the size asked for, keeping each size and mode once.
class ThemeIconEngine final : public QIconEngine {
public:
    explicit ThemeIconEngine(IconRecipe recipe) : m_recipe(std::move(recipe)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        // The size is asked for in device pixels: a 16 by 16 rect at ratio 2 gives a 32 pixel
        // picture, which is then drawn back at 16 logical pixels.
        QPixmap picture = pixmap(QSize(side, side) * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        // Centres the square in a rect that is not square: a 24 by 16 rect gives side 16 and an x
        // offset of 4.
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawPixmap(square, picture);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return {};
        // QIcon::Mode runs from 0 to 3, so side * 4 + mode is unique per pair (16, Disabled gives
        // 65); On and Off share an entry.
        const int key = side * 4 + int(mode);
        if (auto it = m_drawn.constFind(key); it != m_drawn.constEnd())
            return *it;
        // Qt's own pixmap icon gives the disabled and selected looks.
        const QPixmap picture = mode == QIcon::Normal
                                    ? IconPicture(m_recipe, side)
                                    : QIcon(pixmap(size, QIcon::Normal, state)).pixmap(QSize(side, side), 1.0, mode, state);
        // Each size and mode is drawn once per engine; the hash keeps every distinct size asked
        // for.
        m_drawn.insert(key, picture);
        return picture;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    // These are only hints; pixmap() draws any size asked for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(16, 16), QSize(32, 32)}; }
    // Null only when the base file is absent from the resources.
    bool isNull() override { return !HasThemeIcon(m_recipe.base); }
    QString iconName() override { return m_recipe.base; }
    QIconEngine *clone() const override { return new ThemeIconEngine(*this); }
    QString key() const override { return QStringLiteral("tessaly.theme"); }

private:
    IconRecipe m_recipe;
    QHash<int, QPixmap> m_drawn;
};

} // namespace

// Each call builds a new renderer and parses the files again; the engine's cache limits this to
// once per size and mode.
QPixmap IconPicture(const IconRecipe &recipe, int side)
{
    return RecipeRenderer(recipe).picture(side);
}

QIcon ThemeIcon(const IconRecipe &recipe)
{
    return QIcon(new ThemeIconEngine(recipe));
}

QIcon ThemeIcon(const QString &name)
{
    return ThemeIcon(IconRecipe{name});
}

QIcon StillIcon(const IconRecipe &recipe)
{
    const RecipeRenderer renderer(recipe);
    QIcon icon;
    // One renderer parses the files once for both sizes.
    for (int side : {16, 32})
        icon.addPixmap(renderer.picture(side));
    return icon;
}

bool HasThemeIcon(const QString &name)
{
    RegisterIconResources();
    // Checks only that the file exists, not that it parses.
    return QFile::exists(ResourcePath(name));
}

} // namespace tessaly
