/*
 * Holds what barcodes have in common: sizes counted in modules, data from a typed value, a list or
 * a counter, an optional line of readable text, and the stored record. Changes of module width,
 * height and font are announced to the owner before and after they happen. Many getters call
 * update() first, which passes pending sizes through their setters again and shifts the owner so
 * that its aligned edge stays put; for that, saveSize() has to run before the change.
 * encodedData() takes the bytes of data(), turns them into code values and appends the checksum.
 */
#include "Barcode.h"

#include "BarcodeOwner.h"
#include "BarcodeText.h"
#include "CDDArchive.h"
#include "CDDArchiveKeys.h"
#include "FTHelpers.h"
#include "Strings.h"
#include "TextEncoding.h"

#include <QDebug>

#include <cmath>
#include <cstdint>
#include <limits>

namespace lw {

namespace {

// Marks a saved rectangle as absent. NaN is not equal even to itself, so it has to be tested with
// std::isnan, as anyUnset() does, and not with ==.
const double kUnset = std::numeric_limits<double>::quiet_NaN();

const QString kBarcodeScale = QStringLiteral("barcodeScale");
const QString kSizeY = QStringLiteral("sizeY");
const QString kTextFont = QStringLiteral("textFont");

// A counter text longer than this is refused (empty text) instead of allocating without bound
// for a digit count read from a document.
constexpr unsigned int kMaxCounterDigits = 4096;

// data() returns a reference, so its empty answer needs an object that outlives the call.
const QByteArray &sharedEmpty()
{
    static const QByteArray empty;
    return empty;
}

bool anyUnset(const FTRect &r)
{
    return std::isnan(r.origin.x) || std::isnan(r.origin.y) || std::isnan(r.size.width) ||
           std::isnan(r.size.height);
}

// value + 10^n for a negative value, as decimal text, for digit counts whose power of ten does
// not fit 64 bits (n >= 19): then |value| < 10^19 and the result is n digits long.
QByteArray addPowerOfTenText(qint64 value, unsigned int n)
{
    // Negating the smallest qint64 directly would overflow, so 1 is added before the negation and
    // again afterwards in unsigned arithmetic. For -5 this gives 4 + 1 = 5.
    const std::uint64_t magnitude = std::uint64_t(-(value + 1)) + 1u;
    const std::uint64_t rest = 10000000000000000000ull - magnitude;
    QByteArray low = QByteArray::number(quint64(rest));
    // The difference may have fewer than 19 digits, and its leading zeros must not be lost. The
    // nines in front complete the number: -5 with n = 20 gives 9999999999999999995 here and
    // 99999999999999999995 as the result.
    low = QByteArray(19 - low.size(), '0') + low;
    return QByteArray(n - 19, '9') + low;
}

// Bytes of any encoding survive the record: every byte is one Mac OS Roman character.
QString recordText(const QByteArray &bytes)
{
    QString text = TextEncoding::decode(bytes, TextEncoding::MacOSRoman);
    if (text.isNull()) {
        text = QStringLiteral(""); // an empty value is still written
    }
    // A zero byte is valid barcode data but not kept as such in the record's text;
    // bytesFromRecord() swaps it back, so both must use the same replacement.
    changeZeroToOther(text, true);
    return text;
}

QByteArray bytesFromRecord(QString text)
{
    changeZeroToOther(text, false);
    bool ok = true;
    const QByteArray bytes = TextEncoding::encode(text, TextEncoding::MacOSRoman, &ok);
    // Text with a character outside Mac OS Roman gives empty data as a whole, not a shortened
    // value.
    return ok ? bytes : QByteArray();
}

} // namespace

Barcode::Barcode(BarcodeOwner *owner) : m_owner(owner)
{
    m_font = QFont(QStringLiteral("Lucida Grande"));
    m_font.setPointSizeF(9.0);
    m_savedBounds = FTMakeRect(kUnset, kUnset, kUnset, kUnset);
    setFTOpenFileDataOptions(std::make_shared<const FTOpenFileDataOptions>());
}

Barcode::~Barcode() = default;

// --- size of the whole object ----------------------------------------------------------------

double Barcode::GetSizeX() const
{
    return imageWidth();
}

double Barcode::GetSizeY() const
{
    double height = imageHeight();
    if (haveHumanReadableText()) {
        height += BarcodeText::lineHeight(font());
    }
    return height;
}

void Barcode::SetSize(double width, double height)
{
    // The width goes first, because a module width setter that scales the font, as
    // setModuleWidthScalingFont() does, also changes the line height subtracted below. With a
    // height of 50 and a text line of 12, the bars get 38.
    setImageWidth(width);
    double band = 0.0;
    if (haveHumanReadableText()) {
        band = BarcodeText::lineHeight(font());
    }
    setImageHeight(height - band);
}

bool Barcode::canChangeHaveHumanReadableText() const
{
    return true;
}

bool Barcode::haveHumanReadableText() const
{
    return m_haveHumanReadableText;
}

void Barcode::setHaveHumanReadableText(bool on)
{
    m_haveHumanReadableText = on;
}

void Barcode::update() const
{
    if (!m_needsUpdate) {
        return;
    }
    // Cleared before anything else, since moduleWidth() and imageHeight() below call update()
    // themselves and would otherwise recurse without end.
    m_needsUpdate = false;
    // Both values pass their setters again: a constrained barcode is clamped to limits that may
    // have changed with the data.
    setModuleWidth(moduleWidth());
    setImageHeight(imageHeight());

    if (!m_owner || anyUnset(m_savedBounds)) {
        return;
    }
    const FTRect saved = m_savedBounds;
    const int alignment = m_owner->barcodeOwnerAlignment();

    FTRect now = m_owner->barcodeOwnerBounds();
    // Shift that puts the aligned edge back after a change of size. If the width went from 100 to
    // 80, a right-aligned object moves by 20, a centred one by 10 and a left-aligned one not at
    // all. When several bits are set, centre wins over right, and likewise middle over bottom.
    double dx = saved.size.width - now.size.width;
    if (alignment & BarcodeOwner::AlignCentre) {
        dx *= 0.5;
    } else if (!(alignment & BarcodeOwner::AlignRight)) {
        dx = 0.0;
    }
    double dy = saved.size.height - now.size.height;
    if (alignment & BarcodeOwner::AlignMiddle) {
        dy *= 0.5;
    } else if (!(alignment & BarcodeOwner::AlignBottom)) {
        dy = 0.0;
    }
    m_owner->moveBarcodeOwner(dx, dy);

    const double angle = m_owner->barcodeOwnerAngle();
    if (angle != 0.0) {
        now = m_owner->barcodeOwnerBounds();
        // The object is rotated about its own centre, so a change of size also displaces its
        // visible corners. p1 and p0 are the rotated top left corners now and as saved. p1 is
        // taken before the next move on purpose: that move along the turned width axis then
        // remains on top of p0 - p1.
        double p1x = now.origin.x;
        double p1y = now.origin.y;
        rotatePoint(&p1x, &p1y, angle, now.origin.x + now.size.width * 0.5,
                    now.origin.y + now.size.height * 0.5);
        double p0x = saved.origin.x;
        double p0y = saved.origin.y;
        rotatePoint(&p0x, &p0y, angle, saved.origin.x + saved.size.width * 0.5,
                    saved.origin.y + saved.size.height * 0.5);
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        if (alignment & (BarcodeOwner::AlignCentre | BarcodeOwner::AlignRight)) {
            const double d = m_owner->barcodeOwnerBounds().origin.x - saved.origin.x;
            m_owner->moveBarcodeOwner(d * c, d * s);
        }
        now = m_owner->barcodeOwnerBounds();
        if (!(now.size.width == saved.size.width && now.size.height == saved.size.height)) {
            // The growth in height is undone along the turned height axis, fully for bottom and by
            // half for middle alignment. At a quarter turn (sine 1, cosine 0) a growth of 10 with
            // bottom alignment moves the object by 10 in x and by nothing in y, apart from the
            // corner difference.
            const double e = now.size.height - saved.size.height;
            if (alignment & BarcodeOwner::AlignBottom) {
                m_owner->moveBarcodeOwner(e * s + (p0x - p1x), -e * c + (p0y - p1y));
            } else if (alignment & BarcodeOwner::AlignMiddle) {
                m_owner->moveBarcodeOwner(0.5 * e * s + (p0x - p1x), -0.5 * e * c + (p0y - p1y));
            } else {
                m_owner->moveBarcodeOwner(p0x - p1x, p0y - p1y);
            }
        }
    }
    // The saved bounds serve for one correction; without this reset a later update() would move
    // the owner again towards an outdated place.
    m_savedBounds = FTMakeRect(kUnset, kUnset, kUnset, kUnset);
}

QFont Barcode::font() const
{
    update();
    return m_font;
}

void Barcode::setFont(const QFont &font) const
{
    if (font == m_font) {
        return;
    }
    if (m_owner) {
        // The font sets the height of the text line, so the total height is announced as changing
        // too. The notices are nested: the one opened first is closed last.
        m_owner->barcodeWillChange(kSizeY);
        m_owner->barcodeWillChange(kTextFont);
    }
    m_font = font;
    if (m_owner) {
        m_owner->barcodeDidChange(kTextFont);
        m_owner->barcodeDidChange(kSizeY);
    }
}

bool Barcode::canChangeConstrainStandard() const
{
    return true;
}

// --- module width ----------------------------------------------------------------------------

double Barcode::minModuleWidth() const
{
    return 0.0;
}

double Barcode::maxModuleWidth() const
{
    return std::numeric_limits<double>::infinity();
}

double Barcode::moduleWidthNominal() const
{
    return 0.0;
}

double Barcode::moduleWidth() const
{
    update();
    return m_moduleWidth;
}

void Barcode::setModuleWidth(double width) const
{
    if (!std::isfinite(width)) {
        return; // a division by a zero-module symbol or a bad record: keep the last good width
    }
    if (m_constrainStandard) {
        // The minimum is applied last, so it wins if the two limits ever cross. A width of 5 with
        // limits 1 and 3 becomes 3.
        width = std::max(std::min(width, maxModuleWidth()), minModuleWidth());
    }
    // Compared after clamping, so a request that ends at the current width sends the owner no
    // notices.
    if (width == m_moduleWidth) {
        return;
    }
    if (m_owner) {
        m_owner->barcodeWillChange(kBarcodeScale);
    }
    m_moduleWidth = width;
    if (m_owner) {
        m_owner->barcodeDidChange(kBarcodeScale);
    }
}

// --- image size ------------------------------------------------------------------------------

double Barcode::minImageWidth() const
{
    return minModuleWidth() * qtyModuleWidthForImageWidth();
}

double Barcode::maxImageWidth() const
{
    return maxModuleWidth() * qtyModuleWidthForImageWidth();
}

double Barcode::imageWidth() const
{
    return moduleWidth() * qtyModuleWidthForImageWidth();
}

void Barcode::setImageWidth(double width)
{
    // A width of 100 for a symbol of 50 modules gives a module width of 2. The result may be
    // clamped, so imageWidth() need not return what was asked for.
    setModuleWidth(width / qtyModuleWidthForImageWidth());
}

double Barcode::minImageHeight() const
{
    return 0.0;
}

double Barcode::maxImageHeight() const
{
    return std::numeric_limits<double>::infinity();
}

double Barcode::imageHeight() const
{
    update();
    return m_imageHeight;
}

void Barcode::setImageHeight(double height) const
{
    if (!std::isfinite(height)) {
        return;
    }
    if (m_constrainStandard) {
        height = std::max(std::min(height, maxImageHeight()), minImageHeight());
    }
    if (height == m_imageHeight) {
        return;
    }
    if (m_owner) {
        m_owner->barcodeWillChange(kSizeY);
    }
    m_imageHeight = height;
    if (m_owner) {
        m_owner->barcodeDidChange(kSizeY);
    }
}

double Barcode::textHeight() const
{
    return BarcodeText::pointSize(font());
}

// --- data ------------------------------------------------------------------------------------

const QByteArray &Barcode::dataValue() const
{
    return m_dataValue;
}

void Barcode::setDataValue(const QByteArray &text)
{
    // A text with unsupported characters is dropped without notice and the previous value stays.
    if (validStringForData(text)) {
        m_dataValue = text;
    }
}

const QList<QByteArray> &Barcode::dataArray() const
{
    return m_dataArray;
}

void Barcode::setDataArray(const QStringList &values)
{
    m_dataArray.clear();
    for (const QString &value : values) {
        QString error;
        const QByteArray bytes = validateAndConstructValueForDataArray(value, &error);
        // Rejected values are left out, so later ones move up: if the second of three is refused,
        // the third is found at index 1. validateDataArray() reports the positions in the original
        // list.
        if (error.isNull()) {
            m_dataArray.append(bytes);
        }
    }
}

qint64 Barcode::getStartNumber() const
{
    update();
    return m_startNumber;
}

void Barcode::setStartNumber(qint64 start)
{
    m_startNumber = start;
}

qint64 Barcode::getIncrement() const
{
    update();
    return m_increment;
}

void Barcode::setIncrement(qint64 increment)
{
    m_increment = increment;
}

bool Barcode::canChangeZerosDigits() const
{
    return true;
}

unsigned int Barcode::getZerosDigits() const
{
    update();
    return m_zerosDigits;
}

void Barcode::setZerosDigits(unsigned int digits)
{
    m_zerosDigits = digits;
}

const QByteArray &Barcode::data() const
{
    switch (m_inputType) {
    case InputFile:
        if (m_dataArray.isEmpty()) {
            return sharedEmpty();
        }
        update();
        // Labels beyond the end start over: index 7 with 3 entries reads entry 1. The unsigned
        // arithmetic keeps the position from becoming negative.
        return m_dataArray.at(qsizetype(unsigned(m_labelIndex) % unsigned(m_dataArray.size())));
    case InputCounter:
        // Kept in a member so that a reference can be returned; the next call in counter mode
        // overwrites it.
        m_counterText = counterText();
        return m_counterText;
    case InputValue:
        return m_dataValue;
    }
    return sharedEmpty();
}

QByteArray Barcode::counterText() const
{
    const qint64 start = getStartNumber();
    const qint64 increment = getIncrement();
    // start + index * increment must not wrap: a counter that runs past 64 bits shows nothing
    // rather than a wrong number.
    qint64 step = 0;
    qint64 value = 0;
    // Start 5 with increment 2 gives 11 for label index 3, which is printed as 0011 with four
    // digits.
    if (__builtin_mul_overflow(qint64(m_labelIndex), increment, &step) ||
        __builtin_add_overflow(start, step, &value)) {
        return {};
    }
    const unsigned int n = getZerosDigits();
    if (n > kMaxCounterDigits) {
        return {};
    }
    // A barcode whose digit count cannot be changed must get exactly that many digits, so its
    // counter wraps like an odometer: with four digits, -1 becomes 9999 and 10000 becomes 0000.
    const bool fixedDigits = !canChangeZerosDigits();
    QByteArray text;
    if (fixedDigits && value < 0 && n >= 19) {
        text = addPowerOfTenText(value, n);
    } else {
        if (fixedDigits && value < 0) {
            value += qint64(std::pow(10.0, double(n)));
        }
        // The digit count is a minimum width that includes a minus sign, so with a changeable
        // count of 4 the value -1 is printed as -001.
        text = QString::asprintf("%0*lld", int(n), static_cast<long long>(value)).toLatin1();
    }
    if (fixedDigits && text.size() > qsizetype(n)) {
        text = text.right(qsizetype(n));
    }
    if (!validStringForData(text)) {
        return {};
    }
    return text;
}

QByteArray Barcode::encodedData() const
{
    // The checksum is computed from the code values and not from the text, so ascii2code() has to
    // come first.
    QByteArray code = ascii2code(data());
    if (haveChecksum()) {
        code.append(checksum(code));
    }
    return code;
}

bool Barcode::haveChecksum() const
{
    return m_haveChecksum;
}

void Barcode::setHaveChecksum(bool on)
{
    if (canChangeHaveChecksum()) {
        m_haveChecksum = on;
    }
}

bool Barcode::canChangeHaveBearerBar() const
{
    return false;
}

bool Barcode::haveBearerBar() const
{
    return m_haveBearerBar;
}

void Barcode::setHaveBearerBar(bool on)
{
    if (canChangeHaveBearerBar()) {
        m_haveBearerBar = on;
    }
}

char Barcode::checksum(const QByteArray &) const
{
    return 0;
}

// --- non-virtual -----------------------------------------------------------------------------

void Barcode::saveSize() const
{
    // To be called while the owner still has its old size: the next pending update() compares its
    // new bounds with these.
    if (m_owner) {
        m_savedBounds = m_owner->barcodeOwnerBounds();
    }
}

void Barcode::setConstrainStandard(bool on)
{
    // The flag is set before the height so that the setter already applies the limits. Switching
    // the constraint on resets the height to the minimum; switching it off leaves the sizes as
    // they are.
    m_constrainStandard = on;
    if (on) {
        setImageHeight(minImageHeight());
    }
}

void Barcode::setFTOpenFileDataOptions(const FTOpenFileDataOptionsPtr &options)
{
    if (options != m_fileOptions) {
        m_fileOptions = options;
    }
}

QByteArray Barcode::stripTypedCheckCharacter(const QByteArray &text) const
{
    if (haveChecksum() && !text.isEmpty()) {
        return text.left(text.size() - 1);
    }
    return text;
}

QByteArray Barcode::validateAndConstructValueForDataArray(const QString &value,
                                                          QString *error) const
{
    bool ok = true;
    QByteArray bytes = TextEncoding::encode(value, TextEncoding::MacOSRoman, &ok);
    if (!ok) {
        bytes.clear();
    }
    bool rejected = false;
    if (!validStringForData(bytes)) {
        // A text that fails may end in a check character typed by the user. With the checksum on,
        // that last character is removed and the rest is tested once more: where just digits are
        // valid, 1234X is taken as 1234.
        bytes = stripTypedCheckCharacter(bytes);
        if (!validStringForData(bytes)) {
            rejected = true;
            if (error) {
                *error = Strings::cc(QStringLiteral("Unsupported character(s)"));
            }
        }
    }
    // The length is judged only for accepted characters, so this message does not replace the
    // first one. The bytes are returned even when there is a problem, so callers have to look at
    // the error.
    if (!rejected && !dataIsReadyForDisplay(bytes) && error) {
        *error = Strings::cc(QStringLiteral("Insufficient or excessive number of characters"));
    }
    return bytes;
}

QList<BarcodeDataProblem> Barcode::validateDataArray(const QStringList &values) const
{
    QList<BarcodeDataProblem> problems;
    for (qsizetype i = 0; i < values.size(); ++i) {
        QString error;
        validateAndConstructValueForDataArray(values.at(i), &error);
        if (!error.isNull()) {
            // Positions count from 1, so a problem in the first value is reported as 1.
            problems.append({int(i + 1), error});
        }
    }
    return problems;
}

void Barcode::serialize(const CDDArchive &archive)
{
    if (archive.isStoring()) {
        // The members are written directly, not through the getters, so that storing does not set
        // off a pending update() and move the owner.
        archive.SetData(key_BarcodeModuleWidth, m_moduleWidth);
        archive.SetData(key_BarcodeHeight, m_imageHeight);
        if (m_fileOptions) {
            archive.SetData(key_BarCodeOpenFileDataOptionsFileName, m_fileOptions->file());
            archive.SetData(key_BarCodeOpenFileDataOptionsDelimiter, m_fileOptions->delimiter());
            archive.SetData(key_BarCodeOpenFileDataOptionsNumberField, m_fileOptions->column());
            archive.SetData(key_BarCodeOpenFileDataOptionsEncoding,
                            static_cast<unsigned int>(m_fileOptions->encoding()));
            archive.SetData(key_BarCodeOpenFileDataOptionsSkipFirstRow,
                            m_fileOptions->skipFirstRow());
        }
        QList<PropertyList> entries;
        entries.reserve(m_dataArray.size());
        for (const QByteArray &entry : m_dataArray) {
            entries.append(PropertyList::string(recordText(entry)));
        }
        archive.SetData(key_BarcodeDataArray, entries);
        archive.SetData(key_BarcodeDataValue, recordText(m_dataValue));
        archive.SetData(key_BarcodeHaveCheckSum, m_haveChecksum);
        archive.SetData(key_BarcodeHaveBearerBar, m_haveBearerBar);
        archive.SetData(key_BarcodeHaveHumanReadableText, m_haveHumanReadableText);
        archive.SetData(key_BarcodeFont, m_font);
        archive.SetData(key_BarcodeInputType, int(m_inputType));
        archive.SetData(key_BarcodeConstrainStandard, m_constrainStandard);
        archive.SetData(key_StartNumber, static_cast<long long>(m_startNumber));
        archive.SetData(key_Increment, static_cast<long long>(m_increment));
        archive.SetData(key_DigitsCount, m_zerosDigits);
        return;
    }

    // Loading writes the members directly, without clamping or notices to the owner. Values
    // missing from the record mostly keep what the object had, while a missing readable-text flag
    // means on.
    archive.GetData(key_BarcodeHeight, &m_imageHeight);
    int inputType = m_inputType;
    if (archive.GetData(key_BarcodeInputType, &inputType)) {
        m_inputType = inputTypes(inputType); // other values make data() answer an empty text
    }
    archive.GetData(key_BarcodeConstrainStandard, &m_constrainStandard);
    archive.GetData(key_BarcodeHaveCheckSum, &m_haveChecksum);
    archive.GetData(key_BarcodeHaveBearerBar, &m_haveBearerBar);
    if (!archive.GetData(key_BarcodeHaveHumanReadableText, &m_haveHumanReadableText)) {
        m_haveHumanReadableText = true;
    }
    archive.GetData(key_BarcodeModuleWidth, &m_moduleWidth);
    QList<PropertyList> entries;
    if (archive.GetData(key_BarcodeDataArray, &entries)) {
        for (const PropertyList &entry : entries) {
            // An entry that is not a string is kept as an empty one, so that the entries after it
            // stay matched to their labels.
            m_dataArray.append(entry.type() == PropertyList::Type::String
                                   ? bytesFromRecord(entry.toString())
                                   : QByteArray());
        }
    }
    QString file;
    QString delimiter;
    unsigned int column = 0;
    unsigned int encoding = TextEncoding::UTF8;
    bool skipFirstRow = false;
    archive.GetData(key_BarCodeOpenFileDataOptionsFileName, &file);
    archive.GetData(key_BarCodeOpenFileDataOptionsDelimiter, &delimiter);
    archive.GetData(key_BarCodeOpenFileDataOptionsNumberField, &column);
    archive.GetData(key_BarCodeOpenFileDataOptionsEncoding, &encoding);
    archive.GetData(key_BarCodeOpenFileDataOptionsSkipFirstRow, &skipFirstRow);
    // The options object is shared and const, so it is replaced as a whole; missing keys take the
    // defaults above, not the previous options.
    setFTOpenFileDataOptions(std::make_shared<const FTOpenFileDataOptions>(file, delimiter, column,
                                                                           encoding, skipFirstRow));
    QString value;
    if (archive.GetData(key_BarcodeDataValue, &value)) {
        m_dataValue = bytesFromRecord(value);
    }
    archive.GetData(key_BarcodeFont, &m_font);
    long long number = m_startNumber;
    if (archive.GetData(key_StartNumber, &number)) {
        m_startNumber = number;
    }
    number = m_increment;
    if (archive.GetData(key_Increment, &number)) {
        m_increment = number;
    }
    archive.GetData(key_DigitsCount, &m_zerosDigits);
    // Set last, when limits, flags and data are all in place: the next getter that calls update()
    // then passes the loaded sizes through their setters.
    m_needsUpdate = true;
}

void Barcode::initialise(double moduleWidth, const QByteArray &initialText)
{
    setModuleWidth(moduleWidth);
    applyInitialText(initialText);
}

void Barcode::applyInitialText(const QByteArray &text)
{
    setDataValue(text);
    // Switching the constraint on and off again gives a new barcode its minimum height as a
    // starting size and leaves it free to be resized. update() runs in between so that pending
    // sizes are clamped while the limits apply.
    setConstrainStandard(true);
    update();
    setConstrainStandard(false);
}

void Barcode::setModuleWidthScalingFont(double width) const
{
    const double before = storedModuleWidth();
    // The qualified call skips virtual dispatch, so an override of setModuleWidth() can use this
    // method without calling itself.
    Barcode::setModuleWidth(width);
    if (storedModuleWidth() == before) {
        return; // w * x / w need not give x back
    }
    const QFont current = font();
    // The ratio uses the width really stored, which clamping may have altered: from 1 to 2, a 9
    // point font becomes 18 points. A previous width of 0 gives no ratio, so the font size stays.
    const double size =
        before == 0.0 ? current.pointSizeF() : current.pointSizeF() * storedModuleWidth() / before;
    setFont(BarcodeText::withPointSize(current, size));
}

QByteArray Barcode::digitsToValues(const QByteArray &text)
{
    QByteArray code;
    code.reserve(text.size());
    for (char c : text) {
        if (c < '0' || c > '9') {
            // One character that is not a digit makes the whole result empty, the same answer as
            // for empty input. The text 12 becomes the bytes 1 and 2.
            return {};
        }
        code.append(char(c - '0'));
    }
    return code;
}

QByteArray Barcode::valuesToDigits(const QByteArray &values)
{
    QByteArray text;
    text.reserve(values.size());
    for (char v : values) {
        // The cast turns negative chars into values above 9, so they are refused as well.
        if (uchar(v) > 9) {
            return {};
        }
        text.append(char('0' + v));
    }
    return text;
}

char Barcode::weightedMod10(const QByteArray &values)
{
    int sum = 0;
    // Weights alternate 3, 1, 3 from the last value backwards, so the result does not depend on
    // whether the length is odd or even. For 1 2 3 4 the sum is 12 + 3 + 6 + 1 = 22 and the check
    // value is 8, which fills it up to 30.
    int weight = 3;
    for (qsizetype i = values.size() - 1; i >= 0; --i) {
        sum += weight * uchar(values.at(i));
        weight = weight == 3 ? 1 : 3;
    }
    const int rest = sum % 10;
    // A remainder of 0 must give 0, as 10 would not be a single digit. The result is a value from
    // 0 to 9, not a character.
    return char(rest == 0 ? 0 : 10 - rest);
}

void Barcode::logProblem(const QString &message)
{
    qWarning().noquote() << message;
}

void changeZeroToOther(QString &text, bool storing)
{
    static const QString zero(QChar(u'\0'));
    // U+FFFF is a Unicode noncharacter that Mac OS Roman does not contain, so decoded bytes cannot
    // be mistaken for the replacement.
    static const QString other(QChar(u'\xFFFF'));
    if (storing) {
        text.replace(zero, other);
    } else {
        text.replace(other, zero);
    }
}

} // namespace lw
