#include "CATemplateFormat.h"

#include "CFTCoreDoc.h"
#include "FTDocumentTypes.h"
#include "LayoutDictionary.h"
#include "LayoutResourceReader.h"
#include "LayoutValues.h"
#include "Paths.h"
#include "UserDefaults.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lw {

namespace {

constexpr int kStoreCount = 3;

// Index of a document type's stores; -1 for a type without layouts.
int storeIndex(documentType type)
{
    switch (type) {
    case documentTypeLabel:
        return 0;
    case documentTypeEnvelope:
        return 1;
    case documentTypePostcard:
        return 2;
    default:
        return -1;
    }
}

const QString kResources[kStoreCount] = {
    QStringLiteral("CV_Labels"), QStringLiteral("CV_Envelopes"), QStringLiteral("CV_Postcards")};
const QString kCustomKeys[kStoreCount] = {QStringLiteral("FTCustomLabelLayout"),
                                          QStringLiteral("FTCustomEnvelopeLayout"),
                                          QStringLiteral("FTCustomPostcardLayout")};
const QString kRecentKeys[kStoreCount] = {QStringLiteral("FTRecentLabelLayout"),
                                          QStringLiteral("FTRecentEnvelopeLayout"),
                                          QStringLiteral("FTRecentPostcardLayout")};

struct Stores {
    std::optional<LayoutList> predef[kStoreCount];
    // Predefined layouts looked up one by one before their list was read; the list takes
    // these very objects when it is read.
    LayoutList predefFound[kStoreCount];
    std::optional<LayoutList> custom[kStoreCount];
    std::optional<LayoutList> recent[kStoreCount];
};

Stores &stores()
{
    static Stores s;
    return s;
}

LayoutList *loaded(std::optional<LayoutList> (&lists)[kStoreCount], documentType type)
{
    const int i = storeIndex(type);
    return i >= 0 && lists[i] ? &*lists[i] : nullptr;
}

// A length as the matching compares it: points times 100, truncated toward zero.
double matchKey(float points)
{
    volatile float scaled = points * 100.0f;
    return std::trunc(double(scaled));
}

// The array under `key` of a property-list file holding a dictionary; Null when the file is
// missing, unreadable or has no such array.
PropertyList arrayInFile(const QString &path, const QString &key)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return {};
    }
    QString error;
    const std::optional<PropertyList> file = PropertyList::fromFile(path, &error);
    if (!file || !file->isDictionary()) {
        qWarning().noquote() << path << "is no property-list dictionary:" << error;
        return {};
    }
    const PropertyList value = file->value(key);
    return value.isArray() ? value : PropertyList();
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Cannot write" << path << ":" << file.errorString();
        return false;
    }
    // commit() may report success after a failed buffered write: flush and check first.
    if (file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        qWarning().noquote() << "Cannot write" << path << ":" << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qWarning().noquote() << "Cannot write" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

PropertyList dictionaries(const LayoutList *list)
{
    PropertyList array = PropertyList::array();
    if (list) {
        for (const std::shared_ptr<CATemplateFormat> &layout : *list) {
            if (layout) {
                array.append(LayoutDictionary::fromLayout(*layout));
            }
        }
    }
    return array;
}

} // namespace

// ---- Record

CATemplateFormat::CATemplateFormat()
    : _ID(QStringLiteral("")), _Manufacturer(QStringLiteral("")), _Category(QStringLiteral("")),
      _Description(QStringLiteral("")), _PageSize(QStringLiteral("")), _models(QStringList())
{
}

CATemplateFormat::CATemplateFormat(const CATemplateFormat &other)
    : _ID(other._ID), _Manufacturer(other._Manufacturer), _Category(other._Category),
      _Description(other._Description), _Continuous(other._Continuous), _PageSize(other._PageSize),
      _models(QStringList()), _PageWidth(other._PageWidth), _PageHeight(other._PageHeight),
      _PrintRotation(other._PrintRotation), _units(other._units), _predef(other._predef)
{
    if (other._models) {
        _models->append(*other._models);
    }
    for (const std::unique_ptr<CALabelFormat> &label : other._labels) {
        _labels.push_back(std::make_unique<CALabelFormat>(*label));
    }
}

CATemplateFormat &CATemplateFormat::operator=(const CATemplateFormat &other)
{
    if (this != &other) {
        CATemplateFormat copy(other);
        std::swap(_ID, copy._ID);
        std::swap(_Manufacturer, copy._Manufacturer);
        std::swap(_Category, copy._Category);
        std::swap(_Description, copy._Description);
        std::swap(_Continuous, copy._Continuous);
        std::swap(_PageSize, copy._PageSize);
        std::swap(_models, copy._models);
        std::swap(_labels, copy._labels);
        std::swap(_PageWidth, copy._PageWidth);
        std::swap(_PageHeight, copy._PageHeight);
        std::swap(_PrintRotation, copy._PrintRotation);
        std::swap(_units, copy._units);
        std::swap(_predef, copy._predef);
    }
    return *this;
}

CATemplateFormat::~CATemplateFormat() = default;

std::shared_ptr<CATemplateFormat> CATemplateFormat::copy() const
{
    return std::make_shared<CATemplateFormat>(*this);
}

std::shared_ptr<CATemplateFormat>
CATemplateFormat::initFromFTDocument(const CFTCoreDoc *document,
                                     const std::optional<ApplicationLayoutValues> &application)
{
    if (!document) {
        return nullptr;
    }
    auto layout = std::make_shared<CATemplateFormat>();
    layout->_ID = document->GetID().getData();
    layout->_Manufacturer = document->mManufacturer.getData();
    layout->_Category = document->mCategory.getData();
    layout->_Description = document->mDescription.getData();
    layout->_PageSize = document->mPageSizeName.getData();
    layout->_PageWidth = toFloat(document->mPageWidth);
    layout->_PageHeight = toFloat(document->mPageHeight);
    layout->_units = document->mUnits;
    layout->_predef = document->mPredefinedLayout;

    auto label = std::make_unique<CALabelFormat>();
    label->setLabelType(document->getDocumentType());
    label->setBackgroundFile(document->mBackgroundFile.getData());
    label->setTopMargin(toFloat(document->mTopMargin));
    label->setLeftMargin(toFloat(document->mLeftMargin));
    label->setWidth(toFloat(document->GetLabelSizeX()));
    label->setHeight(toFloat(document->GetLabelSizeY()));
    label->setCornerRadius(toFloat(document->mCornerRadius));
    label->setColumns(document->mColumns);
    label->setRows(document->mRows);
    label->setHSpace(toFloat(document->mHSpace));
    label->setVSpace(toFloat(document->mVSpace));
    label->setHorizontal(document->IsHorizontal(0, false));
    label->setFoldLines(document->mFoldLines);
    if (application) {
        layout->_PrintRotation = application->printRotation;
        label->setEllipse(application->ellipse);
        label->setHasWindow(application->hasWindow);
        label->setWinWidth(application->winWidth);
        label->setWinHeight(application->winHeight);
        label->setWinBottomOffset(application->winBottomOffset);
        label->setWinLeftOffset(application->winLeftOffset);
        label->setWinCornerRadius(application->winCornerRadius);
    }
    layout->addLabel(std::move(label));
    layout->_models = QStringList();
    return layout;
}

CALabelFormat *CATemplateFormat::labelAtIndex(int index) const
{
    if (index < 0 || index >= labelCount()) {
        qWarning("Invalid label index =%d", index);
        return nullptr;
    }
    return _labels[std::size_t(index)].get();
}

void CATemplateFormat::addLabel(std::unique_ptr<CALabelFormat> label)
{
    if (label) {
        _labels.push_back(std::move(label));
    }
}

void CATemplateFormat::addModel(const QString &name)
{
    if (!_models) {
        _models = QStringList();
    }
    _models->append(name);
}

QStringList *CATemplateFormat::modelsArray()
{
    return _models ? &*_models : nullptr;
}

const QStringList *CATemplateFormat::modelsArray() const
{
    return _models ? &*_models : nullptr;
}

void CATemplateFormat::removeModelsArray()
{
    _models.reset();
}

CALabelFormat *CATemplateFormat::first() const
{
    return _labels.empty() ? nullptr : _labels.front().get();
}

// The forwarding accessors: the first label's field, or the empty answer without a label.
#define LW_FORWARD(Type, getter, setter, labelGetter, labelSetter)                                 \
    Type CATemplateFormat::getter() const                                                          \
    {                                                                                              \
        return first() ? first()->labelGetter() : Type{};                                          \
    }                                                                                              \
    void CATemplateFormat::setter(Type v)                                                          \
    {                                                                                              \
        if (CALabelFormat *l = first()) {                                                          \
            l->labelSetter(v);                                                                     \
        }                                                                                          \
    }

LW_FORWARD(documentType, getDocumentType, setDocumentType, labelType, setLabelType)
LW_FORWARD(float, getTopMargin, setTopMargin, topMargin, setTopMargin)
LW_FORWARD(float, getLeftMargin, setLeftMargin, leftMargin, setLeftMargin)
LW_FORWARD(float, getWidth, setWidth, width, setWidth)
LW_FORWARD(float, getHeight, setHeight, height, setHeight)
LW_FORWARD(float, getCornerRadius, setCornerRadius, cornerRadius, setCornerRadius)
LW_FORWARD(int, getColumns, setColumns, getColumns, setColumns)
LW_FORWARD(int, getRows, setRows, getRows, setRows)
LW_FORWARD(float, getHSpace, setHSpace, getHSpace, setHSpace)
LW_FORWARD(float, getVSpace, setVSpace, getVSpace, setVSpace)
LW_FORWARD(bool, isHorizontal, setHorizontal, isHorizontal, setHorizontal)
LW_FORWARD(bool, isEllipse, setEllipse, isEllipse, setEllipse)
LW_FORWARD(bool, hasWindow, setHasWindow, hasWindow, setHasWindow)
LW_FORWARD(float, getWinWidth, setWinWidth, getWinWidth, setWinWidth)
LW_FORWARD(float, getWinHeight, setWinHeight, getWinHeight, setWinHeight)
LW_FORWARD(float, getWinBottomOffset, setWinBottomOffset, getWinBottomOffset, setWinBottomOffset)
LW_FORWARD(float, getWinLeftOffset, setWinLeftOffset, getWinLeftOffset, setWinLeftOffset)
LW_FORWARD(float, getWinCornerRadius, setWinCornerRadius, getWinCornerRadius, setWinCornerRadius)

#undef LW_FORWARD

QString CATemplateFormat::BackgroundFile() const
{
    return first() ? first()->backgroundFile() : QString();
}

void CATemplateFormat::setBackgroundFile(const QString &s)
{
    if (CALabelFormat *l = first()) {
        l->setBackgroundFile(s);
    }
}

QString CATemplateFormat::sizeGroup() const
{
    return first() ? first()->getSizeGroup() : QString();
}

void CATemplateFormat::setSizeGroup(const QString &name)
{
    if (CALabelFormat *l = first()) {
        l->setSizeGroup(name);
    }
}

FoldLineList CATemplateFormat::getFoldLines() const
{
    return first() ? first()->getFoldLines() : FoldLineList();
}

void CATemplateFormat::setFoldLines(const FoldLineList &lines)
{
    if (CALabelFormat *l = first()) {
        l->setFoldLines(lines);
    }
}

void CATemplateFormat::rotateFoldLines()
{
    if (CALabelFormat *l = first()) {
        l->rotateFoldLines();
    }
}

void CATemplateFormat::calculateNewFoldLinesWidth(float delta)
{
    if (CALabelFormat *l = first()) {
        l->calculateNewFoldLinesWidth(delta);
    }
}

void CATemplateFormat::calculateNewFoldLinesHeigth(float delta)
{
    if (CALabelFormat *l = first()) {
        l->calculateNewFoldLinesHeigth(delta);
    }
}

QString CATemplateFormat::sizeString() const
{
    const double w = double(getWidth()) / 72.0;
    const double h = double(getHeight()) / 72.0;
    if (_units != 0) {
        return QString::asprintf("%.3fx%.3f in", w, h);
    }
    return QString::asprintf("%.1fx%.1f mm", w * 25.4, h * 25.4);
}

bool CATemplateFormat::isLabelRoll() const
{
    return first() && first()->labelType() == documentTypeLabel &&
           _PageSize == QStringLiteral("Label Roll");
}

// ---- Surface

CDDBezierPath CATemplateFormat::documentSurfacePathForRect(const QRectF &rect) const
{
    if (_predef) {
        return documentSurfacePathForRect(rect, getCornerRadius(), 0.0f, 0.0f,
                                          rect.width() > rect.height(), isEllipse());
    }
    return documentSurfacePathForRect(rect, 0.0f, 0.0f, 0.0f, true, isEllipse());
}

CDDBezierPath CATemplateFormat::documentSurfacePathForRect(const QRectF &rect, float cornerRadius,
                                                           float outerDiameter, float innerDiameter,
                                                           bool horizontal, bool ellipse)
{
    // A print run asks for the same outline once per label; the last one is kept per thread
    // (print workers ask too).
    struct Key {
        QRectF rect;
        float cornerRadius;
        float outerDiameter;
        float innerDiameter;
        bool horizontal;
        bool ellipse;
        bool operator==(const Key &) const = default;
    };
    struct Last {
        std::optional<Key> key;
        CDDBezierPath path;
    };
    thread_local Last last;
    const Key key{rect, cornerRadius, outerDiameter, innerDiameter, horizontal, ellipse};
    if (last.key != key) {
        last.key.reset(); // a throw while building leaves no stale key
        last.path = buildSurfacePath(rect, cornerRadius, outerDiameter, innerDiameter, horizontal,
                                     ellipse);
        last.key = key;
    }
    return last.path;
}

CDDBezierPath CATemplateFormat::buildSurfacePath(const QRectF &rect, float cornerRadius,
                                                 float outerDiameter, float innerDiameter,
                                                 bool horizontal, bool ellipse)
{
    CDDBezierPath path;
    if (ellipse) {
        path.appendOval(rect);
        return path;
    }
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    const QPointF centre(x + w / 2.0, y + h / 2.0);
    const double outerRadius = outerDiameter / 2.0;
    if (cornerRadius > 0.0f) {
        // A radius beyond half the shorter side has no tangent points on the sides.
        const double r = std::min(double(cornerRadius), std::min(w, h) / 2.0);
        path.moveTo(QPointF(x, y + r));
        path.appendArcFromPoint(QPointF(x, y + h), QPointF(x + r, y + h), r);
        path.appendArcFromPoint(QPointF(x + w, y + h), QPointF(x + w, y + h - r), r);
        path.appendArcFromPoint(QPointF(x + w, y), QPointF(x + w - r, y), r);
        path.appendArcFromPoint(QPointF(x, y), QPointF(x, y + r), r);
        path.closePath();
    } else if (outerRadius > 0.0) {
        // A disc trimmed to the label: arcs around the two ends, joined by the flat sides.
        const double m = std::min(w, h);
        const double radius = std::max(m / 2.0, outerRadius);
        const double t = std::asin((m / 2.0) / radius) * 180.0 / M_PI;
        const double base = horizontal ? 0.0 : 90.0;
        path.appendArc(centre, radius, base - t, base + t, false);
        path.appendArc(centre, radius, base + 180.0 - t, base + 180.0 + t, false);
        path.closePath();
    } else {
        path.appendRect(rect);
    }
    const double holeRadius = innerDiameter / 2.0;
    if (holeRadius > 0.0) {
        path.appendOval(QRectF(centre.x() - holeRadius, centre.y() - holeRadius, 2.0 * holeRadius,
                               2.0 * holeRadius));
        path.setWindingRule(CDDBezierPath::EvenOddWindingRule);
    }
    return path;
}

// ---- Stores

QString CATemplateFormat::customPrefKey(documentType type)
{
    const int i = storeIndex(type);
    return i >= 0 ? kCustomKeys[i] : QString();
}

QString CATemplateFormat::recentPrefKey(documentType type)
{
    const int i = storeIndex(type);
    return i >= 0 ? kRecentKeys[i] : QString();
}

QString CATemplateFormat::customLayoutsFile()
{
    return Paths::dataDir() + QStringLiteral("/CustomPapers.plist");
}

QString CATemplateFormat::siblingPreferencesFile()
{
    const QString identifier =
        UserDefaults::shared().object(QStringLiteral("FTCorvelleApplicationIdentifier")).toString();
    if (identifier.isEmpty()) {
        return {};
    }
    // The identifier is a setting: it may only name a file inside the preferences folder.
    return Paths::safeChildPath(QDir::homePath() + QStringLiteral("/Library/Preferences"),
                                identifier + QStringLiteral(".plist"));
}

LayoutList *CATemplateFormat::sharedPredefLayouts(documentType type)
{
    return loaded(stores().predef, type);
}

LayoutList *CATemplateFormat::sharedCustomLayouts(documentType type)
{
    return loaded(stores().custom, type);
}

LayoutList *CATemplateFormat::sharedRecentLayouts(documentType type)
{
    return loaded(stores().recent, type);
}

LayoutList *CATemplateFormat::predefLayouts(documentType type)
{
    const int i = storeIndex(type);
    if (i < 0) {
        return nullptr;
    }
    std::optional<LayoutList> &list = stores().predef[i];
    if (list) {
        return &*list;
    }
    const QByteArray data = LayoutResourceReader::resourceData(kResources[i]);
    if (data.isEmpty()) {
        qWarning("Format XML was not found");
        return nullptr;
    }
    QString error;
    const std::optional<LayoutResourceReader::Node> root =
        LayoutResourceReader::parse(data, &error);
    if (!root) {
        qWarning().noquote() << kResources[i] << "cannot be read:" << error;
        return nullptr;
    }
    list = LayoutResourceReader::readLayouts(*root, type, kResources[i]);
    for (const std::shared_ptr<CATemplateFormat> &known :
         std::exchange(stores().predefFound[i], {})) {
        for (std::shared_ptr<CATemplateFormat> &entry : *list) {
            if (entry->Manufacturer() == known->Manufacturer() && entry->ID() == known->ID()) {
                entry = known;
                break;
            }
        }
    }
    return &*list;
}

LayoutList *CATemplateFormat::customLayouts(documentType type)
{
    const int i = storeIndex(type);
    if (i < 0) {
        qWarning("custom preferences key not supported for document type = %i", type);
        return nullptr;
    }
    std::optional<LayoutList> &list = stores().custom[i];
    if (list) {
        return &*list;
    }
    PropertyList entries = arrayInFile(customLayoutsFile(), kCustomKeys[i]);
    if (entries.isNull()) {
        entries = arrayInFile(siblingPreferencesFile(), kCustomKeys[i]);
    }
    list = LayoutList();
    for (const PropertyList &entry : entries.items()) {
        if (!entry.isDictionary()) {
            qWarning().noquote() << kCustomKeys[i] << "holds an entry that is no dictionary";
            continue;
        }
        std::shared_ptr<CATemplateFormat> layout = LayoutDictionary::toLayout(entry, true);
        layout->setDocumentType(type);
        layout->setPredef(false);
        list->append(layout);
    }
    return &*list;
}

LayoutList *CATemplateFormat::recentLayoutsCreating(documentType type)
{
    if (LayoutList *list = recentLayouts(type)) {
        return list;
    }
    const int i = storeIndex(type);
    if (i < 0) {
        return nullptr;
    }
    stores().recent[i] = LayoutList();
    return &*stores().recent[i];
}

LayoutList *CATemplateFormat::recentLayouts(documentType type)
{
    predefLayouts(type);
    customLayouts(type);
    const int i = storeIndex(type);
    if (i < 0) {
        qWarning("recent preferences key not supported for document type = %i", type);
        return nullptr;
    }
    std::optional<LayoutList> &list = stores().recent[i];
    if (list) {
        return &*list;
    }
    const PropertyList entries = UserDefaults::shared().array(kRecentKeys[i]);
    if (entries.isNull()) {
        return nullptr;
    }
    list = LayoutList();
    for (const PropertyList &entry : entries.items()) {
        if (!entry.isDictionary()) {
            continue;
        }
        const std::shared_ptr<CATemplateFormat> stored = LayoutDictionary::toLayout(entry, false);
        std::shared_ptr<CATemplateFormat> found = findPredefLayout(type, *stored);
        if (!found) {
            found = findCustomLayout(type, *stored);
        }
        // A layout that no longer exists drops out of the recent list.
        if (found) {
            list->append(found);
        }
    }
    return &*list;
}

bool CATemplateFormat::layoutsMatch(const CATemplateFormat &a, const CATemplateFormat &b)
{
    return a.ID() == b.ID() && a.Category() == b.Category() && a.PageSize() == b.PageSize() &&
           matchKey(a.getWidth()) == matchKey(b.getWidth()) &&
           matchKey(a.getHeight()) == matchKey(b.getHeight()) &&
           matchKey(a.getTopMargin()) == matchKey(b.getTopMargin()) &&
           matchKey(a.getLeftMargin()) == matchKey(b.getLeftMargin()) &&
           matchKey(a.getHSpace()) == matchKey(b.getHSpace()) &&
           matchKey(a.getVSpace()) == matchKey(b.getVSpace()) && a.getColumns() == b.getColumns() &&
           a.getRows() == b.getRows();
}

std::shared_ptr<CATemplateFormat> CATemplateFormat::findPredefLayout(documentType type,
                                                                     const CATemplateFormat &layout)
{
    if (const LayoutList *list = sharedPredefLayouts(type)) {
        for (const std::shared_ptr<CATemplateFormat> &candidate : *list) {
            if (layoutsMatch(*candidate, layout)) {
                return candidate;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<CATemplateFormat> CATemplateFormat::findCustomLayout(documentType type,
                                                                     const CATemplateFormat &layout)
{
    if (const LayoutList *list = sharedCustomLayouts(type)) {
        for (const std::shared_ptr<CATemplateFormat> &candidate : *list) {
            if (layoutsMatch(*candidate, layout)) {
                return candidate;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<CATemplateFormat> CATemplateFormat::findPredefLayout(documentType type,
                                                                     const QString &manufacturer,
                                                                     const QString &ID)
{
    if (manufacturer.isNull() || ID.isNull()) {
        return nullptr;
    }
    const int i = storeIndex(type);
    if (i >= 0 && !stores().predef[i]) {
        // Opening a document asks for its one layout: reading that entry alone spares reading
        // the thousands of others.
        for (const std::shared_ptr<CATemplateFormat> &known : stores().predefFound[i]) {
            if (known->Manufacturer() == manufacturer && known->ID() == ID) {
                return known;
            }
        }
        const QByteArray data = LayoutResourceReader::resourceData(kResources[i]);
        if (!data.isEmpty()) {
            if (const std::optional<std::shared_ptr<CATemplateFormat>> found =
                    LayoutResourceReader::findLayout(data, type, manufacturer, ID)) {
                if (*found) {
                    stores().predefFound[i].append(*found);
                }
                return *found;
            }
        }
    }
    if (const LayoutList *list = predefLayouts(type)) {
        for (const std::shared_ptr<CATemplateFormat> &candidate : *list) {
            if (candidate->Manufacturer() == manufacturer && candidate->ID() == ID) {
                return candidate;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<CATemplateFormat> CATemplateFormat::findCustomLayout(documentType type,
                                                                     const QString &ID)
{
    if (ID.isNull()) {
        return nullptr;
    }
    if (const LayoutList *list = sharedCustomLayouts(type)) {
        for (const std::shared_ptr<CATemplateFormat> &candidate : *list) {
            if (candidate->ID() == ID) {
                return candidate;
            }
        }
    }
    return nullptr;
}

void CATemplateFormat::addCustomLayout(std::shared_ptr<CATemplateFormat> layout, documentType type)
{
    LayoutList *list = customLayouts(type);
    if (list && layout) {
        list->append(std::move(layout));
    }
    saveCustomLayouts(type);
}

bool CATemplateFormat::saveCustomLayouts(documentType type)
{
    const int i = storeIndex(type);
    if (i < 0) {
        return false;
    }
    const PropertyList array = dictionaries(customLayouts(type));
    const QString path = customLayoutsFile();
    PropertyList file = PropertyList::dictionary();
    if (QFileInfo::exists(path)) {
        // Never overwrite a file we cannot read: its other keys would be lost.
        QString error;
        const std::optional<PropertyList> existing = PropertyList::fromFile(path, &error);
        if (!existing || !existing->isDictionary()) {
            qWarning().noquote() << path << "is no property-list dictionary, not saved:" << error;
            return false;
        }
        file = *existing;
    }
    file.insert(kCustomKeys[i], array);
    return writeAtomically(path, file.toXml());
}

bool CATemplateFormat::saveRecentLayouts(documentType type)
{
    const int i = storeIndex(type);
    if (i < 0) {
        return false;
    }
    UserDefaults &defaults = UserDefaults::shared();
    defaults.setObject(kRecentKeys[i], dictionaries(recentLayouts(type)));
    return defaults.save();
}

bool CATemplateFormat::saveCustomLayouts()
{
    bool ok = true;
    for (documentType type : {documentTypeLabel, documentTypeEnvelope, documentTypePostcard}) {
        ok = saveCustomLayouts(type) && ok;
    }
    return ok;
}

bool CATemplateFormat::saveRecentLayouts()
{
    bool ok = true;
    for (documentType type : {documentTypeLabel, documentTypeEnvelope, documentTypePostcard}) {
        ok = saveRecentLayouts(type) && ok;
    }
    return ok;
}

void CATemplateFormat::forgetLoadedStores()
{
    stores() = Stores();
}

} // namespace lw
