/*
 * Turns icon keys into QIcons for the manager: objects by index, actions by name and triggers by
 * template kind. Each is first described as an IconRecipe, a theme base glyph with optional tint,
 * badge and badge disc, and then drawn by StillIcon or ThemeIcon. Object and action icons are
 * cached per key in function-local hashes, so each is drawn at most once; trigger icons are built
 * anew on every call.
 */
#include "manager_icons.h"

#include "icon_set.h"

#include <QHash>

namespace tessaly {
namespace {

// Breeze's own colours, so tinted glyphs sit well beside the theme's.
const QColor kRed(0xda, 0x44, 0x53);
const QColor kGreen(0x27, 0xae, 0x60);
const QColor kBlue(0x29, 0x80, 0xb9);
const QColor kOrange(0xf6, 0x74, 0x00);
const QColor kViolet(0x8e, 0x44, 0xad);
const QColor kYellow(0xfd, 0xbc, 0x4b);

// Base glyphs shared by object and action recipes, so the same kind of object looks alike in both
// places.
const QString kTrigger = QStringLiteral("database-index");
const QString kIndex = QStringLiteral("view-sort-ascending");
const QString kView = QStringLiteral("view-visible");

// The glyph of a change, on a yellow disc: "modify this".
IconRecipe Modified(const QString &base, const QColor &tint = {})
{
    // The base keeps its own tint; the document-edit badge sits on a yellow disc.
    return {base, tint, QStringLiteral("document-edit"), kYellow};
}

IconRecipe ObjectRecipe(int index)
{
    // Indices not listed give an empty recipe, which ObjectIcon turns into a null icon.
    switch (index) {
    case 1: return {QStringLiteral("object")};
    case 2: return {QStringLiteral("folder-black")};
    case 4: return {QStringLiteral("object-columns")};
    case 5: return {QStringLiteral("folder-red")};
    case 9: return {QStringLiteral("folder-blue")};
    case 10: return {kIndex, kGreen};
    case 11: return {QStringLiteral("application-pgp-keys")};
    case 12: return {QStringLiteral("folder-green")};
    case 13: return {kTrigger, kRed};
    default: return {};
    }
}

const QHash<QString, IconRecipe> &ActionRecipes()
{
    // Built once on first call; unlike the other entries, insert-sql sets a white badge glyph on
    // its blue disc.
    static const QHash<QString, IconRecipe> recipes = {
        {QStringLiteral("connect"), {QStringLiteral("dialog-ok-apply")}},
        {QStringLiteral("cancel"), {QStringLiteral("dialog-cancel")}},
        {QStringLiteral("login"), {QStringLiteral("network-connect")}},
        {QStringLiteral("refresh"), {QStringLiteral("view-refresh")}},
        {QStringLiteral("sql"), {QStringLiteral("dialog-scripts")}},
        {QStringLiteral("new-table"), {QStringLiteral("insert-table")}},
        {QStringLiteral("rename"), {QStringLiteral("edit-rename")}},
        {QStringLiteral("new-index"), {kIndex, kGreen, QStringLiteral("emblem-added")}},
        {QStringLiteral("edit"), {QStringLiteral("format-text-code")}},
        {QStringLiteral("drop"), {QStringLiteral("edit-delete")}},
        {QStringLiteral("modify-table"), Modified(QStringLiteral("table"))},
        {QStringLiteral("modify-view"), Modified(kView, kBlue)},
        {QStringLiteral("modify-trigger"), Modified(kTrigger, kRed)},
        {QStringLiteral("modify-index"), Modified(kIndex, kGreen)},
        {QStringLiteral("builder"), {QStringLiteral("view-filter")}},
        {QStringLiteral("select"), {QStringLiteral("edit-find")}},
        {QStringLiteral("master"), {QStringLiteral("server-database")}},
        {QStringLiteral("info"), {QStringLiteral("dialog-information")}},
        {QStringLiteral("rec-new"), {QStringLiteral("edit-table-insert-row-below")}},
        {QStringLiteral("rec-edit"), {QStringLiteral("document-edit")}},
        {QStringLiteral("rec-delete"), {QStringLiteral("edit-table-delete-row")}},
        {QStringLiteral("empty"), {QStringLiteral("edit-clear-all")}},
        {QStringLiteral("blob"), {QStringLiteral("view-preview")}},
        {QStringLiteral("insert-sql"),
         {QStringLiteral("table"), {}, QStringLiteral("format-text-code"), kBlue, Qt::white}},
        {QStringLiteral("export"), {QStringLiteral("document-export")}},
        {QStringLiteral("schema"), {QStringLiteral("code-class")}},
    };
    return recipes;
}

// What the trigger fires on, by template kind: delete, insert, update, the
// columns of an update, a view's change.
IconRecipe TriggerRecipe(int kind)
{
    static const char *const bases[8] = {"edit-table-delete-row", "edit-table-delete-row",
                                         "edit-table-insert-row-below", "edit-table-insert-row-below",
                                         "document-edit", "document-edit", "object-columns", "view-visible"};
    // kind & 7 keeps the index within the eight bases, so kind 9 reads bases[1].
    IconRecipe recipe{QString::fromLatin1(bases[kind & 7])};
    // Kinds 6 and 7 both take a violet disc; only 7 also tints its base blue.
    if (kind >= 6) {
        // "Update Of..." and "Instead Of..." are told by their own badges.
        recipe.badge = QString::fromLatin1(kind == 6 ? "document-edit" : "document-swap");
        recipe.disc = kViolet;
        recipe.tint = kind == 7 ? kBlue : QColor();
    } else {
        // Before: a blue disc pointing back; after: an orange one pointing on.
        const bool before = kind % 2 == 0;
        recipe.badge = QString::fromLatin1(before ? "media-seek-backward" : "media-seek-forward");
        recipe.disc = before ? kBlue : kOrange;
    }
    // Every trigger badge is drawn in white on its disc.
    recipe.badgeTint = Qt::white;
    return recipe;
}

} // namespace

QIcon ObjectIcon(int index)
{
    // Filled on first request; null icons are cached too, so an unknown index is looked up only
    // once.
    static QHash<int, QIcon> cache;
    if (auto it = cache.constFind(index); it != cache.constEnd())
        return *it;
    const IconRecipe recipe = ObjectRecipe(index);
    // An empty base means no icon for that index.
    const QIcon icon = recipe.base.isEmpty() ? QIcon() : StillIcon(recipe);
    cache.insert(index, icon);
    return icon;
}

QIcon ActionIcon(const QString &name)
{
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    const auto recipe = ActionRecipes().constFind(name);
    // An unknown name yields, and caches, a null icon.
    const QIcon icon = recipe == ActionRecipes().constEnd() ? QIcon() : ThemeIcon(*recipe);
    cache.insert(name, icon);
    return icon;
}

QIcon TriggerIcon(int kind)
{
    // Not cached: each call builds the icon again.
    return ThemeIcon(TriggerRecipe(kind));
}

} // namespace tessaly
