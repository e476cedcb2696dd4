/*
 * Lists the clip-art categories found on disk under localized titles and reads the picture items
 * of a single category file. The folder scan turns each index file's relative path into a category
 * name, asks the title table for its title and sorts by that title. The title table is built on
 * first use from the fixed name list and is shared by all later lookups. Reading a category file
 * is independent of the scan and needs only a path.
 */
#include "ClipArtCategories.h"

#include "PropertyList.h"
#include "Strings.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QtDebug>

#include <algorithm>

namespace lw {

namespace {

// Built once per process; a function-local static is constructed thread-safely.
const QHash<QString, QString> &titleTable()
{
    // The titles are looked up once and kept until the process ends, so a later change in the
    // strings table is not seen here.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> titles;
        for (const QString &name : clipArtCategoryNames()) {
            titles.insert(name, Strings::lookup(QStringLiteral("cc"), name, QString()));
        }
        return titles;
    }();
    return table;
}

} // namespace

// These names are lookup keys as well as names: an index file gets a localized title only if its
// name without the extension equals an entry exactly, case included. A new category therefore
// needs an entry here and a title in the "cc" table.
const QStringList &clipArtCategoryNames()
{
    static const QStringList names = {QStringLiteral("Agriculture"),
                                      QStringLiteral("Animals"),
                                      QStringLiteral("Architecture"),
                                      QStringLiteral("Art & Culture"),
                                      QStringLiteral("Backgrounds"),
                                      QStringLiteral("Basic Shapes"),
                                      QStringLiteral("Borders"),
                                      QStringLiteral("Business & Office"),
                                      QStringLiteral("Cinema & Media"),
                                      QStringLiteral("Computers"),
                                      QStringLiteral("Education & Schools"),
                                      QStringLiteral("Flora"),
                                      QStringLiteral("Food"),
                                      QStringLiteral("Fun"),
                                      QStringLiteral("Health & Medical"),
                                      QStringLiteral("Holidays & Celebrations"),
                                      QStringLiteral("House & Home"),
                                      QStringLiteral("Industry"),
                                      QStringLiteral("Kids"),
                                      QStringLiteral("Maps & Flags"),
                                      QStringLiteral("Military"),
                                      QStringLiteral("Music"),
                                      QStringLiteral("Nature"),
                                      QStringLiteral("Ornament"),
                                      QStringLiteral("People"),
                                      QStringLiteral("Pets"),
                                      QStringLiteral("Religion & Myth"),
                                      QStringLiteral("Science & Technology"),
                                      QStringLiteral("Sports & Fitness"),
                                      QStringLiteral("Symbols"),
                                      QStringLiteral("Things"),
                                      QStringLiteral("Tools & Hardware"),
                                      QStringLiteral("Transportation"),
                                      QStringLiteral("Travel & Leisure")};
    return names;
}

QString localizedClipartCategory(const QString &name)
{
    const auto found = titleTable().constFind(name);
    // A missing name is no error for the caller: a file "Misc.idx" is still listed, under the
    // title "Misc".
    if (found == titleTable().constEnd()) {
        qWarning().noquote() << QStringLiteral(
                                    "Localization Error: Category '%1' have no localized string")
                                    .arg(name);
        return name;
    }
    return found.value();
}

int sortByCategoryName(const QVariantMap &a, const QVariantMap &b)
{
    const QString ta = a.value(ClipArtCategory::kTitle).toString();
    const QString tb = b.value(ClipArtCategory::kTitle).toString();
    if (ta.isEmpty() || tb.isEmpty()) {
        return 0;
    }
    // The comparison goes by character codes after case folding, not by the rules of the language:
    // "animals" comes before "Borders", but "École" comes after "Zoo". The library promises only
    // the sign of its result, so it is reduced to -1, 0 or 1.
    const int c = ta.compare(tb, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QList<QVariantMap> getClipArtCategoriesList(const QString &folder)
{
    QList<QVariantMap> list;
    // An empty name would make QDir mean the current directory, and the scan would walk through
    // that instead.
    if (!folder.isEmpty()) {
        const QDir root(folder);
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList entries;
        while (it.hasNext()) {
            entries.append(root.relativeFilePath(it.next()));
        }
        // A fixed order before sorting, so that equal titles keep one order on every run.
        entries.sort();
        // The dot belongs to the suffix, so chopping it turns "Food.idx" into "Food". The match is
        // case-sensitive: "Food.IDX" is skipped.
        const QString suffix = QLatin1Char('.') + ClipArtCategory::kFileExtension;
        for (const QString &entry : std::as_const(entries)) {
            // Hidden files and everything inside hidden folders.
            if (entry.startsWith(QLatin1Char('.')) || entry.contains(QLatin1String("/.")) ||
                !entry.endsWith(suffix)) {
                continue;
            }
            // The name keeps its subfolder: "Extra/Food.idx" gives "Extra/Food", which is not a
            // known name, so it is logged and serves as its own title. Name plus suffix, relative
            // to the folder, leads back to the file.
            const QString catName = entry.chopped(suffix.size());
            list.append({{ClipArtCategory::kName, catName},
                         {ClipArtCategory::kTitle, localizedClipartCategory(catName)}});
        }
    }
    // Only a stable sort preserves the path order set above for titles that compare equal, such as
    // two that differ in case alone.
    std::stable_sort(list.begin(), list.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return sortByCategoryName(a, b) < 0;
    });
    if (list.isEmpty()) {
        qWarning().noquote() << QStringLiteral("No categories index found in '%1'").arg(folder);
    }
    return list;
}

std::optional<QList<QVariantMap>> readClipArtCategoryFile(const QString &path)
{
    const std::optional<PropertyList> root = PropertyList::fromFile(path);
    if (!root || !root->isDictionary()) {
        return std::nullopt;
    }
    // A missing "values" key fails the array test just as a value of the wrong type does. An array
    // that is present but empty gives an empty list rather than nullopt, so callers can tell an
    // empty category from an unreadable one.
    const PropertyList values = root->value(QStringLiteral("values"));
    if (!values.isArray()) {
        return std::nullopt;
    }
    QList<QVariantMap> items;
    for (const PropertyList &item : values.items()) {
        // Only dictionaries are picture items; anything else in a damaged file is passed over.
        if (item.isDictionary()) {
            items.append(item.toVariant().toMap());
        }
    }
    return items;
}

} // namespace lw
