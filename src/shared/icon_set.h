#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tessaly {

// One picture of the suite's icon set: a Breeze icon (embedded at build time),
// recoloured when it has one colour only, with an optional small badge in its
// lower right corner for actions the theme has no glyph of their own for.
struct IconRecipe {
    QString base;
    // Recolours the base's one-colour parts; invalid keeps the theme's colours.
    QColor tint = {};
    QString badge = {};
    // The badge sits on a round backing of this colour; invalid for none.
    QColor disc = {};
    QColor badgeTint = {};
};

// Drawn when first shown, at the size and pixel ratio it is shown at: for
// actions, buttons and window icons. Not for item views: their style may keep
// an icon after the plug-in that made it is gone, and the icon would outlive
// its code.
QIcon ThemeIcon(const IconRecipe &recipe);
QIcon ThemeIcon(const QString &name);

// Drawn at once, at one and two device pixels per point, as a plain pixmap
// icon that needs none of this code later: for item views.
QIcon StillIcon(const IconRecipe &recipe);

// The picture on a transparent square of side device pixels.
QPixmap IconPicture(const IconRecipe &recipe, int side);

bool HasThemeIcon(const QString &name);

} // namespace tessaly
