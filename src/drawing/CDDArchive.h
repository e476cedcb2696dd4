#pragma once
// CDDArchive: one record of the document archive, being written (storing flag set) or read
// (flag clear). A record is a property-list dictionary under the fixed keys of
// CDDArchiveKeys.h whose values are texts (scalars in fixed encodings), data blocks
// (keyed-archive data, RTF), nested records and arrays of nested records. Each owner of a
// record runs one Serialize routine that writes or reads by the flag; that is why the setters
// are const: owners are handed `const CDDArchive &`.
//
// The archive owns its record, its open array and its list of package files (value copies); the
// table of linked text frames (`forSerializeTextExt`) is shared by an archive and every archive
// made from it. The default component is not owned.
//
// Values read from a record are outside input: every reader checks the value's type and form
// and answers false, leaving its target unchanged, when the key is missing or the value is not
// what the key's writer produces (fonts alone answer true for a missing key).
//
// Scalar encodings: int, unsigned int and long "%d" (unsigned int as its signed 32 bits),
// unsigned long "%u", long long "%lld" (all plain decimal), double and float "%.3f", bool "YES"
// or "NO", rectangles "{{x, y}, {w, h}}" and points "{x, y}" with each number narrowed to float
// and written in the shortest "%g" form that reads back to the same float; pens "%.2f,%d";
// fonts, colours and attributed strings as keyed-archive data (KeyedArchiveCodec); colours are
// also read from the older text "r, g, b, a".

#include "CDDArchiveKeys.h"
#include "CDDColor.h"
#include "CDDPen.h"
#include "CDDString.h"
#include "FTGeometry.h"

#include "AttributedString.h"
#include "PropertyList.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace lw {

class CFTComponent;
class CDDText;
class CDDPicture;

// Where pictures and linked-item data go: inline in the record, or separate package files.
using packageType = int;
inline constexpr packageType kPackageTypeInline = 0;
inline constexpr packageType kPackageTypeDocument = 1;

class CDDArchive
{
public:
    // The "Bundle Version" this application writes; above every threshold the readers test.
    static constexpr int kBundleVersion = 500;
    // Room of the class-name table; entries 30 and 31 are empty.
    static constexpr int kClassTableSize = 32;

    // Linked text frames by the identifiers written for them ("Extended Text ID").
    using TextExtTable = QHash<qint64, CFTComponent *>;

    // A root archive: empty record, package list and frame table; version kBundleVersion.
    CDDArchive(bool storing, packageType type, const CDDString &archivePath);
    // An archive for element `index` of the parent's open array: storing flag, package type,
    // archive path and version from the parent, frame table shared. Without a parent: a writing
    // archive, inline, empty path. An index outside the open array gives an empty record.
    CDDArchive(const CDDArchive *parent, int index);
    // A child record with the parent's settings and no element attached.
    CDDArchive(const CDDArchive *parent, std::nullptr_t component, std::nullptr_t list = nullptr);
    // The same, then the component writes itself into the child (or reads itself, when the
    // parent reads) with `component->Serialize(child, list)`. A null component does nothing.
    template <class Component, class List>
    CDDArchive(const CDDArchive *parent, Component *component, List *list)
        : CDDArchive(parent, nullptr, nullptr)
    {
        if (component)
            component->Serialize(*this, list);
    }
    template <class Component>
    CDDArchive(const CDDArchive *parent, Component *component, std::nullptr_t list = nullptr)
        : CDDArchive(parent, nullptr, nullptr)
    {
        if (component)
            component->Serialize(*this, static_cast<std::vector<CFTComponent *> *>(list));
    }
    // Copy and assignment take storing flag, package type, effective archive path, version,
    // record and package list, and share the frame table; the open array and the default
    // component are cleared.
    CDDArchive(const CDDArchive &other);
    CDDArchive &operator=(const CDDArchive &other);
    ~CDDArchive();

    bool isStoring() const { return m_storing; }
    packageType getPackageType() const { return m_packageType; }
    int version() const { return m_version; }
    void setVersion(int version) const { m_version = version; }

    // Record access ----------------------------------------------------------------------------

    // The record becomes a copy of `dictionary` (a non-dictionary gives an empty record and
    // false); the version becomes its "Bundle Version" when that is a valid integer text.
    // Answers whether "Bundle Version" was present and valid.
    bool Attach(const PropertyList &dictionary) const;
    // Stores the version under "Bundle Version" and answers the record.
    PropertyList Dettach() const;

    const PropertyList &dictionary() const { return m_record; }
    void setDictionary(const PropertyList &dictionary) const;
    // The open array, or a Null value when none is open.
    const PropertyList &array() const { return m_array; }
    void setArray(const PropertyList &array) const;

    // Whether the record holds `key`, and its raw value (Null when missing).
    bool contains(const char *key) const;
    PropertyList value(const char *key) const;
    void setValue(const char *key, const PropertyList &value) const;
    void removeValue(const char *key) const;

    // Package files ----------------------------------------------------------------------------

    // Entries {"data": bytes, "dataRef": file name}, gathered while writing.
    const PropertyList &packageContent() const { return m_packageContent; }
    // Keeps only well-formed entries whose names are plain file names.
    void setPackageContent(const PropertyList &entries) const;
    // Adds an entry; false (nothing added) when `dataRef` is not a single file name.
    bool addPackageContent(const QString &dataRef, const QByteArray &data) const;
    // `name` inside the archive path, or empty when the name is not a single file name, there
    // is no archive path, or the file is not a regular file inside the package (a named pipe, a
    // link leading elsewhere: refused with a warning). Readers resolve stored file names only
    // through this.
    QString packageFilePath(const QString &name) const;
    // Files of the document that were left out when it was opened (a link or pipe in a package
    // folder), by name with the reason: they are refused as the checks above refuse.
    void setRefusedPackageFiles(const QHash<QString, QString> &refused) const
    {
        m_refusedPackageFiles = refused;
    }
    // Called with a file's name before packageFilePath looks for it: a one-file document
    // unpacks its files only when the record names them. Shared by the nested archives.
    using PackageFileSource = std::function<void(const QString &name)>;
    void setPackageFileSource(std::shared_ptr<const PackageFileSource> source) const
    {
        m_packageFileSource = std::move(source);
    }

    void SetArchivePath(const CDDString &path) const { m_archivePath = path; }
    // The archive path, or the process-wide override path while the override is on.
    CDDString GetArchivePath() const;
    static void SetOverrideGlobalArchivePath(bool on);
    static void SetGlobalArchivePath(const CDDString &path);

    // Linked text frames ------------------------------------------------------------------------

    TextExtTable *forSerializeTextExt() const { return m_textExt.get(); }
    void setForSerializeTextExt(std::shared_ptr<TextExtTable> table) const;

    // Default component: while set, colours equal to its fill colour ("Background Color") or
    // stroke colour ("Color") are left out. Not owned; cleared by copy and assignment. Any type
    // with GetFillColor/GetStrokeColor (answering a colour or a pointer to one) will do;
    // defaultComponent() answers it when it is a CFTComponent.
    template <class Component> void setDefaultComponent(Component *component) const
    {
        if (!component) {
            setDefaultComponentColors(nullptr, {});
            return;
        }
        CFTComponent *base = nullptr;
        if constexpr (std::is_convertible_v<Component *, CFTComponent *>)
            base = component;
        setDefaultComponentColors(base, [component](bool fill) -> std::optional<CDDColor> {
            if (fill)
                return colorOf(component->GetFillColor());
            return colorOf(component->GetStrokeColor());
        });
    }
    void setDefaultComponent(std::nullptr_t) const { setDefaultComponentColors(nullptr, {}); }
    CFTComponent *defaultComponent() const { return m_defaultComponent; }

    // Nested records and arrays -----------------------------------------------------------------

    // Opens a new empty array, replacing an open one.
    void BeginArrayData() const;
    // With an open array appends the child's record to it (the key is not used), else stores it
    // under the key; then takes over the child's package files.
    bool SetData(const char *key, const CDDArchive &child) const;
    // Stores the open array under the key (an empty one too) and closes it.
    void EndArrayData(const char *key) const;
    // An array under the key becomes the child's open array; a dictionary is attached to the
    // child. False when the key is missing or holds anything else.
    bool GetData(const char *key, CDDArchive &child) const;
    // Elements of the open array; 0 when none is open.
    int countObjectsInArray() const;

    // Class ID ---------------------------------------------------------------------------------

    // The name of class `id` ("Square Field", …); empty for the empty entries and outside 0..31.
    static QString className(int id);
    // Stores the class name under "Class ID". An empty entry logs "Archived key value for
    // ClassID not specified", an ID outside the table logs "Unknown nClassID (=%d)"; both store
    // nothing and answer false.
    bool SetClassID(int id) const;
    // The index of the stored name (exact, case-sensitive); false when missing or unknown.
    bool GetClassID(int *id) const;
    // The document type goes under "Document Type" as its key text; the key table belongs to
    // the document types of the model library (FTDocumentTypes), which write and read it.

    // Plain strings, data and arrays
    // ---------------------------------------------------------------

    bool SetData(const char *key, const QString &value) const;
    bool SetData(const char *key, const CDDString &value) const;
    bool GetData(const char *key, QString *value) const;
    bool GetData(const char *key, CDDString &value) const;
    bool SetData(const char *key, const QByteArray &value) const;
    bool GetData(const char *key, QByteArray *value) const;
    // Elements must be property-list values.
    bool SetData(const char *key, const QList<PropertyList> &array) const;
    bool GetData(const char *key, QList<PropertyList> *array) const;
    // A text literal would otherwise pick the bool overload.
    bool SetData(const char *key, const char *value) const = delete;

    // Scalars ------------------------------------------------------------------------------------

    bool SetData(const char *key, int value) const;
    bool SetData(const char *key, unsigned int value) const;
    bool SetData(const char *key, long value) const;
    bool SetData(const char *key, unsigned long value) const;
    bool SetData(const char *key, long long value) const;
    bool SetData(const char *key, double value) const;
    bool SetData(const char *key, float value) const;
    bool SetData(const char *key, bool value) const;
    bool GetData(const char *key, int *value) const;
    bool GetData(const char *key, unsigned int *value) const;
    bool GetData(const char *key, long *value) const;
    bool GetData(const char *key, unsigned long *value) const;
    bool GetData(const char *key, long long *value) const;
    bool GetData(const char *key, double *value) const;
    bool GetData(const char *key, float *value) const;
    bool GetData(const char *key, bool *value) const;

    bool SetRectData(const char *key, const FTRect &rect) const;
    bool GetRectData(const char *key, FTRect *rect) const;
    bool SetPointData(const char *key, const FTPoint &point) const;
    bool GetPointData(const char *key, FTPoint *point) const;

    // Fonts, colours, pens, attributed strings --------------------------------------------------

    bool SetData(const char *key, const QFont &font) const;
    // True also when the key is missing (the font is then unchanged); false for bad data.
    bool GetData(const char *key, QFont *font) const;
    // An empty colour is stored as the archive of no object.
    bool SetData(const char *key, const CDDColor &color) const;
    bool GetData(const char *key, CDDColor &color) const;
    bool SetData(const char *key, const CDDPen &pen) const;
    bool GetData(const char *key, CDDPen &pen) const;
    bool SetData(const char *key, const AttributedString &string) const;
    bool GetData(const char *key, AttributedString *string) const;

    // Rich text of text objects ---------------------------------------------------------------

    // Non-empty contents go under the key: RTF under "Text Storage", keyed-archive data under
    // every other key. Empty contents store only the placeholder, as RTF, under the key
    // followed by "::DefValue" (nothing when the placeholder is empty too).
    bool SetRichText(const char *key, const AttributedString &contents,
                     const AttributedString &placeholder) const;
    enum class RichText {
        Missing,     // nothing usable: targets unchanged
        Contents,    // *contents was set
        Placeholder, // *placeholderAttributes was set (attributes of its first character)
    };
    // Reads the key; when it is missing (and is not "Label") "Text Storage" instead; then the
    // placeholder under key + "::DefValue". "Text Storage" and "Label" are read as RTF (plain or
    // in the flattened-RTFD container) first, then as keyed-archive data.
    RichText GetRichText(const char *key, AttributedString *contents,
                         AttributedString::Attributes *placeholderAttributes) const;
    // A text object's text through SetRichText/GetRichText; defined with CDDText in the text
    // engine.
    bool SetData(const char *key, const CDDText &text) const;
    bool GetData(const char *key, CDDText &text) const;

    // Pictures: defined with the picture value.
    bool SetData(const char *key, CDDPicture &picture) const;
    bool GetData(const char *key, CDDPicture &picture) const;

    // The "doc.thread" form -------------------------------------------------------------------

    // The record (after Dettach) as an XML property list.
    QByteArray toXml() const;
    // Parses an XML (or binary) property list whose root is a dictionary and attaches it; false
    // with *error set otherwise (the archive is then unchanged).
    bool fromXml(const QByteArray &xml, QString *error = nullptr) const;

private:
    static std::optional<CDDColor> colorOf(const CDDColor *color)
    {
        return color ? std::optional<CDDColor>(*color) : std::nullopt;
    }
    static std::optional<CDDColor> colorOf(const CDDColor &color) { return color; }

    using DefaultColors = std::function<std::optional<CDDColor>(bool fill)>;
    // A null `colors` clears the default component.
    void setDefaultComponentColors(CFTComponent *component, DefaultColors colors) const;
    void inheritFrom(const CDDArchive *parent);
    bool setText(const char *key, const QString &text) const;
    std::optional<QString> text(const char *key) const;

    mutable bool m_storing = true;
    mutable packageType m_packageType = kPackageTypeInline;
    mutable int m_version = kBundleVersion;
    mutable CDDString m_archivePath;
    mutable PropertyList m_record;
    mutable PropertyList m_array; // Null when no array is open
    mutable PropertyList m_packageContent;
    mutable QHash<QString, QString> m_refusedPackageFiles;
    mutable std::shared_ptr<const PackageFileSource> m_packageFileSource;
    mutable std::shared_ptr<TextExtTable> m_textExt;
    mutable CFTComponent *m_defaultComponent = nullptr;
    mutable DefaultColors m_defaultColors;
};

} // namespace lw
