#include "CFTBarCode.h"

#include "Barcode.h"
#include "Barcode_Code128.h"
#include "Barcode_Code39.h"
#include "Barcode_Code39_Ext.h"
#include "Barcode_DataMatrix.h"
#include "Barcode_EAN13.h"
#include "Barcode_EAN8.h"
#include "Barcode_ISBN13.h"
#include "Barcode_Matrix.h"
#include "Barcode_QRCode.h"
#include "Barcode_UPCA.h"
#include "Barcode_UPCE.h"
#include "Barcode_i2of5.h"
#include "CDDArchive.h"
#include "CDDArchiveKeys.h"
#include "CDDDrawer.h"
#include "FTHelpers.h"
#include "GlyphOutlinePainter.h"
#include "TextEncoding.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <QtGlobal>

#include <cmath>
#include <typeinfo>

namespace lw {

namespace {

// The Shift key in the modifier flags of a mouse event.
constexpr int kShiftKeyFlag = 0x20000;
// Action of a pick inside the object's frame.
constexpr actionType kActionInside = 6;
// A stored module width or bar height beyond this (about 35 m) is no symbol anyone designed.
constexpr double kMaxStoredLength = 1.0e5;

bool isUsableLength(double value, bool allowZero)
{
    return std::isfinite(value) && (allowZero ? value >= 0.0 : value > 0.0) &&
           value <= kMaxStoredLength;
}

bool isCornerHandle(int handle)
{
    return handle == 5 || handle == 7 || handle == 13 || handle == 15;
}

} // namespace

CFTBarCode::CFTBarCode(barcodeTypes type, double x, double y) : CFTComponent(x, y, 0.0, 0.0)
{
    setTypeOfBarcode(type);
}

CFTBarCode::~CFTBarCode() = default;

// Type and barcode -----------------------------------------------------------------------------

std::unique_ptr<Barcode> CFTBarCode::makeBarcode(barcodeTypes type)
{
    switch (type) {
    case kCode128:
        return std::make_unique<Barcode_Code128>(this);
    case kCode39:
        return std::make_unique<Barcode_Code39>(this);
    case kCode39Extended:
        return std::make_unique<Barcode_Code39_Ext>(this);
    case kInterleaved2of5:
        return std::make_unique<Barcode_i2of5>(this);
    case kEAN13:
        return std::make_unique<Barcode_EAN13>(this);
    case kEAN8:
        return std::make_unique<Barcode_EAN8>(this);
    case kUPCA:
        return std::make_unique<Barcode_UPCA>(this);
    case kUPCE:
        return std::make_unique<Barcode_UPCE>(this);
    case kISBN13:
        return std::make_unique<Barcode_ISBN13>(this);
    case kDataMatrix: {
        auto matrix = std::make_unique<Barcode_DataMatrix>(this);
        matrix->setMode(0);
        return matrix;
    }
    case kQRCodeKanji:
    case kQRCodeEightBit: {
        auto qr = std::make_unique<Barcode_QRCode>(this);
        qr->setMode(type == kQRCodeKanji ? Barcode_QRCode::kModeKanji
                                         : Barcode_QRCode::kModeEightBit);
        return qr;
    }
    default:
        return nullptr;
    }
}

barcodeTypes CFTBarCode::typeOfBarcode() const
{
    const Barcode *b = m_barcode.get();
    if (!b) {
        throw NotAllowedTypeOfBarcodeException();
    }
    // The exact class counts: ISBN-13 is not taken for its base EAN-13, nor Code 39 extended
    // for Code 39.
    const std::type_info &kind = typeid(*b);
    if (kind == typeid(Barcode_Code128)) {
        return kCode128;
    }
    if (kind == typeid(Barcode_Code39)) {
        return kCode39;
    }
    if (kind == typeid(Barcode_Code39_Ext)) {
        return kCode39Extended;
    }
    if (kind == typeid(Barcode_i2of5)) {
        return kInterleaved2of5;
    }
    if (kind == typeid(Barcode_ISBN13)) {
        return kISBN13;
    }
    if (kind == typeid(Barcode_EAN13)) {
        return kEAN13;
    }
    if (kind == typeid(Barcode_EAN8)) {
        return kEAN8;
    }
    if (kind == typeid(Barcode_UPCA)) {
        return kUPCA;
    }
    if (kind == typeid(Barcode_UPCE)) {
        return kUPCE;
    }
    if (kind == typeid(Barcode_DataMatrix)) {
        if (static_cast<const Barcode_DataMatrix *>(b)->mode() == 0) {
            return kDataMatrix;
        }
    } else if (kind == typeid(Barcode_QRCode)) {
        const int mode = static_cast<const Barcode_QRCode *>(b)->mode();
        if (mode == Barcode_QRCode::kModeKanji) {
            return kQRCodeKanji;
        }
        if (mode == Barcode_QRCode::kModeEightBit) {
            return kQRCodeEightBit;
        }
    }
    throw NotAllowedTypeOfBarcodeException();
}

void CFTBarCode::setTypeOfBarcode(barcodeTypes type)
{
    // The old barcode stays in place while the new one is built: its construction announces
    // changes, and whoever hears them may read the object's size.
    std::unique_ptr<Barcode> made = makeBarcode(type);
    if (!made) {
        throw NotAllowedTypeOfBarcodeException();
    }
    m_barcode = std::move(made);
}

void CFTBarCode::changeTypeOfBarcodeKeepingSettings(barcodeTypes type)
{
    if (type < kFirstType || type > kLastType) {
        throw NotAllowedTypeOfBarcodeException();
    }
    const Barcode &old = *m_barcode;
    quint32 oldEncoding = TextEncoding::MacOSRoman;
    try {
        oldEncoding = dataTextEncoding(typeOfBarcode());
    } catch (const NotAllowedTypeOfBarcodeException &) {
        // A barcode of no known type: its bytes are taken as Mac OS Roman.
    }
    const bool constrain = old.constrainStandard();
    const double nominal = old.moduleWidthNominal();
    const double scale = nominal > 0.0 ? old.moduleWidth() / nominal : 0.0;
    const Barcode::inputTypes input = old.inputType();
    const QString value = TextEncoding::decode(old.dataValue(), oldEncoding);
    QStringList list;
    for (const QByteArray &entry : old.dataArray()) {
        list << TextEncoding::decode(entry, TextEncoding::MacOSRoman);
    }
    const bool checksum = old.haveChecksum();
    const bool humanReadable = old.haveHumanReadableText();
    const qint64 start = old.getStartNumber();
    const qint64 increment = old.getIncrement();
    const FTOpenFileDataOptionsPtr oldOptions = old.ftOpenFileDataOptions();
    const QString file = oldOptions ? oldOptions->file() : QString();
    const unsigned int column = oldOptions ? oldOptions->column() : 0u;

    setTypeOfBarcode(type);

    Barcode *b = getBarcode();
    b->setConstrainStandard(constrain);
    if (scale > 0.0 && std::isfinite(scale)) {
        b->setModuleWidth(b->moduleWidthNominal() * scale);
    }
    b->setInputType(input);
    bool converted = false;
    const QByteArray bytes = TextEncoding::encode(value, dataTextEncoding(type), &converted);
    if (converted) {
        b->setDataValue(bytes);
    }
    b->setDataArray(list);
    b->setHaveChecksum(checksum);
    b->setHaveHumanReadableText(humanReadable);
    b->setStartNumber(start);
    b->setIncrement(increment);
    const FTOpenFileDataOptions defaults;
    b->setFTOpenFileDataOptions(std::make_shared<const FTOpenFileDataOptions>(
        file, defaults.delimiter(), column, defaults.encoding(), defaults.skipFirstRow()));
}

Barcode *CFTBarCode::getBarcode()
{
    m_barcode->saveSize();
    m_barcode->setNeedsUpdate(true);
    return m_barcode.get();
}

quint32 CFTBarCode::dataTextEncoding(barcodeTypes type)
{
    switch (type) {
    case kQRCodeKanji:
        return TextEncoding::ShiftJIS;
    case kQRCodeEightBit:
        return TextEncoding::UTF8;
    default:
        return TextEncoding::MacOSRoman;
    }
}

// Archive ------------------------------------------------------------------------------------

bool CFTBarCode::Serialize(const CDDArchive &archive, ComponentList *list)
{
    if (archive.isStoring()) {
        // A pending update is applied first: its re-anchoring move and re-clamped heights would
        // otherwise be lost, as the frame snapshot is not archived. The size in "Bounds" is the
        // component's own, unused field: the record's module width and bar height, rounded as
        // the archive rounds them, size the object when it is read back.
        m_barcode->update();
        CFTComponent::Serialize(archive, list);
        try {
            archive.SetData(key_BarcodeType, int(typeOfBarcode()));
        } catch (const NotAllowedTypeOfBarcodeException &) {
            qWarning("CFTBarCode: barcode of no known type; \"BarcodeType\" left out");
        }
        m_barcode->serialize(archive);
        archive.SetData(key_HorizontalAlignment, int(m_alignment));
        return true;
    }

    CFTComponent::Serialize(archive, list);
    int type = 0;
    if (archive.GetData(key_BarcodeType, &type)) {
        try {
            setTypeOfBarcode(type);
        } catch (const NotAllowedTypeOfBarcodeException &) {
            // A document from elsewhere or a damaged one: read the rest into the barcode the
            // object already has rather than losing the object.
            qWarning("CFTBarCode: unknown BarcodeType (=%d); keeping the current type", type);
        }
    } else if (archive.contains(key_BarcodeType)) {
        qWarning("CFTBarCode: unreadable BarcodeType; keeping the current type");
    }
    int alignment = m_alignment;
    if (archive.GetData(key_HorizontalAlignment, &alignment)) {
        SetAlignment(textAlignment(alignment));
    }
    m_barcode->serialize(archive);
    repairStoredGeometry();
    return true;
}

void CFTBarCode::repairStoredGeometry()
{
    Barcode &b = *m_barcode;
    if (!isUsableLength(b.storedModuleWidth(), false)) {
        qWarning("CFTBarCode: unusable module width in the record; using the nominal width");
        const QFont recorded = b.font();
        b.setModuleWidth(b.moduleWidthNominal());
        if (b.font() != recorded) {
            // Symbologies whose text follows the module width scaled it from the bad value;
            // the record's font stands, unless it drags the width out of range again.
            b.setFont(recorded);
            if (!isUsableLength(b.storedModuleWidth(), false)) {
                b.setModuleWidth(b.moduleWidthNominal());
            }
        }
    }
    if (!isUsableLength(b.storedImageHeight(), true)) {
        qWarning("CFTBarCode: unusable bar height in the record; using the minimum height");
        const double minimum = b.minImageHeight();
        b.setImageHeight(isUsableLength(minimum, true) ? minimum : 0.0);
    }
    b.setNeedsUpdate(true);
}

int CFTBarCode::getClassID() const
{
    return kClassIDBarCode;
}

// Geometry -----------------------------------------------------------------------------------

double CFTBarCode::GetOriginX() const
{
    if (m_barcode) {
        m_barcode->update(); // a pending re-anchoring moves the object first
    }
    return CFTComponent::GetOriginX();
}

double CFTBarCode::GetOriginY() const
{
    if (m_barcode) {
        m_barcode->update();
    }
    return CFTComponent::GetOriginY();
}

void CFTBarCode::SetSize(double width, double height)
{
    flipForNegativeSize(width, height);
    m_barcode->SetSize(width, height);
}

QVariant CFTBarCode::sizeLinkedState() const
{
    if (!m_barcode) {
        return {};
    }
    return QVariantList{m_barcode->storedModuleWidth(), m_barcode->font()};
}

void CFTBarCode::restoreSizeLinkedState(const QVariant &state)
{
    const QVariantList values = state.toList();
    if (!m_barcode || values.size() != 2) {
        return;
    }
    // Both as stored, past the symbologies that derive one from the other: scaling back by
    // the inverse ratio leaves a size like 8.999999 for 9.
    m_barcode->Barcode::setModuleWidth(values[0].toDouble());
    m_barcode->Barcode::setFont(values[1].value<QFont>());
}

double CFTBarCode::GetSizeX() const
{
    // Null only while the constructor makes the first barcode.
    return m_barcode ? m_barcode->GetSizeX() : 0.0;
}

double CFTBarCode::GetSizeY() const
{
    return m_barcode ? m_barcode->GetSizeY() : 0.0;
}

bool CFTBarCode::canHaveSize(double width, double height) const
{
    // A negative extent would flip and move the object while asking; the size read back is
    // never negative, so the answer is no either way.
    if (!(width >= 0.0) || !(height >= 0.0)) {
        return false;
    }
    // Asking tries the size on the barcode itself and puts the noted size back.
    auto *self = const_cast<CFTBarCode *>(this);
    const double noteWidth = GetSizeX();
    const double noteHeight = GetSizeY();
    self->SetSize(width, height);
    const bool fits = doublesEqual(GetSizeX(), width) && doublesEqual(GetSizeY(), height);
    self->SetSize(noteWidth, noteHeight);
    return fits;
}

double CFTBarCode::GetMinSizeX() const
{
    return m_barcode->minImageWidth();
}

double CFTBarCode::GetMaxSizeX() const
{
    return m_barcode->maxImageWidth();
}

double CFTBarCode::GetMinSizeY() const
{
    return m_barcode->minImageHeight();
}

double CFTBarCode::GetMaxSizeY() const
{
    return m_barcode->maxImageHeight();
}

bool CFTBarCode::canRotate() const
{
    return true;
}

bool CFTBarCode::canFlipX() const
{
    return true;
}

bool CFTBarCode::canFlipY() const
{
    return true;
}

// Drawing ------------------------------------------------------------------------------------

void CFTBarCode::Draw(const CDDDrawer *drawer, bool, bool, bool forOutput)
{
    if (m_cleared || !drawer || !drawer->painter()) {
        return;
    }
    QPainter &painter = *drawer->painter();
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    const double cx = x + w / 2.0;
    const double cy = y + h / 2.0;
    const double angle = GetAngle();
    const bool flipX = IsFlipX();
    const bool flipY = IsFlipY();

    // The barcode's own space (origin at the object's top-left corner) on the page: moved to
    // the origin, turned about the centre, then mirrored about the centre. Mirroring once
    // reverses the turn, so one flip turns by minus the angle.
    QTransform local = QTransform::fromTranslate(x, y);
    if (angle != 0.0) {
        const double turn = (flipX != flipY) ? -angle : angle;
        local *= QTransform::fromTranslate(-cx, -cy) * QTransform().rotateRadians(turn) *
                 QTransform::fromTranslate(cx, cy);
    }
    if (flipX || flipY) {
        local *= QTransform::fromTranslate(-cx, -cy) *
                 QTransform::fromScale(flipX ? -1.0 : 1.0, flipY ? -1.0 : 1.0) *
                 QTransform::fromTranslate(cx, cy);
    }

    painter.save();
    painter.setTransform(local, true);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    if (symbolIsDrawable()) {
        // The human-readable text follows the export's glyph-outline option.
        const GlyphOutlinePainter outlines(&painter, drawer->mbGlyphOutlines);
        m_barcode->draw(*outlines.painter());
    } else if (!forOutput) {
        // On screen a value that cannot be drawn is marked; printing leaves the place empty.
        QPainterPath cross;
        cross.addRect(0.0, 0.0, w, h);
        cross.moveTo(0.0, 0.0);
        cross.lineTo(w, h);
        cross.moveTo(w, 0.0);
        cross.lineTo(0.0, h);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::red, 2.0));
        painter.drawPath(cross);
    }
    painter.restore();
}

bool CFTBarCode::symbolIsDrawable() const
{
    const QByteArray &text = m_barcode->data();
    if (!m_barcode->dataIsReadyForDisplay(text)) {
        return false;
    }
    // A value read from a document is not validated: it may hold characters the symbology
    // cannot encode, or more than a matrix symbol holds. Such a value is marked, not drawn as
    // a symbol that reads as something else.
    if (m_barcode->ascii2code(text).isEmpty()) {
        return false;
    }
    if (const auto *matrix = dynamic_cast<const Barcode_Matrix *>(m_barcode.get())) {
        matrix->update(); // brings the grid up to date
        return !matrix->grid().isEmpty();
    }
    return true;
}

// Hit testing and handles ----------------------------------------------------------------------

CFTComponent *CFTBarCode::PickMe(double x, double y, bool &selected, double tolerance,
                                 actionType &action, int modifierFlags)
{
    const double ox = GetOriginX();
    const double oy = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    const double angle = GetAngle();
    if (angle != 0.0) {
        rotatePoint(&x, &y, -angle, ox + w / 2.0, oy + h / 2.0);
    }
    if (x > ox && x < ox + w && y > oy && y < oy + h) {
        action = kActionInside;
        return this;
    }
    if (selected) {
        return CFTComponent::PickMe(x, y, selected, tolerance, action, modifierFlags);
    }
    return nullptr;
}

int CFTBarCode::PickMyDot(double x, double y, double tolerance) const
{
    const double angle = GetAngle();
    if (angle != 0.0) {
        rotatePoint(&x, &y, -angle, GetOriginX() + GetSizeX() / 2.0,
                    GetOriginY() + GetSizeY() / 2.0);
    }
    return CFTComponent::PickMyDot(x, y, tolerance);
}

void CFTBarCode::MoveDot(int &handle, double dx, double dy, const CFTCoreView *view)
{
    const double angle = GetAngle();
    if (angle != 0.0) {
        rotatePoint(&dx, &dy, -angle, 0.0, 0.0); // the drag in the object's unturned frame
    }
    const double c0x = GetOriginX() + GetSizeX() / 2.0;
    const double c0y = GetOriginY() + GetSizeY() / 2.0;
    CFTComponent::MoveDot(handle, dx, dy, view);
    turnCentreAbout(angle, c0x, c0y);
}

void CFTBarCode::ModifyVectorForConstrain(int handle, double *dx, double *dy,
                                          int modifierFlags) const
{
    if (!dx || !dy) {
        return;
    }
    const double angle = GetAngle();
    if (angle != 0.0) {
        rotatePoint(dx, dy, -angle, 0.0, 0.0);
    }
    if (!(modifierFlags & kShiftKeyFlag) && isCornerHandle(handle)) {
        const double w0 = m_operationWidth;
        const double h0 = m_operationHeight;
        const bool negate = handle == 7 || handle == 13;
        if (w0 > h0) {
            *dy = h0 * *dx / w0;
            if (negate) {
                *dy = -*dy;
            }
        } else if (h0 > 0.0) {
            *dx = w0 * *dy / h0;
            if (negate) {
                *dx = -*dx;
            }
        }
    }
    if (angle != 0.0) {
        rotatePoint(dx, dy, angle, 0.0, 0.0);
    }
}

// Text style -----------------------------------------------------------------------------------

bool CFTBarCode::canChangeTextStyle() const
{
    return true;
}

bool CFTBarCode::canAlignVertically() const
{
    return true;
}

textAlignment CFTBarCode::GetAlignment() const
{
    return m_alignment;
}

void CFTBarCode::SetAlignment(textAlignment alignment)
{
    m_alignment = alignment;
}

std::optional<QFont> CFTBarCode::GetFont(bool *) const
{
    return m_barcode->font();
}

void CFTBarCode::SetFont(const QFont &font)
{
    getBarcode()->setFont(font);
}

void CFTBarCode::SetFontSize(double size)
{
    if (!(size > 0.0) || !std::isfinite(size)) {
        return;
    }
    QFont font = m_barcode->font();
    font.setPointSizeF(size);
    m_barcode->setFont(font); // directly: a font size change does not re-anchor
}

void CFTBarCode::ChangeFontSize(double change)
{
    SetFontSize(m_barcode->font().pointSizeF() + change);
}

int CFTBarCode::GetMenuAllowMask() const
{
    return kBarcodeMenuBit;
}

// Per-label values -----------------------------------------------------------------------------

bool CFTBarCode::haveIterator() const
{
    return m_barcode->inputType() != Barcode::InputValue;
}

void CFTBarCode::Reset()
{
    m_cleared = false;
    getBarcode()->setLabelIndex(0);
    if (!std::isnan(m_savedImageHeight)) {
        // Back to the designed bar height without a re-anchoring pass of its own.
        m_barcode->setNeedsUpdate(false);
        m_barcode->setImageHeight(m_savedImageHeight);
        m_barcode->setNeedsUpdate(true);
        m_savedImageHeight = std::numeric_limits<double>::quiet_NaN();
    }
}

void CFTBarCode::Clear()
{
    m_cleared = true;
}

void CFTBarCode::SetValue(int labelIndex)
{
    m_cleared = false;
    if (std::isnan(m_savedImageHeight)) {
        m_savedImageHeight = m_barcode->imageHeight();
    }
    // Labels count from 1; 0 (and anything below) shows the first label too.
    getBarcode()->setLabelIndex(labelIndex > 0 ? labelIndex - 1 : 0);
}

// BarcodeOwner -------------------------------------------------------------------------------

FTRect CFTBarCode::barcodeOwnerBounds() const
{
    return FTMakeRect(GetOriginX(), GetOriginY(), GetSizeX(), GetSizeY());
}

double CFTBarCode::barcodeOwnerAngle() const
{
    return GetAngle();
}

int CFTBarCode::barcodeOwnerAlignment() const
{
    return GetAlignment();
}

void CFTBarCode::moveBarcodeOwner(double dx, double dy)
{
    Move(dx, dy, nullptr);
}

void CFTBarCode::barcodeWillChange(const QString &key) const
{
    willChangeValueForKey(key);
}

void CFTBarCode::barcodeDidChange(const QString &key) const
{
    didChangeValueForKey(key);
}

} // namespace lw
