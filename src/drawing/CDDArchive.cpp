#include "CDDArchive.h"

#include "FTValueLimits.h"

#include "KeyedArchiveCodec.h"
#include "Paths.h"
#include "RtfCodec.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace lw {

namespace {

// Index = class ID of the design objects; 30 and 31 are empty.
const std::array<const char *, CDDArchive::kClassTableSize> kClassNames = {"Abstract Component",
                                                                           "Square Field",
                                                                           "Separator",
                                                                           "Text",
                                                                           "Circle Text",
                                                                           "Titled Text",
                                                                           "Picture",
                                                                           "Address Panel",
                                                                           "Barcode",
                                                                           "Address Text",
                                                                           "CPosition",
                                                                           "CKnot",
                                                                           "CLeaf",
                                                                           "Counter Field",
                                                                           "File Field",
                                                                           "Extended Text",
                                                                           "Extended Text Block",
                                                                           "Layout Guideline",
                                                                           "Smart Field",
                                                                           "Filled Square Field",
                                                                           "Table",
                                                                           "Table Cell",
                                                                           "Table Direct Guide",
                                                                           "Table Reserved 1",
                                                                           "Table Reserved 2",
                                                                           "Group",
                                                                           "BarCode",
                                                                           "IPhoto Title",
                                                                           "Aperture Title",
                                                                           "Photos Title",
                                                                           "",
                                                                           ""};

const QString kDataKey = QStringLiteral("data");
const QString kDataRefKey = QStringLiteral("dataRef");

struct GlobalPath {
    QMutex mutex;
    bool override = false;
    CDDString path;
};

GlobalPath &globalPath()
{
    static GlobalPath global;
    return global;
}

// Keys are a few dozen fixed names used a million times in a document: each is made once per
// thread and shared by every record that holds it (by content, since a key need not be a
// literal).
QString keyText(const char *key)
{
    thread_local QHash<QByteArray, QString> known;
    const QByteArray raw = QByteArray::fromRawData(key, qsizetype(std::strlen(key)));
    if (const auto it = known.constFind(raw); it != known.cend()) {
        return it.value();
    }
    if (known.size() >= 4096) {
        known.clear(); // keys made at run time: the table stays small
    }
    const QString text = QString::fromUtf8(raw);
    known.insert(QByteArray(raw.constData(), raw.size()), text);
    return text;
}

// Most stored scalars are the same few short texts ("NO", "0.000", "1"): their values are made
// once per thread and shared (a value is copied before it is changed).
PropertyList textValue(const QString &text)
{
    if (text.size() > 16) {
        return PropertyList::string(text);
    }
    thread_local QHash<QString, PropertyList> known;
    if (const auto it = known.constFind(text); it != known.cend()) {
        return it.value();
    }
    if (known.size() >= 4096) {
        known.clear();
    }
    const PropertyList value = PropertyList::string(text);
    known.insert(text, value);
    return value;
}

bool isFileName(const QString &name)
{
    return !Paths::safeChildPath(QStringLiteral("/"), name).isEmpty();
}

// Leading blanks, an optional sign and at least one digit; what follows the digits is ignored,
// as the platform's integer value of a text does. Nothing for no digits or 64-bit overflow.
std::optional<qint64> integerPrefix(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    const qsizetype start = i;
    quint64 magnitude = 0;
    const quint64 limit = negative ? quint64(LLONG_MAX) + 1 : quint64(LLONG_MAX);
    while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9') {
        const quint64 digit = text.at(i).unicode() - u'0';
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
        ++i;
    }
    if (i == start)
        return std::nullopt;
    if (negative)
        return magnitude == quint64(LLONG_MAX) + 1 ? LLONG_MIN : -qint64(magnitude);
    return qint64(magnitude);
}

const QString kNumber = QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)");

// The decimal number at the start of the text (after blanks); the rest is ignored. Nothing
// when there is none or it is not finite.
std::optional<double> decimalPrefix(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*()") + kNumber + QStringLiteral(")"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = m.capturedView(1).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> decimalWhole(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*()") + kNumber +
                                       QStringLiteral(R"()\s*$)"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    return decimalPrefix(text);
}

// The shortest "%g" text that reads back to the same float; whole numbers below 1e9 keep all
// their digits ("10", not "1e+01").
QString shortestFloatText(float f)
{
    if (!std::isfinite(f))
        return QStringLiteral("0");
    const double v = double(f);
    const int integerDigits =
        std::fabs(v) >= 1.0 ? int(std::floor(std::log10(std::fabs(v)))) + 1 : 1;
    for (int precision = 1; precision < 9; ++precision) {
        const QString s = QString::asprintf("%.*g", precision, v);
        if (float(s.toDouble()) == f) {
            if (precision < integerDigits && integerDigits <= 9)
                return QString::asprintf("%.*g", integerDigits, v);
            return s;
        }
    }
    return QString::asprintf("%.9g", v);
}

double narrowed(double v)
{
    volatile float f = float(v);
    return double(f);
}

QString trimBlanksAndTabsArchive(QString s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s.at(b) == u' ' || s.at(b) == u'\t'))
        ++b;
    while (e > b && (s.at(e - 1) == u' ' || s.at(e - 1) == u'\t'))
        --e;
    return s.mid(b, e - b);
}

// The older colour form: "r, g, b, a" in calibrated RGB, components 0 to 1.
std::optional<CDDColor> colorFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 4)
        return std::nullopt;
    float c[4];
    for (int i = 0; i < 4; ++i) {
        const auto v = decimalWhole(trimBlanksAndTabsArchive(parts.at(i)));
        if (!v || *v < 0.0 || *v > 1.0)
            return std::nullopt;
        c[i] = float(*v);
    }
    return CDDColor(c[0], c[1], c[2], c[3]);
}

bool isRtfKey(const QString &key)
{
    return key == QLatin1String(key_TextStorage) || key == QLatin1String(key_Label);
}

} // namespace

// Construction -------------------------------------------------------------------------------

CDDArchive::CDDArchive(bool storing, packageType type, const CDDString &archivePath)
    : m_storing(storing), m_packageType(type), m_version(kBundleVersion),
      m_archivePath(archivePath), m_record(PropertyList::dictionary()),
      m_packageContent(PropertyList::array()), m_textExt(std::make_shared<TextExtTable>())
{
}

CDDArchive::CDDArchive(const CDDArchive *parent, int index)
{
    inheritFrom(parent);
    if (parent && parent->countObjectsInArray() > 0 && index >= 0 &&
        index < parent->countObjectsInArray()) {
        const PropertyList element = parent->m_array.at(index);
        if (element.isDictionary())
            Attach(element);
    }
}

CDDArchive::CDDArchive(const CDDArchive *parent, std::nullptr_t, std::nullptr_t)
{
    inheritFrom(parent);
}

CDDArchive::CDDArchive(const CDDArchive &other)
{
    *this = other;
}

CDDArchive &CDDArchive::operator=(const CDDArchive &other)
{
    if (this == &other)
        return *this;
    m_storing = other.m_storing;
    m_packageType = other.m_packageType;
    m_archivePath = other.GetArchivePath();
    m_version = other.m_version;
    m_record = other.m_record;
    m_packageContent = other.m_packageContent;
    m_refusedPackageFiles = other.m_refusedPackageFiles;
    m_packageFileSource = other.m_packageFileSource;
    m_textExt = other.m_textExt;
    m_array = PropertyList();
    m_defaultComponent = nullptr;
    m_defaultColors = {};
    return *this;
}

CDDArchive::~CDDArchive() = default;

void CDDArchive::inheritFrom(const CDDArchive *parent)
{
    m_record = PropertyList::dictionary();
    m_packageContent = PropertyList::array();
    if (parent) {
        m_storing = parent->m_storing;
        m_packageType = parent->m_packageType;
        m_archivePath = parent->GetArchivePath();
        m_refusedPackageFiles = parent->m_refusedPackageFiles;
        m_packageFileSource = parent->m_packageFileSource;
        m_version = parent->m_version;
        m_textExt = parent->m_textExt;
    } else {
        m_storing = true;
        m_packageType = kPackageTypeInline;
        m_archivePath = CDDString();
        m_version = kBundleVersion;
        m_textExt = std::make_shared<TextExtTable>();
    }
}

// Record access ----------------------------------------------------------------------------------

bool CDDArchive::Attach(const PropertyList &dictionary) const
{
    m_record = dictionary.isDictionary() ? dictionary : PropertyList::dictionary();
    int version = 0;
    if (!GetData(key_BundleVersion, &version))
        return false;
    m_version = version;
    return true;
}

PropertyList CDDArchive::Dettach() const
{
    setText(key_BundleVersion, QString::number(m_version));
    return m_record;
}

void CDDArchive::setDictionary(const PropertyList &dictionary) const
{
    m_record = dictionary.isDictionary() ? dictionary : PropertyList::dictionary();
}

void CDDArchive::setArray(const PropertyList &array) const
{
    m_array = array.isArray() ? array : PropertyList();
}

bool CDDArchive::contains(const char *key) const
{
    return key && m_record.contains(keyText(key));
}

PropertyList CDDArchive::value(const char *key) const
{
    return key ? m_record.value(keyText(key)) : PropertyList();
}

void CDDArchive::setValue(const char *key, const PropertyList &value) const
{
    if (key && !value.isNull())
        m_record.insert(keyText(key), value);
}

void CDDArchive::removeValue(const char *key) const
{
    if (key)
        m_record.remove(keyText(key));
}

bool CDDArchive::setText(const char *key, const QString &text) const
{
    if (!key)
        return false;
    m_record.insert(keyText(key), textValue(text));
    return true;
}

std::optional<QString> CDDArchive::text(const char *key) const
{
    const PropertyList v = value(key);
    if (v.type() != PropertyList::Type::String)
        return std::nullopt;
    return v.toString();
}

// Package files
// ------------------------------------------------------------------------------------

void CDDArchive::setPackageContent(const PropertyList &entries) const
{
    m_packageContent = PropertyList::array();
    for (const PropertyList &entry : entries.items()) {
        const PropertyList data = entry.value(kDataKey);
        const PropertyList ref = entry.value(kDataRefKey);
        if (data.type() == PropertyList::Type::Data && ref.type() == PropertyList::Type::String &&
            isFileName(ref.toString())) {
            m_packageContent.append(entry);
        } else {
            qWarning("CDDArchive: package entry without data or with an unusable name left out");
        }
    }
}

bool CDDArchive::addPackageContent(const QString &dataRef, const QByteArray &data) const
{
    if (!isFileName(dataRef)) {
        qWarning("CDDArchive: \"%s\" is not a package file name", qUtf8Printable(dataRef));
        return false;
    }
    PropertyList entry = PropertyList::dictionary();
    entry.insert(kDataKey, PropertyList::data(data));
    entry.insert(kDataRefKey, PropertyList::string(dataRef));
    m_packageContent.append(entry);
    return true;
}

QString CDDArchive::packageFilePath(const QString &name) const
{
    const QString package = GetArchivePath().getData();
    if (const auto refused = m_refusedPackageFiles.constFind(name);
        refused != m_refusedPackageFiles.cend()) {
        qWarning("The file \"%s\" of the document is not read: %s.", qUtf8Printable(name),
                 qUtf8Printable(refused.value()));
        return {};
    }
    if (m_packageFileSource && *m_packageFileSource) {
        (*m_packageFileSource)(name);
    }
    const Paths::EntryCheck check = Paths::checkEntry(package, name);
    switch (check) {
    case Paths::EntryCheck::Readable:
    case Paths::EntryCheck::Missing: // reading it finds nothing: the picture shows as missing
        return Paths::safeChildPath(package, name);
    case Paths::EntryCheck::NotAFileName:
        return {};
    case Paths::EntryCheck::Outside:
    case Paths::EntryCheck::NotRegular:
        break;
    }
    qWarning("The file \"%s\" of the document \"%s\" is not read: %s.", qUtf8Printable(name),
             qUtf8Printable(package), qUtf8Printable(Paths::entryCheckReason(check)));
    return {};
}

CDDString CDDArchive::GetArchivePath() const
{
    GlobalPath &global = globalPath();
    QMutexLocker lock(&global.mutex);
    return global.override ? global.path : m_archivePath;
}

void CDDArchive::SetOverrideGlobalArchivePath(bool on)
{
    GlobalPath &global = globalPath();
    QMutexLocker lock(&global.mutex);
    global.override = on;
}

void CDDArchive::SetGlobalArchivePath(const CDDString &path)
{
    GlobalPath &global = globalPath();
    QMutexLocker lock(&global.mutex);
    global.path = path;
}

void CDDArchive::setForSerializeTextExt(std::shared_ptr<TextExtTable> table) const
{
    if (table != m_textExt)
        m_textExt = std::move(table);
}

void CDDArchive::setDefaultComponentColors(CFTComponent *component, DefaultColors colors) const
{
    m_defaultComponent = colors ? component : nullptr;
    m_defaultColors = std::move(colors);
}

// Nested records and arrays --------------------------------------------------------------------

void CDDArchive::BeginArrayData() const
{
    m_array = PropertyList::array();
}

bool CDDArchive::SetData(const char *key, const CDDArchive &child) const
{
    if (m_array.isArray())
        m_array.append(child.m_record);
    else if (key)
        m_record.insert(keyText(key), child.m_record);
    else
        return false;
    for (const PropertyList &entry : child.m_packageContent.items())
        m_packageContent.append(entry);
    return true;
}

void CDDArchive::EndArrayData(const char *key) const
{
    if (!m_array.isArray())
        return;
    if (key)
        m_record.insert(keyText(key), m_array);
    m_array = PropertyList();
}

bool CDDArchive::GetData(const char *key, CDDArchive &child) const
{
    const PropertyList v = value(key);
    if (v.isArray()) {
        child.m_array = v;
        return true;
    }
    if (v.isDictionary()) {
        child.Attach(v);
        return true;
    }
    return false;
}

int CDDArchive::countObjectsInArray() const
{
    return m_array.isArray() ? int(qMin<qsizetype>(m_array.size(), INT_MAX)) : 0;
}

// Class ID ---------------------------------------------------------------------------------------

QString CDDArchive::className(int id)
{
    if (id < 0 || id >= kClassTableSize)
        return {};
    return QString::fromLatin1(kClassNames[size_t(id)]);
}

bool CDDArchive::SetClassID(int id) const
{
    if (id < 0 || id >= kClassTableSize) {
        qWarning("Unknown nClassID (=%d)", id);
        return false;
    }
    const QString name = className(id);
    if (name.isEmpty()) {
        qWarning("Archived key value for ClassID not specified");
        return false;
    }
    return setText(key_ClassID, name);
}

bool CDDArchive::GetClassID(int *id) const
{
    const auto name = text(key_ClassID);
    if (!id || !name)
        return false;
    for (int i = 0; i < 30; ++i) {
        if (*name == QLatin1String(kClassNames[size_t(i)])) {
            *id = i;
            return true;
        }
    }
    return false;
}

// Plain strings, data and arrays
// -------------------------------------------------------------------

bool CDDArchive::SetData(const char *key, const QString &value) const
{
    if (value.isNull())
        return true;
    return setText(key, value);
}

bool CDDArchive::SetData(const char *key, const CDDString &value) const
{
    return setText(key, value.getData());
}

bool CDDArchive::GetData(const char *key, QString *value) const
{
    const auto t = text(key);
    if (!value || !t)
        return false;
    *value = *t;
    return true;
}

bool CDDArchive::GetData(const char *key, CDDString &value) const
{
    const auto t = text(key);
    if (!t)
        return false;
    value.setData(*t);
    return true;
}

bool CDDArchive::SetData(const char *key, const QByteArray &value) const
{
    if (!key)
        return false;
    m_record.insert(keyText(key), PropertyList::data(value));
    return true;
}

bool CDDArchive::GetData(const char *key, QByteArray *value) const
{
    const PropertyList v = this->value(key);
    if (!value || v.type() != PropertyList::Type::Data)
        return false;
    *value = v.toData();
    return true;
}

bool CDDArchive::SetData(const char *key, const QList<PropertyList> &array) const
{
    if (!key)
        return false;
    m_record.insert(keyText(key), PropertyList::array(array));
    return true;
}

bool CDDArchive::GetData(const char *key, QList<PropertyList> *array) const
{
    const PropertyList v = value(key);
    if (!array || !v.isArray())
        return false;
    *array = v.items();
    return true;
}

// Scalars ----------------------------------------------------------------------------------------

bool CDDArchive::SetData(const char *key, int value) const
{
    return setText(key, QString::number(value));
}

bool CDDArchive::SetData(const char *key, unsigned int value) const
{
    return setText(key, QString::number(qint32(value)));
}

bool CDDArchive::SetData(const char *key, long value) const
{
    return setText(key, QString::number(value));
}

bool CDDArchive::SetData(const char *key, unsigned long value) const
{
    return setText(key, QString::number(value));
}

bool CDDArchive::SetData(const char *key, long long value) const
{
    return setText(key, QString::number(value));
}

bool CDDArchive::SetData(const char *key, double value) const
{
    return setText(key, QString::asprintf("%.3f", value));
}

bool CDDArchive::SetData(const char *key, float value) const
{
    return setText(key, QString::asprintf("%.3f", double(value)));
}

bool CDDArchive::SetData(const char *key, bool value) const
{
    return setText(key, value ? QStringLiteral("YES") : QStringLiteral("NO"));
}

bool CDDArchive::GetData(const char *key, int *value) const
{
    const auto t = text(key);
    const auto v = t ? integerPrefix(*t) : std::nullopt;
    if (!value || !v || *v < INT_MIN || *v > INT_MAX)
        return false;
    *value = int(*v);
    return true;
}

bool CDDArchive::GetData(const char *key, unsigned int *value) const
{
    // Written as the signed 32 bits; an unsigned text of the same bits reads too.
    const auto t = text(key);
    const auto v = t ? integerPrefix(*t) : std::nullopt;
    if (!value || !v || *v < INT_MIN || *v > qint64(UINT_MAX))
        return false;
    *value = quint32(*v);
    return true;
}

bool CDDArchive::GetData(const char *key, long *value) const
{
    long long v = 0;
    if (!value || !GetData(key, &v))
        return false;
    *value = long(v);
    return true;
}

bool CDDArchive::GetData(const char *key, unsigned long *value) const
{
    const auto t = text(key);
    if (!value || !t)
        return false;
    bool ok = false;
    const qulonglong u = t->trimmed().toULongLong(&ok);
    if (ok) {
        *value = static_cast<unsigned long>(u);
        return true;
    }
    const auto v = integerPrefix(*t);
    if (!v)
        return false;
    *value = static_cast<unsigned long>(*v);
    return true;
}

bool CDDArchive::GetData(const char *key, long long *value) const
{
    const auto t = text(key);
    const auto v = t ? integerPrefix(*t) : std::nullopt;
    if (!value || !v)
        return false;
    *value = *v;
    return true;
}

bool CDDArchive::GetData(const char *key, double *value) const
{
    const auto t = text(key);
    const auto v = t ? decimalPrefix(*t) : std::nullopt;
    if (!value || !v)
        return false;
    *value = *v;
    return true;
}

bool CDDArchive::GetData(const char *key, float *value) const
{
    double v = 0.0;
    if (!value || !GetData(key, &v) || std::fabs(v) > double(FLT_MAX))
        return false;
    *value = float(v);
    return true;
}

bool CDDArchive::GetData(const char *key, bool *value) const
{
    const auto t = text(key);
    if (!value || !t)
        return false;
    if (*t == QLatin1String("YES"))
        *value = true;
    else if (*t == QLatin1String("NO"))
        *value = false;
    else
        return false;
    return true;
}

bool CDDArchive::SetRectData(const char *key, const FTRect &rect) const
{
    return setText(key, QStringLiteral("{{%1, %2}, {%3, %4}}")
                            .arg(shortestFloatText(float(rect.origin.x)),
                                 shortestFloatText(float(rect.origin.y)),
                                 shortestFloatText(float(rect.size.width)),
                                 shortestFloatText(float(rect.size.height))));
}

bool CDDArchive::GetRectData(const char *key, FTRect *rect) const
{
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*\{\s*\{\s*(%1)\s*,\s*(%1)\s*\}\s*,\s*\{\s*(%1)\s*,\s*(%1)\s*\}\s*\}\s*$)")
            .arg(kNumber));
    const auto t = text(key);
    if (!rect || !t)
        return false;
    const auto m = re.match(*t);
    if (!m.hasMatch())
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const auto d = decimalPrefix(m.captured(i + 1));
        if (!d)
            return false;
        v[i] = *d;
    }
    *rect = FTMakeRect(v[0], v[1], v[2], v[3]);
    return true;
}

bool CDDArchive::SetPointData(const char *key, const FTPoint &point) const
{
    return setText(key,
                   QStringLiteral("{%1, %2}")
                       .arg(shortestFloatText(float(point.x)), shortestFloatText(float(point.y))));
}

bool CDDArchive::GetPointData(const char *key, FTPoint *point) const
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\{\s*(%1)\s*,\s*(%1)\s*\}\s*$)").arg(kNumber));
    const auto t = text(key);
    if (!point || !t)
        return false;
    const auto m = re.match(*t);
    if (!m.hasMatch())
        return false;
    const auto x = decimalPrefix(m.captured(1));
    const auto y = decimalPrefix(m.captured(2));
    if (!x || !y)
        return false;
    // The point text is single precision.
    *point = FTMakePoint(narrowed(*x), narrowed(*y));
    return true;
}

// Fonts, colours, pens, attributed strings
// ----------------------------------------------------------

bool CDDArchive::SetData(const char *key, const QFont &font) const
{
    return SetData(key, KeyedArchiveCodec::encodeFont(font));
}

bool CDDArchive::GetData(const char *key, QFont *font) const
{
    if (!contains(key))
        return true;
    QByteArray data;
    if (!font || !GetData(key, &data))
        return false;
    const auto decoded = KeyedArchiveCodec::decodeFont(data);
    if (!decoded)
        return false;
    *font = *decoded;
    return true;
}

bool CDDArchive::SetData(const char *key, const CDDColor &color) const
{
    if (!color.isEmpty() && m_defaultColors && key) {
        // Colours equal to the default component's are left for the default to supply.
        const QString k = keyText(key);
        std::optional<CDDColor> standard;
        if (k == QLatin1String(key_BackgroundColor))
            standard = m_defaultColors(true);
        else if (k == QLatin1String(key_Color))
            standard = m_defaultColors(false);
        if (standard && !standard->isEmpty() && *standard == color)
            return true;
    }
    return SetData(key, KeyedArchiveCodec::encodeColor(color.getData()));
}

bool CDDArchive::GetData(const char *key, CDDColor &color) const
{
    const PropertyList v = value(key);
    if (v.type() == PropertyList::Type::String) {
        const auto old = colorFromText(v.toString());
        if (!old)
            return false;
        color = *old;
        return true;
    }
    if (v.type() != PropertyList::Type::Data)
        return false;
    const auto decoded = KeyedArchiveCodec::decodeColor(v.toData());
    if (!decoded)
        return false;
    color = CDDColor(*decoded); // an invalid colour (no object) makes it empty
    return true;
}

bool CDDArchive::SetData(const char *key, const CDDPen &pen) const
{
    return setText(key, QString::asprintf("%.2f,%d", pen.width, pen.style));
}

bool CDDArchive::GetData(const char *key, CDDPen &pen) const
{
    const auto t = text(key);
    if (!t)
        return false;
    const QStringList parts = t->split(QLatin1Char(','));
    const auto width = decimalPrefix(parts.first());
    if (!width)
        return false;
    int style = 0;
    if (parts.size() >= 2) {
        const auto s = integerPrefix(parts.at(1));
        if (!s || *s < INT_MIN || *s > INT_MAX)
            return false;
        style = int(*s);
    }
    // Clamped as read: a document's pen width reaches every stroke of the object.
    pen.width = FTValueLimits::clamped(*width, FTValueLimits::kMinPenWidth,
                                       FTValueLimits::kMaxPenWidth, CDDPen().width);
    pen.style = style;
    return true;
}

bool CDDArchive::SetData(const char *key, const AttributedString &string) const
{
    return SetData(key, KeyedArchiveCodec::encodeAttributedString(string));
}

bool CDDArchive::GetData(const char *key, AttributedString *string) const
{
    QByteArray data;
    if (!string || !GetData(key, &data))
        return false;
    const auto decoded = KeyedArchiveCodec::decodeAttributedString(data);
    if (!decoded)
        return false;
    *string = *decoded;
    return true;
}

// Rich text -------------------------------------------------------------------------------------

bool CDDArchive::SetRichText(const char *key, const AttributedString &contents,
                             const AttributedString &placeholder) const
{
    if (!key)
        return false;
    const QString k = keyText(key);
    if (contents.isEmpty()) {
        const QByteArray rtf = RtfCodec::toRtfd(placeholder);
        if (!rtf.isEmpty())
            m_record.insert(k + QLatin1String(key_DefValueSuffix), PropertyList::data(rtf));
        return true;
    }
    if (k == QLatin1String(key_TextStorage)) {
        const QByteArray rtf = RtfCodec::toRtfd(contents);
        if (!rtf.isEmpty())
            m_record.insert(k, PropertyList::data(rtf));
        return true;
    }
    return SetData(key, contents);
}

CDDArchive::RichText CDDArchive::GetRichText(const char *key, AttributedString *contents,
                                             AttributedString::Attributes *placeholder) const
{
    if (!key || !contents || !placeholder)
        return RichText::Missing;
    const QString k = keyText(key);

    const auto readContents = [&](const QString &from) {
        const PropertyList v = m_record.value(from);
        if (v.type() != PropertyList::Type::Data)
            return RichText::Missing;
        std::optional<AttributedString> read;
        if (isRtfKey(from))
            read = RtfCodec::fromRtfd(v.toData());
        if (!read)
            read = KeyedArchiveCodec::decodeAttributedString(v.toData());
        if (!read)
            return RichText::Missing;
        *contents = *read;
        return RichText::Contents;
    };

    if (m_record.contains(k))
        return readContents(k);
    const QString storage = QString::fromLatin1(key_TextStorage);
    if (k != QLatin1String(key_Label) && m_record.contains(storage))
        return readContents(storage);

    const PropertyList def = m_record.value(k + QLatin1String(key_DefValueSuffix));
    if (def.type() != PropertyList::Type::Data)
        return RichText::Missing;
    // Empty texts of one style store the same placeholders (an object may hold several): the
    // last ones read are kept per thread (lists and tags are objects of their own, read anew).
    thread_local std::array<std::pair<QByteArray, AttributedString::Attributes>, 4> lastPlaceholders;
    thread_local size_t nextPlaceholder = 0;
    const QByteArray rtf = def.toData();
    for (const auto &[known, attributes] : lastPlaceholders) {
        if (!rtf.isEmpty() && rtf == known) {
            *placeholder = attributes;
            return RichText::Placeholder;
        }
    }
    const auto read = RtfCodec::fromRtfd(rtf);
    if (!read)
        return RichText::Missing;
    *placeholder = read->attributesAt(0);
    if (!rtf.isEmpty() && !placeholder->contains(TextAttribute::TextList) &&
        !placeholder->contains(TextAttribute::TextTag)) {
        lastPlaceholders[nextPlaceholder] = {rtf, *placeholder};
        nextPlaceholder = (nextPlaceholder + 1) % lastPlaceholders.size();
    }
    return RichText::Placeholder;
}

// The "doc.thread" form ---------------------------------------------------------------------------

QByteArray CDDArchive::toXml() const
{
    return Dettach().toXml();
}

bool CDDArchive::fromXml(const QByteArray &xml, QString *error) const
{
    const auto plist = PropertyList::fromData(xml, error);
    if (!plist)
        return false;
    if (!plist->isDictionary()) {
        if (error)
            *error = QStringLiteral("The archive's root is not a dictionary.");
        return false;
    }
    Attach(*plist);
    return true;
}

} // namespace lw
