// Barcode keys of the object wrapper: symbology, input, value and data list, counter, options
// and scale. Changes that may resize the barcode also put the object's frame back on undo.

#include "CComponent.h"

#include "Barcode.h"
#include "CADocument.h"
#include "CComponentValues.h"
#include "CFTBarCode.h"
#include "FTModelNotifications.h"
#include "KeyValueCompare.h"
#include "KeyValueMarker.h"
#include "Strings.h"
#include "TextEncoding.h"
#include "UndoManager.h"

#include <QPointer>

#include <cmath>

namespace lw {

namespace {

// The id is the same number the matching setter takes back, so a chosen entry can be handed on
// unchanged; lname carries the title shown for it.
QVariantMap entry(int id, const QString &title)
{
    return QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("lname"), title}};
}

// Reading and writing the value both go through this, so text is encoded and decoded with the same
// encoding for a given symbology. typeOfBarcode() may throw for a type that is not allowed; Mac OS
// Roman is then used, which lets barcodeData() still return text for such an object.
quint32 encodingOf(const CFTBarCode &object)
{
    try {
        return CFTBarCode::dataTextEncoding(object.typeOfBarcode());
    } catch (const CFTBarCode::NotAllowedTypeOfBarcodeException &) {
        return TextEncoding::MacOSRoman;
    }
}

QString decodedValue(const QByteArray &bytes, quint32 encoding)
{
    // The value is a zero-terminated string.
    const qsizetype zero = bytes.indexOf('\0');
    // Without a zero byte the whole array is decoded. With the bytes A, B, 0, C the zero is at
    // index 2, so left(2) keeps "AB" and the rest never reaches the decoder. A zero at index 0
    // gives an empty string.
    return TextEncoding::decode(zero < 0 ? bytes : bytes.left(zero), encoding);
}

// What a type change may drop and its undo must give back.
struct BarcodeSnapshot {
    QByteArray value;
    QStringList list;
    bool bearerBar = false;
    unsigned int digits = 0;
};

// Has to run before the type is changed, because it reads the live barcode. The copy holds its own
// data, so it can stay inside an undo step after the barcode has moved on.
BarcodeSnapshot snapshotOf(const Barcode &b)
{
    // The initialisers follow the member order of BarcodeSnapshot; the list starts empty and is
    // filled below. Reordering the struct means reordering this line too.
    BarcodeSnapshot s{b.dataValue(), {}, b.haveBearerBar(), b.getZerosDigits()};
    for (const QByteArray &entry : b.dataArray()) {
        // The entries are stored as bytes, but setDataArray() is given strings, so they are
        // decoded here in the same way as in barcodeDataArray().
        s.list << TextEncoding::decode(entry, TextEncoding::MacOSRoman);
    }
    return s;
}

} // namespace

QVariantList CComponent::barcodeTypes()
{
    // Built on the first call and then shared; callers get a cheap implicitly shared copy. The ids
    // are the type numbers that barcodeType() reports and setBarcodeType() accepts.
    static const QVariantList list{
        entry(CFTBarCode::kCode128, QStringLiteral("Code 128")),
        entry(CFTBarCode::kCode39, QStringLiteral("Code 39")),
        entry(CFTBarCode::kCode39Extended, QStringLiteral("Code 39 Extended")),
        entry(CFTBarCode::kInterleaved2of5, QStringLiteral("Interleaved 2 of 5")),
        entry(CFTBarCode::kISBN13, QStringLiteral("ISBN 13")),
        entry(CFTBarCode::kEAN13, QStringLiteral("EAN 13")),
        entry(CFTBarCode::kEAN8, QStringLiteral("EAN 8")),
        entry(CFTBarCode::kUPCA, QStringLiteral("UPC-A")),
        entry(CFTBarCode::kUPCE, QStringLiteral("UPC-E")),
        entry(CFTBarCode::kDataMatrix, QStringLiteral("Data Matrix ASCII")),
        entry(CFTBarCode::kQRCodeKanji, QStringLiteral("QR Code")),
    };
    return list;
}

QVariantList CComponent::barcodeInputTypes()
{
    // Strings::cc() runs only on the first call, and the titles it returned then are kept for the
    // life of the process.
    static const QVariantList list{
        entry(Barcode::InputValue, Strings::cc(QStringLiteral("Value"))),
        entry(Barcode::InputFile, Strings::cc(QStringLiteral("File"))),
        entry(Barcode::InputCounter, Strings::cc(QStringLiteral("Counter"))),
    };
    return list;
}

// Gate for the barcode keys. The result is null when there is no component, when it is another
// kind of object, or when it has no barcode yet, so callers that test this pointer may dereference
// barcode() without a second check.
CFTBarCode *CComponent::barcodeObject() const
{
    auto *object = dynamic_cast<CFTBarCode *>(m_comp);
    return object && object->barcode() ? object : nullptr;
}

// Common path for settings that may resize the barcode. It refuses a change that does nothing,
// registers the undo of the frame and of the setting, applies the change, then redraws and
// announces it. The return value tells whether apply() ran. The key must be the one whose getter
// reads the setting that apply() writes, since the old value for undo comes from value(key).
bool CComponent::runBarcodePattern(const QString &key, const QVariant &newValue,
                                   const std::function<void()> &apply, const QString &actionName,
                                   bool nameFirst)
{
    CFTBarCode *object = barcodeObject();
    const QVariant current = value(key);
    // An invalid current value means that the setting does not exist for this object, so it cannot
    // be set either. All refusals happen here, before the first notification, so that willChange
    // and didChange stay paired and no empty undo step appears.
    if (!object || !newValue.isValid() || !current.isValid() || keyValuesEqual(current, newValue)) {
        return false;
    }
    // Lives until the function returns, so it also covers the redraw and the closing notification.
    BusyScopeFor busy(*this);
    willChangeValueForKey(key);
    UndoManager *um = undoManager();
    auto *doc = dynamic_cast<CADocument *>(document());
    if (um && doc) {
        // Registered first, so undo puts the frame back after the old setting.
        const double x = object->GetOriginX(), y = object->GetOriginY();
        const double w = object->GetSizeX(), h = object->GetSizeY();
        // The step may outlive this wrapper: the QPointer turns null when the wrapper is
        // destroyed, and ftComponent() is tested as well because the wrapper may no longer have a
        // component to move.
        um->registerUndo(this, [guard = QPointer<CComponent>(this), doc, x, y, w, h] {
            if (guard && guard->ftComponent()) {
                doc->setX(x, y, w, h, false, {guard->ftComponent()}, false);
            }
        });
    }
    // Undo runs the latest registration first, so the old setting returns before the frame. It has
    // to be registered with the value read above, before apply() overwrites it.
    registerUndo(key, current);
    // nameFirst only decides whether the step gets its name before or after apply(); in both cases
    // it is named once.
    if (nameFirst) {
        nameStep(actionName);
    }
    apply();
    redraw();
    postDocViewBoundsMayBeChanged(documentWindowController(),
                                  NotificationQueue::PostingStyle::ASAP);
    if (!nameFirst) {
        nameStep(actionName);
    }
    didChangeValueForKey(key);
    return true;
}

// Returns nothing both for an object without a barcode and for a type that is not allowed.
// setBarcodeType() relies on this: with no valid current type it does not change anything.
QVariant CComponent::barcodeType() const
{
    CFTBarCode *object = barcodeObject();
    if (!object) {
        return {};
    }
    try {
        return int(object->typeOfBarcode());
    } catch (const CFTBarCode::NotAllowedTypeOfBarcodeException &) {
        return {};
    }
}

// Does not use runBarcodePattern(), because undoing a type change takes more than setting the old
// type again: the value, the list, the bearer bar and the digits must come back too. The order of
// steps is otherwise the same, with the frame registered first and the type after it.
void CComponent::setBarcodeType(const QVariant &value)
{
    const QVariant current = barcodeType();
    // A valid current type also proves that barcodeObject() is not null, which is why the object
    // is dereferenced below without another test.
    if (!isNumberValue(value) || !current.isValid() || keyValuesEqual(current, value)) {
        return;
    }
    const int type = intOf(value);
    // Numbers outside the known range are dropped before anything is registered or announced.
    if (type < CFTBarCode::kFirstType || type > CFTBarCode::kLastType) {
        return;
    }
    CFTBarCode *object = barcodeObject();
    // Undo gives back the old barcode as it was, also what the new symbology dropped.
    const BarcodeSnapshot old = snapshotOf(*object->barcode());
    BusyScopeFor busy(*this);
    willChangeValueForKey(QStringLiteral("barcodeType"));
    UndoManager *um = undoManager();
    auto *doc = dynamic_cast<CADocument *>(document());
    if (um && doc) {
        const double x = object->GetOriginX(), y = object->GetOriginY();
        const double w = object->GetSizeX(), h = object->GetSizeY();
        um->registerUndo(this, [guard = QPointer<CComponent>(this), doc, x, y, w, h] {
            if (guard && guard->ftComponent()) {
                doc->setX(x, y, w, h, false, {guard->ftComponent()}, false);
            }
        });
    }
    // Needs only the undo manager, not a CADocument, so the type can be undone even where the
    // frame step above was skipped.
    if (um) {
        um->registerUndo(this,
                         [guard = QPointer<CComponent>(this), oldType = current.toInt(), old] {
                             if (!guard) {
                                 return;
                             }
                             // Goes through the setter, so the change back is announced and
                             // registers undo steps of its own. The old type must be in place
                             // before the values below are written, since changing the type may
                             // drop them.
                             guard->setBarcodeType(oldType);
                             // Looked up again rather than captured, because the component held by
                             // the wrapper may differ from the one present when the step was
                             // registered.
                             if (CFTBarCode *back = guard->barcodeObject()) {
                                 Barcode *b = back->getBarcode();
                                 b->setDataValue(old.value);
                                 b->setDataArray(old.list);
                                 b->setHaveBearerBar(old.bearerBar);
                                 b->setZerosDigits(old.digits);
                                 // The setter has already redrawn, but before the old value, list,
                                 // bar and digits were restored, so a second redraw is needed to
                                 // show them.
                                 guard->redraw();
                             }
                         });
    }
    // The undo steps above must exist by now: after this call the old settings may be gone from
    // the barcode.
    object->changeTypeOfBarcodeKeepingSettings(type);
    redraw();
    postDocViewBoundsMayBeChanged(documentWindowController(),
                                  NotificationQueue::PostingStyle::ASAP);
    nameStep(QStringLiteral("Change Barcode Type"));
    didChangeValueForKey(QStringLiteral("barcodeType"));
}

QVariant CComponent::barcodeInputType() const
{
    CFTBarCode *object = barcodeObject();
    return object ? QVariant(int(object->barcode()->inputType())) : QVariant();
}

void CComponent::setBarcodeInputType(const QVariant &value)
{
    if (!isNumberValue(value)) {
        return;
    }
    const int input = intOf(value);
    // The check relies on the input kinds being consecutive numbers with InputValue lowest and
    // InputCounter highest. A new kind placed outside these two would be refused here.
    if (input < Barcode::InputValue || input > Barcode::InputCounter) {
        return;
    }
    // The lambda captures by reference, which is fine because runBarcodePattern() calls it before
    // returning. It may dereference barcodeObject() directly, as apply() runs only after the null
    // test there.
    runBarcodePattern(
        QStringLiteral("barcodeInputType"), input,
        [&] { barcodeObject()->getBarcode()->setInputType(Barcode::inputTypes(input)); },
        QStringLiteral("Change Barcode Input"));
}

QVariant CComponent::isBarcodeFromFile() const
{
    const QVariant input = barcodeInputType();
    // Three outcomes: nothing for an object without a barcode, otherwise true or false.
    return input.isValid() ? QVariant(input.toInt() == Barcode::InputFile) : QVariant();
}

QVariant CComponent::isBarcodeFromFileSavedInOldVersion() const
{
    CFTBarCode *object = barcodeObject();
    if (!object) {
        return {};
    }
    const Barcode &b = *object->barcode();
    const FTOpenFileDataOptionsPtr &options = b.ftOpenFileDataOptions();
    // Such a barcode is set to file input and has data, yet names no file. For example, three
    // entries with null options give true; the same entries with options naming a file give false,
    // and so does an empty list.
    return b.inputType() == Barcode::InputFile && (!options || options->file().isEmpty()) &&
           !b.dataArray().isEmpty();
}

QVariant CComponent::barcodeData() const
{
    CFTBarCode *object = barcodeObject();
    return object ? QVariant(decodedValue(object->barcode()->dataValue(), encodingOf(*object)))
                  : QVariant();
}

// Tests a value without changing anything, in the order the setter needs: a real value and not a
// marker, text that converts to the symbology's encoding, and bytes that the barcode itself
// accepts. The answer depends on the current type, so the same text may be refused after a type
// change.
bool CComponent::barcodeDataAccepted(const QVariant &value) const
{
    CFTBarCode *object = barcodeObject();
    if (!object || !value.isValid() || isKeyValueMarker(value)) {
        return false;
    }
    bool converted = false;
    const QByteArray bytes =
        TextEncoding::encode(value.toString(), encodingOf(*object), &converted);
    // The conversion result is tested first, so validStringForData() never judges bytes from a
    // failed conversion.
    return converted && object->barcode()->validStringForData(bytes);
}

void CComponent::setBarcodeData(const QVariant &value)
{
    // A value the symbology refuses would leave the barcode as it is: no step at all.
    if (!barcodeDataAccepted(value)) {
        return;
    }
    CFTBarCode *object = barcodeObject();
    // No conversion flag is needed here, as barcodeDataAccepted() has just encoded the same text
    // with success.
    const QByteArray bytes = TextEncoding::encode(value.toString(), encodingOf(*object));
    // The text form is passed on, so a number such as 123 is compared with the current value as
    // "123", and the current value is the decoded text up to its first zero byte.
    runBarcodePattern(
        QStringLiteral("barcodeData"), value.toString(),
        [&] { barcodeObject()->getBarcode()->setDataValue(bytes); },
        QStringLiteral("Set Barcode Value"));
}

QVariant CComponent::barcodeDataArray() const
{
    CFTBarCode *object = barcodeObject();
    if (!object) {
        return {};
    }
    QStringList list;
    for (const QByteArray &entry : object->barcode()->dataArray()) {
        // List entries are decoded as Mac OS Roman whatever the symbology is, unlike the single
        // value, which uses encodingOf().
        list << TextEncoding::decode(entry, TextEncoding::MacOSRoman);
    }
    return list;
}

void CComponent::setBarcodeDataArray(const QVariant &value)
{
    // Qt also converts a single string to a list, so one plain string is taken as a list with one
    // entry. An invalid variant does not convert and is dropped.
    if (!value.canConvert<QStringList>()) {
        return;
    }
    const QStringList list = value.toStringList();
    runBarcodePattern(
        QStringLiteral("barcodeDataArray"), list,
        [&] { barcodeObject()->getBarcode()->setDataArray(list); },
        QStringLiteral("Input Barcodes from File"));
}

QVariant CComponent::barcodeDataArrayQty() const
{
    const QVariant list = barcodeDataArray();
    // An empty list gives 0, while an object without a barcode gives nothing, so the two cases can
    // be told apart.
    return list.isValid() ? QVariant(uint(list.toStringList().size())) : QVariant();
}

QVariant CComponent::barcodeDataArrayFileName() const
{
    CFTBarCode *object = barcodeObject();
    if (!object) {
        return {};
    }
    const FTOpenFileDataOptionsPtr &options = object->barcode()->ftOpenFileDataOptions();
    // A barcode without options gives nothing, the same answer as an object without a barcode; an
    // empty string means that options exist but name no file.
    return options ? QVariant(options->file()) : QVariant();
}

QVariant CComponent::barcodeDataArrayFileColumn() const
{
    CFTBarCode *object = barcodeObject();
    if (!object) {
        return {};
    }
    const FTOpenFileDataOptionsPtr &options = object->barcode()->ftOpenFileDataOptions();
    return options ? QVariant(uint(options->column())) : QVariant();
}

QVariant CComponent::barcodeDataArrayOptions() const
{
    CFTBarCode *object = barcodeObject();
    // The variant is valid for every barcode, but the pointer inside may be null. Callers have to
    // test the pointer as well as the variant.
    return object ? QVariant::fromValue(object->barcode()->ftOpenFileDataOptions()) : QVariant();
}

void CComponent::setBarcodeDataArrayOptions(const QVariant &value)
{
    CFTBarCode *object = barcodeObject();
    if (!object || !value.canConvert<FTOpenFileDataOptionsPtr>()) {
        return;
    }
    const FTOpenFileDataOptionsPtr options = value.value<FTOpenFileDataOptionsPtr>();
    const FTOpenFileDataOptionsPtr old = object->barcode()->ftOpenFileDataOptions();
    if (!options || options == old) {
        return;
    }
    const QString key = QStringLiteral("barcodeDataArrayOptions");
    // Written out here instead of using runBarcodePattern(): the options change no frame by
    // themselves, so no frame undo and no bounds notice are posted.
    willChangeValueForKey(key);
    registerUndo(key, QVariant::fromValue(old));
    object->getBarcode()->setFTOpenFileDataOptions(options);
    redraw();
    didChangeValueForKey(key);
}

namespace {

// Turns a missing barcode into an invalid variant, so the getters below need no null test of their
// own. The getter must return a type that QVariant can be built from.
template <typename Get> QVariant barcodeRead(CFTBarCode *object, Get get)
{
    return object ? QVariant(get(*object->barcode())) : QVariant();
}

} // namespace

// One path for the on/off options: the member pointer names the Barcode setter to call, and the
// key must belong to the matching getter because the old value is read through it.
void CComponent::setBarcodeFlag(const QVariant &value, const QString &key,
                                void (Barcode::*set)(bool), const QString &actionName,
                                bool nameFirst)
{
    if (value.isValid()) {
        // Converted once, so the comparison, the undo and the setter all see the same bool. A
        // number counts as on unless it is 0.
        const bool on = value.toBool();
        runBarcodePattern(
            key, on, [&] { (barcodeObject()->getBarcode()->*set)(on); }, actionName, nameFirst);
    }
}

QVariant CComponent::barcodeHaveChecksum() const
{
    return barcodeRead(barcodeObject(), [](const Barcode &b) { return b.haveChecksum(); });
}

void CComponent::setBarcodeHaveChecksum(const QVariant &value)
{
    setBarcodeFlag(value, QStringLiteral("barcodeHaveChecksum"), &Barcode::setHaveChecksum,
                   QStringLiteral("Toggle Checksum"), true);
}

QVariant CComponent::barcodeCanChangeHaveChecksum() const
{
    return barcodeRead(barcodeObject(), [](const Barcode &b) { return b.canChangeHaveChecksum(); });
}

QVariant CComponent::barcodeHaveBearerBar() const
{
    return barcodeRead(barcodeObject(), [](const Barcode &b) { return b.haveBearerBar(); });
}

void CComponent::setBarcodeHaveBearerBar(const QVariant &value)
{
    setBarcodeFlag(value, QStringLiteral("barcodeHaveBearerBar"), &Barcode::setHaveBearerBar,
                   QStringLiteral("Toggle Bearer Bar"), true);
}

QVariant CComponent::barcodeCanChangeHaveBearerBar() const
{
    return barcodeRead(barcodeObject(),
                       [](const Barcode &b) { return b.canChangeHaveBearerBar(); });
}

QVariant CComponent::barcodeHaveHumanReadableText() const
{
    return barcodeRead(barcodeObject(), [](const Barcode &b) { return b.haveHumanReadableText(); });
}

void CComponent::setBarcodeHaveHumanReadableText(const QVariant &value)
{
    setBarcodeFlag(value, QStringLiteral("barcodeHaveHumanReadableText"),
                   &Barcode::setHaveHumanReadableText, QStringLiteral("Toggle Human-Readable Text"),
                   true);
}

QVariant CComponent::barcodeCanChangeHaveHumanReadableText() const
{
    return barcodeRead(barcodeObject(),
                       [](const Barcode &b) { return b.canChangeHaveHumanReadableText(); });
}

QVariant CComponent::barcodeConstrainStandard() const
{
    CFTBarCode *object = barcodeObject();
    // Gives nothing when the symbology does not let this option change. As runBarcodePattern()
    // stops on an invalid current value, the setter then has no effect and leaves no undo step.
    return object && object->barcode()->canChangeConstrainStandard()
               ? QVariant(object->barcode()->constrainStandard())
               : QVariant();
}

void CComponent::setBarcodeConstrainStandard(const QVariant &value)
{
    setBarcodeFlag(value, QStringLiteral("barcodeConstrainStandard"),
                   &Barcode::setConstrainStandard, QStringLiteral("Toggle Constrain to Standard"),
                   false);
}

QVariant CComponent::barcodeCounterStart() const
{
    return barcodeRead(barcodeObject(), [](const Barcode &b) { return b.getStartNumber(); });
}

void CComponent::setBarcodeCounterStart(const QVariant &value)
{
    if (isNumberValue(value)) {
        const qint64 start = value.toLongLong();
        // The counter settings use runPattern(), so the frame undo registered by
        // runBarcodePattern() is not part of these steps.
        runPattern(
            QStringLiteral("barcodeCounterStart"), start, {},
            [&] { barcodeObject()->getBarcode()->setStartNumber(start); },
            QStringLiteral("Set Barcode Start Number"));
    }
}

QVariant CComponent::barcodeCounterIncrement() const
{
    return barcodeRead(barcodeObject(), [](const Barcode &b) { return b.getIncrement(); });
}

void CComponent::setBarcodeCounterIncrement(const QVariant &value)
{
    if (isNumberValue(value)) {
        const qint64 increment = value.toLongLong();
        runPattern(
            QStringLiteral("barcodeCounterIncrement"), increment, {},
            [&] { barcodeObject()->getBarcode()->setIncrement(increment); },
            QStringLiteral("Set Barcode Increment"));
    }
}

QVariant CComponent::barcodeCounterQtyDigits() const
{
    return barcodeRead(barcodeObject(), [](const Barcode &b) { return uint(b.getZerosDigits()); });
}

void CComponent::setBarcodeCounterQtyDigits(const QVariant &value)
{
    // At least one digit; a negative number would wrap to billions of digits.
    if (isNumberValue(value) && intOf(value) >= 1) {
        // The cast keeps the number as it is, since the test above leaves only values from 1 up.
        const unsigned int digits = unsigned(intOf(value));
        runPattern(
            QStringLiteral("barcodeCounterQtyDigits"), uint(digits), {},
            [&] { barcodeObject()->getBarcode()->setZerosDigits(digits); },
            QStringLiteral("Set Number of Digits"));
    }
}

QVariant CComponent::barcodeCanChangeQtyDigits() const
{
    return barcodeRead(barcodeObject(), [](const Barcode &b) { return b.canChangeZerosDigits(); });
}

QVariant CComponent::barcodeScale() const
{
    CFTBarCode *object = barcodeObject();
    if (!object) {
        return {};
    }
    const double nominal = object->barcode()->moduleWidthNominal();
    // The scale is the module width relative to the symbology's nominal width: a width of 15 with
    // a nominal width of 10 gives 1.5. A nominal width of zero would make the division
    // meaningless, so there is no scale then, and the setter refuses a change for the same reason.
    return nominal > 0.0 ? QVariant(object->barcode()->moduleWidth() / nominal) : QVariant();
}

void CComponent::setBarcodeScale(const QVariant &value)
{
    // Written as a negated "greater than" so that NaN is refused together with zero and negative
    // numbers, because each comparison with NaN is false. Infinity passes that test and is caught
    // by isfinite().
    if (!isNumberValue(value) || !(value.toDouble() > 0.0) || !std::isfinite(value.toDouble())) {
        return;
    }
    const double scale = value.toDouble();
    runBarcodePattern(
        QStringLiteral("barcodeScale"), scale,
        [&] {
            Barcode *b = barcodeObject()->getBarcode();
            // The reverse of barcodeScale(): with a nominal width of 10, a scale of 1.5 sets 15.
            // It starts from the nominal width and not the current one, so setting scales in turn
            // does not multiply them.
            b->setModuleWidth(b->moduleWidthNominal() * scale);
        },
        QStringLiteral("Set Barcode Scale"));
}

// Checks a candidate list without storing it. An invalid result means either that there is nothing
// to report or that the check does not apply, because the object is no barcode or does not take
// its input from a file.
QVariant CComponent::validateBarcodeDataArray(const QStringList &values) const
{
    CFTBarCode *object = barcodeObject();
    if (!object || object->barcode()->inputType() != Barcode::InputFile) {
        return {};
    }
    const QList<BarcodeDataProblem> problems = object->barcode()->validateDataArray(values);
    if (problems.isEmpty()) {
        return {};
    }
    QVariantList list;
    for (const BarcodeDataProblem &p : problems) {
        // Each problem becomes a plain map, so the caller can read it through string keys without
        // knowing BarcodeDataProblem.
        list.append(
            QVariantMap{{QStringLiteral("strN"), p.strN}, {QStringLiteral("error"), p.error}});
    }
    return list;
}

} // namespace lw
