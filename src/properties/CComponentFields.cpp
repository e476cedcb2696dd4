// The per-label fields' keys of CComponent: counter, data file, photo titles.
#include "CComponent.h"

#include "CCDocument.h"
#include "CFTApertureTitleField.h"
#include "CFTCounterField.h"
#include "CFTFileField.h"
#include "CFTPhotosTitleField.h"
#include "CFTiPhotoTitleField.h"
#include "FTModelNotifications.h"
#include "KeyValueCompare.h"
#include "KeyValueMarker.h"

#include <cmath>
#include <limits>
#include <optional>

namespace lw {

namespace {

// A whole number within 64 bits, or nothing. Doubles beyond 2^63 or with a fraction are not
// counter values; an integer variant keeps all of its 64 bits.
std::optional<qint64> wholeNumber(const QVariant &value)
{
    // A marker stands in place of a value and is no number, so it is refused before its type is
    // looked at.
    if (!value.isValid() || isKeyValueMarker(value) || !isNumericVariant(value)) {
        return std::nullopt;
    }
    const int id = value.metaType().id();
    // Floating types need their own tests: 3.0 gives 3, while 3.5, NaN and infinity give nothing.
    // The lower bound is included because -2^63 is exact both as a double and as a qint64.
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = value.toDouble();
        // 2^63 itself is not representable as qint64.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 ||
            d >= 9223372036854775808.0) {
            return std::nullopt;
        }
        // The range test above has to come first, as converting a double outside the target range
        // is undefined in C++.
        return qint64(d);
    }
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const qulonglong u = value.toULongLong();
        // Unsigned values above the signed maximum would turn negative in the cast:
        // 9223372036854775808 would become the lowest qint64. They are refused instead.
        if (u > qulonglong(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return qint64(u);
    }
    return value.toLongLong();
}

// Keeps "not a list" apart from "an empty list": the first is nullopt and makes the setters do
// nothing, the second is a real value that empties the field. A single string is not accepted as a
// list.
std::optional<QStringList> stringList(const QVariant &value)
{
    if (!value.isValid() || isKeyValueMarker(value)) {
        return std::nullopt;
    }
    if (value.metaType().id() == QMetaType::QStringList) {
        return value.toStringList();
    }
    if (value.metaType().id() == QMetaType::QVariantList) {
        QStringList list;
        for (const QVariant &v : value.toList()) {
            // Each element yields exactly one entry, so positions are kept: 7 becomes "7", and an
            // element with no text form becomes an empty string rather than being left out.
            list << v.toString();
        }
        return list;
    }
    return std::nullopt;
}

} // namespace

// Serves as both test and access: null when there is no component or it is of another class,
// otherwise the field itself. The other casts below work the same way.
CFTCounterField *CComponent::isCounter() const
{
    return dynamic_cast<CFTCounterField *>(m_comp);
}

CFTFileField *CComponent::fileField() const
{
    return dynamic_cast<CFTFileField *>(m_comp);
}

CFTPhotosTitleField *CComponent::isPhotosTitle() const
{
    return dynamic_cast<CFTPhotosTitleField *>(m_comp);
}

CFTiPhotoTitleField *CComponent::isiPhotoTitle() const
{
    return dynamic_cast<CFTiPhotoTitleField *>(m_comp);
}

CFTApertureTitleField *CComponent::isApertureTitle() const
{
    return dynamic_cast<CFTApertureTitleField *>(m_comp);
}

// ---- Counter -----------------------------------------------------------------------------------

QVariant CComponent::counterStart() const
{
    const CFTCounterField *c = isCounter();
    return c ? QVariant(c->counterStart()) : QVariant();
}

QVariant CComponent::counterIncrement() const
{
    const CFTCounterField *c = isCounter();
    return c ? QVariant(c->counterIncrement()) : QVariant();
}

QVariant CComponent::counterQtyDigits() const
{
    const CFTCounterField *c = isCounter();
    return c ? QVariant(c->counterQtyDigits()) : QVariant();
}

void CComponent::setCounterStart(const QVariant &value)
{
    const std::optional<qint64> v = wholeNumber(value);
    if (!v || !isCounter()) {
        return;
    }
    // The value is captured by copy and the field is looked up again when the lambda runs, so the
    // step does not hold a field pointer of its own.
    runPattern(QStringLiteral("counterStart"), QVariant(*v), {}, [this, v] {
        CFTCounterField *c = isCounter();
        c->setCounterStart(*v);
        c->setNeedAutoExpand(true);
    }, QStringLiteral("Set Lable"));
}

void CComponent::setCounterIncrement(const QVariant &value)
{
    const std::optional<qint64> v = wholeNumber(value);
    if (!v || !isCounter()) {
        return;
    }
    runPattern(QStringLiteral("counterIncrement"), QVariant(*v), {}, [this, v] {
        CFTCounterField *c = isCounter();
        c->setCounterIncrement(*v);
        c->setNeedAutoExpand(true);
    }, QStringLiteral("Set Lable"));
}

void CComponent::setCounterQtyDigits(const QVariant &value)
{
    const std::optional<qint64> v = wholeNumber(value);
    // The value is a whole 64-bit number here but the field takes an int. 3000000000 is refused
    // rather than wrapped to a negative number by the casts below.
    if (!v || !isCounter() || *v < std::numeric_limits<int>::min() ||
        *v > std::numeric_limits<int>::max()) {
        return;
    }
    runPattern(QStringLiteral("counterQtyDigits"), QVariant(int(*v)), {},
               [this, v] { isCounter()->setCounterQtyDigits(int(*v)); },
               QStringLiteral("Set Lable"));
}

// ---- Data file ---------------------------------------------------------------------------------

QVariant CComponent::fileFieldOptions() const
{
    const CFTFileField *f = fileField();
    // For a file field the variant is always valid, though the pointer in it may be null when no
    // options are set.
    return f ? QVariant::fromValue(f->ftOpenFileDataOptions()) : QVariant();
}

void CComponent::setFileFieldOptions(const QVariant &value)
{
    CFTFileField *f = fileField();
    // Tests only that the variant can hold an options pointer. The pointer itself may be null, so
    // undo can return to a field that had no options.
    if (!f || !value.canConvert<FTOpenFileDataOptionsPtr>()) {
        return;
    }
    const FTOpenFileDataOptionsPtr options = value.value<FTOpenFileDataOptionsPtr>();
    const FTOpenFileDataOptionsPtr old = f->ftOpenFileDataOptions();
    // Options compare by identity: any new options object is a change.
    if (options == old) {
        return;
    }
    const QString key = QStringLiteral("fileFieldOptions");
    willChangeValueForKey(key);
    // Stores the old options pointer, not a copy of what it points to, and has to come before the
    // field gets the new one.
    registerUndo(key, QVariant::fromValue(old));
    f->setFTOpenFileDataOptions(options);
    redraw();
    didChangeValueForKey(key);
}

QVariant CComponent::fileFieldFilename() const
{
    const CFTFileField *f = fileField();
    if (!f) {
        return {};
    }
    const FTOpenFileDataOptionsPtr &o = f->ftOpenFileDataOptions();
    // A file field without options gives an empty name, and the column getter gives 0. Nothing at
    // all means that the object is not a file field.
    return o ? o->file() : QString();
}

QVariant CComponent::fileFieldColumn() const
{
    const CFTFileField *f = fileField();
    if (!f) {
        return {};
    }
    const FTOpenFileDataOptionsPtr &o = f->ftOpenFileDataOptions();
    return o ? o->column() : 0u;
}

QVariant CComponent::fileFieldDataArray() const
{
    const CFTFileField *f = fileField();
    return f ? QVariant(f->dataArray()) : QVariant();
}

QVariant CComponent::fileFieldDataArrayQty() const
{
    const CFTFileField *f = fileField();
    return f ? QVariant(unsigned(f->dataArray().size())) : QVariant();
}

void CComponent::setFileFieldDataArray(const QVariant &value)
{
    const std::optional<QStringList> list = stringList(value);
    CFTFileField *f = fileField();
    // The order matters: the field and the list must be known to exist before they are
    // dereferenced in the comparison. An equal list ends here, without an undo step or a
    // notification.
    if (!f || !list || *list == f->dataArray()) {
        return;
    }
    const QString key = QStringLiteral("fileFieldDataArray");
    willChangeValueForKey(key);
    // The variant keeps its own copy of the old list, so the call to setDataArray() below does not
    // alter what undo gives back.
    registerUndo(key, QVariant(f->dataArray()));
    f->setDataArray(*list);
    redraw();
    CCDocument *doc = document();
    // The wrapper may have no document; the notice is then posted with a null window controller.
    postDocViewBoundsMayBeChanged(doc ? doc->windowController() : nullptr,
                                  NotificationQueue::PostingStyle::ASAP);
    nameStep(QStringLiteral("Set Data Array"));
    didChangeValueForKey(key);
}

// ---- Photo titles ------------------------------------------------------------------------------

namespace {

// Reduces the field to three cases: no field gives nothing, a field whose list was never set gives
// an empty list, and otherwise a copy of the list is returned. The getters and setTitleList()
// share it, so they agree on what "empty" means.
QVariant titles(const CFTTitleField *field)
{
    if (!field) {
        return {};
    }
    return field->dataArray() ? QVariant(*field->dataArray()) : QVariant(QStringList());
}

} // namespace

QVariant CComponent::photosTitleDataArray() const
{
    return titles(isPhotosTitle());
}

QVariant CComponent::iPhotoTitleDataArray() const
{
    return titles(isiPhotoTitle());
}

QVariant CComponent::apertureTitleDataArray() const
{
    return titles(isApertureTitle());
}

// Shared by the three photo title setters. The field and the key must belong together: undo sets
// the old list through the key, so a wrong pair would restore it to another property. A null field
// means that the object is of another kind, and the call does nothing.
void CComponent::setTitleList(CFTTitleField *field, const QString &key, const QVariant &value,
                              const QString &actionName)
{
    const std::optional<QStringList> list = stringList(value);
    if (!field || !list) {
        return;
    }
    // A list that was never set compares as empty, so giving such a field an empty list is no
    // change and leaves no undo step.
    if (titles(field).toStringList() == *list) {
        return;
    }
    willChangeValueForKey(key);
    // Must run before setDataArray(), since titles() reads the field's current list.
    registerUndo(key, titles(field));
    field->setDataArray(*list);
    redraw();
    CCDocument *doc = document();
    postDocViewBoundsMayBeChanged(doc ? doc->windowController() : nullptr,
                                  NotificationQueue::PostingStyle::ASAP);
    nameStep(actionName);
    didChangeValueForKey(key);
}

void CComponent::setPhotosTitleDataArray(const QVariant &value)
{
    setTitleList(isPhotosTitle(), QStringLiteral("photosTitleDataArray"), value,
                 QStringLiteral("Set Photos Titles"));
}

void CComponent::setIPhotoTitleDataArray(const QVariant &value)
{
    setTitleList(isiPhotoTitle(), QStringLiteral("iPhotoTitleDataArray"), value,
                 QStringLiteral("Set iPhoto Titles"));
}

void CComponent::setApertureTitleDataArray(const QVariant &value)
{
    setTitleList(isApertureTitle(), QStringLiteral("apertureTitleDataArray"), value,
                 QStringLiteral("Set Aperture Titles"));
}

// An object is at most one of the three title kinds here, so the first pointer that is not null
// decides the answer. A title field without a list counts as 0 rows, and so does an object of
// another kind.
int CComponent::numberOfRowsInTableView() const
{
    // The casts to the common base give the braced list a single element type, which the loop
    // needs in order to deduce it.
    for (const CFTTitleField *f : {static_cast<const CFTTitleField *>(isPhotosTitle()),
                                   static_cast<const CFTTitleField *>(isiPhotoTitle()),
                                   static_cast<const CFTTitleField *>(isApertureTitle())}) {
        if (f) {
            return f->dataArray() ? int(f->dataArray()->size()) : 0;
        }
    }
    return 0;
}

QVariant CComponent::tableViewObjectValue(int row) const
{
    for (const CFTTitleField *f : {static_cast<const CFTTitleField *>(isPhotosTitle()),
                                   static_cast<const CFTTitleField *>(isiPhotoTitle()),
                                   static_cast<const CFTTitleField *>(isApertureTitle())}) {
        if (f) {
            // The row is checked against the live list, because at() requires a valid index. With
            // three titles, rows 0 to 2 give text, while -1 and 3 give an invalid variant.
            if (!f->dataArray() || row < 0 || row >= f->dataArray()->size()) {
                return {};
            }
            return f->dataArray()->at(row);
        }
    }
    return {};
}

} // namespace lw
