#pragma once
// TemplateCatalog: the catalogue of template designs behind the assistant's design side,
// without widgets. The categories come from "TemplateCategories.xml" (a property list whose
// "Categories" array holds "Category ID", "Category Name" and an optional "Category Parent
// ID", in display order), the templates from "Templates.txt" (a line a template: its base name,
// ";", its category IDs separated by ","). The roots are "All", the catalogue's top-level
// categories and "My Templates" (the user's folder, listed afresh each time it is asked for).
// A category with templates of its own lists exactly those; one without lists the union of its
// descendants' templates, each name once. Missing or malformed resources give empty
// categories; listed templates whose file is missing are left out.

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace lw {

class TemplateCatalog
{
public:
    static const QString kAllID;           // "All"
    static const QString kMyTemplatesID;   // "My Templates"
    static const QString kTemplateExtension; // "vmtp"

    struct Category {
        QString id;
        QString name; // as stored; shown after lookup in the "vm" strings
        QString path; // the folder of its templates
        std::vector<Category> folders;
    };

    // One line of "Templates.txt": its 0-based line number and base name.
    struct Entry {
        int id = -1;
        QString name;
        bool operator==(const Entry &) const = default;
    };

    // Reads the catalogue: the two resource files, the bundle's templates folder and the user's
    // templates folder (created when missing; without it "My Templates" is left out).
    TemplateCatalog(const QString &categoriesFile, const QString &templatesFile,
                    const QString &templatesFolder, const QString &userFolder);
    // The catalogue of the application's resources and the user's "My Templates", read once.
    static const TemplateCatalog &shared();

    const std::vector<Category> &roots() const { return m_roots; }
    // The node with that ID anywhere in the tree; null when none.
    const Category *category(const QString &id) const;
    // Full paths of the templates a category shows, in display order; "My Templates" lists the
    // user's folder now. Unknown or empty IDs give nothing.
    QStringList templatePaths(const QString &id) const;
    QString userFolder() const { return m_userFolder; }

    // The lines of "Templates.txt" by category ID, in line order; lines with fewer than two
    // fields are skipped but still counted. IDs are taken as written.
    static std::map<QString, std::vector<Entry>> parseTemplateList(const QString &text);

private:
    void fillTemplates(const Category &node, std::vector<QString> *collected,
                       const std::map<QString, std::vector<Entry>> &entries);

    std::vector<Category> m_roots;
    std::map<QString, std::vector<QString>> m_templates; // category ID -> file names
    QStringList m_allPaths;
    QString m_templatesFolder;
    QString m_userFolder;
};

} // namespace lw
