#pragma once
// The clip-art categories: the 34 known category names with their localized titles (strings
// table "cc"), the category list read from the category index folder, and one category file
// (an XML property list whose root dictionary holds "values", an array of picture items named
// relative to the pictures folder). Failures are logged and give empty results.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace lw {

namespace ClipArtCategory {
inline const QString kName = QStringLiteral("catName");
inline const QString kTitle = QStringLiteral("catTitle");
inline const QString kFileExtension = QStringLiteral("idx");
} // namespace ClipArtCategory

// The known category names, in table order.
const QStringList &clipArtCategoryNames();

// The localized title of a category; an unknown name is logged and answered unchanged.
QString localizedClipartCategory(const QString &name);

// Category list entries by their titles ignoring case; -1, 0 or +1. Entries without both
// titles compare equal.
int sortByCategoryName(const QVariantMap &a, const QVariantMap &b);

// The category list of a category index folder (subfolders included, hidden entries
// skipped, only "*.idx"), sorted by title; empty (and logged) when there is none.
QList<QVariantMap> getClipArtCategoriesList(const QString &folder);

// The "values" of one category file; nullopt when the file is missing or damaged.
std::optional<QList<QVariantMap>> readClipArtCategoryFile(const QString &path);

} // namespace lw
