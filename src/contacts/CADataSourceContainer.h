#pragma once
// CADataSourceContainer: the one contact importer of the process. For each of the nine contact
// sources (names in CAEnvironment.h) it keeps the persons (and, for Entourage, Outlook and
// Excel, the groups) it last delivered, keeps a cache file per source under Paths::cacheDir()
// (the vCard and text-file imports, the user's own data, under Paths::dataDir()),
// runs the source's import on request, and holds the refresh flags and the import error flag.
// It also reads vCard files and maps delimited text to persons (the file-based sources).
//
// Windows, open panels and the text-import dialog belong to the UI layer: it installs them as
// hooks (setOpenPanel, setTextImportDialog, setImporter). Without an open panel a file import
// answers nothing, as a cancelled panel does; without a dialog the table is mapped as it is.
// The `window` arguments are opaque here and handed to those hooks unchanged.
//
// Persons are values: the container keeps its own copies. sharedDataSourceContainer() makes
// the instance on first use and keeps it for the run. The kept data and flags are plain fields;
// the background runner lets only one import run at a time.

#include "Person.h"
#include "PersonList.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace lw {

class CADelimitedText;
class PropertyList;

// Group name → the persons of the group.
using PersonGroups = QMap<QString, QList<Person>>;

class CADataSourceContainer
{
public:
    // What the UI's open panel is asked for; the answer is the chosen files, or nothing when
    // the panel was cancelled.
    struct OpenPanelRequest {
        QString title;         // empty for the default title
        QString directory;     // where the panel starts
        QStringList fileTypes; // extensions without the dot; empty: any file
        bool multipleSelection = false;
        bool chooseApplication = false;
    };
    using OpenPanel =
        std::function<std::optional<QStringList>(QObject *window, const OpenPanelRequest &)>;
    // The text-import dialog: may change the table's registry, encoding, delimiter and header
    // flag; answers 0 when confirmed, anything else when cancelled.
    using TextImportDialog =
        std::function<int(CADelimitedText &table, bool delimiterChangeable, bool encodingChangeable,
                          bool autoHeader, QObject *window)>;
    // The import of one source; nothing when it yields nothing. `groups` is non-null for the
    // sources that have groups; `applicationName` is only given for FileMaker.
    using Import = std::function<std::optional<QList<Person>>(
        QObject *window, const QString &applicationName, PersonGroups *groups)>;

    static CADataSourceContainer &sharedDataSourceContainer();

    // ---- Entry points. `direct` false answers the kept data, else the cache; true runs the
    // import and, when it yields persons, caches and keeps them.
    std::optional<QList<Person>> contactsForSource(const QString &sourceName, QObject *window,
                                                   bool direct,
                                                   const QString &applicationName = {});
    std::optional<QList<Person>> eudoraContacts(QObject *window, bool direct);
    std::optional<QList<Person>> entourageContacts(QObject *window, bool direct);
    std::optional<QList<Person>> outlookContacts(QObject *window, bool direct);
    std::optional<QList<Person>> nowContacts(QObject *window, bool direct);
    std::optional<QList<Person>> excelContacts(QObject *window, bool direct);
    std::optional<QList<Person>> numbersContacts(QObject *window, bool direct);
    std::optional<QList<Person>> fileMakerContacts(QObject *window, bool direct,
                                                   const QString &applicationName);
    std::optional<QList<Person>> VCFSource(QObject *window, bool direct);
    std::optional<QList<Person>> TextFileSource(QObject *window, bool direct);

    // Keeps and caches persons that an import run elsewhere (the background runner) delivered
    // for a source without groups, as a direct import would; false for an unknown source.
    bool keepImportedPersons(const QString &sourceName, const QList<Person> &persons);
    // How many imports delivered persons for the source in this run (0 for an unknown one), so
    // that a view can tell a new import from a refresh.
    int importCount(const QString &sourceName) const;

    // The kept groups; runs the import first when nothing is kept yet.
    PersonGroups entourageGroups();
    PersonGroups outlookGroups();
    PersonGroups sheetsExcel();

    // ---- Caches. `cacheName` is a source's cache name ("Eudora", "VCFSource", …).
    static QString getCachePathForSource(const QString &cacheName);
    // The root dictionary, or nothing when the file is missing, unreadable or lacks
    // "personListEx".
    static std::optional<PropertyList> getCachedDataForSource(const QString &cacheName);
    // The persons of the cache (groups through `groups` when asked for and stored).
    static std::optional<QList<Person>>
    getCachedPersonListForSource(const QString &cacheName, PersonGroups *groups = nullptr);
    // Writes the cache file; false when it could not be written.
    static bool cachePersonList(const QList<Person> &persons, const PersonGroups *groups,
                                const QString &cacheName);

    // ---- Refresh flags, notices and the error flag.
    void updateCacheForSource(const QString &sourceName);
    void setAllowUpdateCache(bool allow, const QString &sourceName);
    bool isAllowUpdateCacheForSource(const QString &sourceName) const;
    bool isErrorDuringImporting() const { return m_errorDuringImporting; }
    void setErrorDuringImporting(bool error) { m_errorDuringImporting = error; }

    // The stored or found path of a source's application; nothing for a source without one.
    std::optional<QString> fullPathForDataSourceApplication(const QString &sourceName, bool prompt,
                                                            QObject *window = nullptr);

    // ---- vCard files.
    // The persons of every file chosen in the open panel, or nothing when it was cancelled.
    std::optional<QList<Person>> importDataFromVCFSource(QObject *window);
    // The reasons for the cards the last vCard-file import left out ("card 2 (line 8): …").
    const QStringList &lastVCardSkipped() const { return m_lastVCardSkipped; }
    static QList<Person> personFromVCFFile(const QString &path);
    // The same from the file's bytes.
    static QList<Person> personFromVCFData(const QByteArray &data);
    // A vCard file read card by card: a card starts at every line that begins with
    // "BEGIN:VCARD" in any case, and every card gives a person or a reason in `skipped`. Persons
    // are packed as they come, so the cards are never all held as full persons at once.
    struct VCardContents {
        PersonList persons;
        QList<int> cardOfPerson; // the card (from 1) each person was read from
        QStringList skipped;     // "card 3 (line 17): a group, not a person"
        int cards = 0;
        int cutValues = 0;       // values cut to VCardCodec::kMaxFieldBytes
    };
    // `reject`, when given, answers why a person read is left out ("" keeps it); such a card
    // is skipped as "card 4: <reason>".
    using PersonCheck = std::function<QString(const Person &)>;
    static VCardContents readVCardFile(const QString &path);
    static VCardContents readVCardData(const QByteArray &data, const PersonCheck &reject = {});
    // The same from a device read piece by piece, for 8-bit data (UTF-8 or a legacy charset;
    // UTF-16 and UTF-32 go through readVCardData): only the card being read is held.
    static VCardContents readVCardDevice(QIODevice &device, const PersonCheck &reject = {});

    // ---- Text files.
    std::optional<QList<Person>> importDataFromTextFileSource(QObject *window);
    std::optional<QList<Person>> peopleFromData(const QByteArray &data, bool showDialog,
                                                bool delimiterChangeable, bool encodingChangeable,
                                                bool autoHeader, QObject *window);
    std::optional<QList<Person>> peopleFromDelimitedText(CADelimitedText &table, bool showDialog,
                                                         bool delimiterChangeable,
                                                         bool encodingChangeable, bool autoHeader,
                                                         QObject *window);
    // One record mapped through the registry (field key → column).
    static Person parsePerson(const QStringList &record, const QMap<QString, int> &registry);
    // A registry resolved once, for mapping the many records of one table: parse() answers
    // what parsePerson() answers with that registry. A value type; safe from any thread.
    class RecordMapping
    {
    public:
        explicit RecordMapping(const QMap<QString, int> &registry);
        Person parse(const QStringList &record) const;

    private:
        struct Column {
            int column = 0;
            int mapping = -1;  // in the field mappings; -1: a part of one of Google's groups
            QString group;     // that group, "address2"
            QString part;      // the part, "street"
        };
        QList<Column> m_columns; // in the registry's order of keys
    };
    // Every registry key parsePerson() gives meaning, in the order a column menu offers them.
    static QStringList textFileFieldKeys();

    // ---- Hooks of the UI layer and of tests.
    void setOpenPanel(OpenPanel panel) { m_openPanel = std::move(panel); }
    bool hasOpenPanel() const { return bool(m_openPanel); }
    bool hasTextImportDialog() const { return bool(m_textImportDialog); }
    // The installed open panel; nothing without one or when cancelled.
    std::optional<QStringList> runOpenPanel(QObject *window, const OpenPanelRequest &request);
    void setTextImportDialog(TextImportDialog dialog) { m_textImportDialog = std::move(dialog); }
    // Replaces the import of a source (the vCard and text-file sources have their own).
    void setImporter(const QString &sourceName, Import import);
    // Forgets every kept list, group, flag, the error flag and the hooks (tests).
    void reset();

private:
    CADataSourceContainer();

    struct Source {
        QList<Person> data;
        bool hasData = false;
        PersonGroups groups;
        bool hasGroups = false;
        bool updating = false; // refresh forbidden
        int imports = 0;
        Import import;
    };

    Source *source(const QString &sourceName);
    const Source *source(const QString &sourceName) const;
    PersonGroups groupsOf(const QString &sourceName, bool needsImport);

    std::array<Source, 9> m_sources;
    bool m_errorDuringImporting = false;
    OpenPanel m_openPanel;
    TextImportDialog m_textImportDialog;
    QStringList m_lastVCardSkipped;
};

} // namespace lw
