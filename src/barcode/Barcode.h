#pragma once
// Barcode: abstract base of every general symbology (Code 128, Code 39, Interleaved 2 of 5, the
// EAN/UPC family, Data Matrix, QR Code). It holds what does not depend on the symbology: module
// width and bar height with their limits, the check-character, bearer-bar and human-readable
// flags, the text font, where each label's data comes from (fixed value, data list, counter),
// the validation of data lists and the barcode's archive record. Subclasses supply the character
// set, the encoding into modules, the quiet zones, the check character and the drawing.
//
// Units: points (1/72 inch). The barcode draws in its own space: origin at the design object's
// top-left corner, y down; bars fill 0..imageHeight(), the human-readable text band lies below.
// Data values are byte strings (one byte per character, Mac OS Roman except where a symbology
// says otherwise).
//
// Ownership: one Barcode belongs to exactly one design object (the owner, not owned here; may be
// null for a free-standing barcode, which then never re-anchors or announces changes). The font
// and file options are values/shared handles held by the barcode.
//
// Geometry is applied lazily: a change made through the owner's getBarcode() snapshots the
// owner's bounds (saveSize) and sets the needs-update flag; the next geometric read runs
// update(), which re-clamps and re-anchors the owner. Operations marked const may still update
// those caches, hence the mutable members.

#include "FTGeometry.h"
#include "FTOpenFileDataOptions.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;

namespace lw {

class BarcodeOwner;
class CDDArchive;

// One rejected data-list value: its 1-based position ("strN") and the message ("error").
struct BarcodeDataProblem {
    int strN = 0;
    QString error;
    friend bool operator==(const BarcodeDataProblem &, const BarcodeDataProblem &) = default;
};

class Barcode
{
public:
    // Where each label's data comes from ("Value", "File", "Counter").
    enum inputTypes : int {
        InputValue = 0,   // every label shows the data value
        InputFile = 1,    // label n shows data-list entry (n - 1) modulo the list length
        InputCounter = 2, // label n shows start + (n - 1) * increment
    };

    explicit Barcode(BarcodeOwner *owner);
    virtual ~Barcode();

    Barcode(const Barcode &) = delete;
    Barcode &operator=(const Barcode &) = delete;

    BarcodeOwner *owner() const { return m_owner; }

    // --- size of the whole object (bars plus text band) -------------------------------------
    virtual double GetSizeX() const;
    virtual double GetSizeY() const;
    virtual void SetSize(double width, double height);

    virtual bool canChangeHaveHumanReadableText() const;
    virtual bool haveHumanReadableText() const;
    virtual void setHaveHumanReadableText(bool on);

    // Deferred re-clamping and re-anchoring of the owner; see the class comment.
    virtual void update() const;

    virtual QFont font() const;
    virtual void setFont(const QFont &font) const;

    virtual bool canChangeConstrainStandard() const;

    // --- module width -----------------------------------------------------------------------
    virtual double minModuleWidth() const;
    virtual double maxModuleWidth() const;
    virtual double moduleWidthNominal() const;
    virtual double moduleWidth() const;
    virtual void setModuleWidth(double width) const;

    virtual double qtyModuleWidthForLeftQuietZone() const = 0;
    virtual double qtyModuleWidthForRightQuietZone() const = 0;
    // Whole symbol width in modules, quiet zones included.
    virtual double qtyModuleWidthForImageWidth() const = 0;

    // --- image (bars) size ------------------------------------------------------------------
    virtual double minImageWidth() const;
    virtual double maxImageWidth() const;
    virtual double imageWidth() const;
    virtual void setImageWidth(double width);
    virtual double minImageHeight() const;
    virtual double maxImageHeight() const;
    virtual double imageHeight() const;
    virtual void setImageHeight(double height) const;
    // The font's point size.
    virtual double textHeight() const;

    // --- data -------------------------------------------------------------------------------
    // The data in the symbology's code form; empty when the text cannot be encoded.
    virtual QByteArray ascii2code(const QByteArray &text) const = 0;
    virtual QByteArray code2ascii(const QByteArray &code) const = 0;
    virtual bool validStringForData(const QByteArray &text) const = 0;

    virtual const QByteArray &dataValue() const;
    // Keeps the text only when validStringForData accepts it; otherwise silently unchanged.
    virtual void setDataValue(const QByteArray &text);
    virtual const QList<QByteArray> &dataArray() const;
    // Empties the list, then appends every value that validates (rejected ones are skipped).
    virtual void setDataArray(const QStringList &values);

    virtual qint64 getStartNumber() const;
    virtual void setStartNumber(qint64 start);
    virtual qint64 getIncrement() const;
    virtual void setIncrement(qint64 increment);
    // True: counter digits are a minimum width; false: counters have exactly that many digits.
    virtual bool canChangeZerosDigits() const;
    virtual unsigned int getZerosDigits() const;
    virtual void setZerosDigits(unsigned int digits);

    // The text of the current label by input type (empty when there is none or it does not
    // encode).
    virtual const QByteArray &data() const;
    // ascii2code(data()) followed by checksum() of that when haveChecksum() is true.
    virtual QByteArray encodedData() const;
    // Whether the text is complete enough to draw.
    virtual bool dataIsReadyForDisplay(const QByteArray &text) const = 0;

    virtual bool canChangeHaveChecksum() const = 0;
    virtual bool haveChecksum() const;
    virtual void setHaveChecksum(bool on);
    virtual bool canChangeHaveBearerBar() const;
    virtual bool haveBearerBar() const;
    virtual void setHaveBearerBar(bool on);
    virtual char checksum(const QByteArray &code) const;

    // Draws the symbol in the barcode's own space with the painter's brush as the bar colour.
    virtual void draw(QPainter &painter) const = 0;

    // --- non-virtual ------------------------------------------------------------------------
    // Copies the owner's origin and size into the saved bounds.
    void saveSize() const;

    inputTypes inputType() const { return m_inputType; }
    void setInputType(inputTypes type) { m_inputType = type; }

    bool constrainStandard() const { return m_constrainStandard; }
    // Switching on snaps the bars to minImageHeight().
    void setConstrainStandard(bool on);

    // Zero-based number of the label being rendered; written by the design object. A negative
    // number (label 0 of a 1-based count) means the first label.
    int labelIndex() const { return m_labelIndex; }
    void setLabelIndex(int index) { m_labelIndex = index < 0 ? 0 : index; }

    bool needsUpdate() const { return m_needsUpdate; }
    void setNeedsUpdate(bool on) const { m_needsUpdate = on; }

    const FTOpenFileDataOptionsPtr &ftOpenFileDataOptions() const { return m_fileOptions; }
    void setFTOpenFileDataOptions(const FTOpenFileDataOptionsPtr &options);

    // Converts one data-list value to Mac OS Roman bytes and checks it. Sets *error (when
    // given) to the localized "Unsupported character(s)" or "Insufficient or excessive number
    // of characters" for a rejected value; leaves it untouched otherwise. Answers the
    // (possibly shortened) bytes.
    QByteArray validateAndConstructValueForDataArray(const QString &value, QString *error) const;
    // The rejected values with their 1-based positions; empty when every value passes.
    QList<BarcodeDataProblem> validateDataArray(const QStringList &values) const;

    // Writes or reads the barcode's record, by the archive's direction.
    void serialize(const CDDArchive &archive);

    // The held values as they are, without running update() (for records and subclasses).
    double storedModuleWidth() const { return m_moduleWidth; }
    double storedImageHeight() const { return m_imageHeight; }
    const FTRect &savedBounds() const { return m_savedBounds; }

protected:
    // Stores the fixed value as given, without validation (subclasses that hold another form
    // of the text, and the archive reader).
    void storeDataValue(const QByteArray &value) { m_dataValue = value; }

    // Drops a check character that the user typed at the end of a data-list value; the base
    // drops the last byte when haveChecksum() is on (UPC-E has its own rule).
    virtual QByteArray stripTypedCheckCharacter(const QByteArray &text) const;

    // Logs one drawing or encoding problem (the messages the symbologies name).
    static void logProblem(const QString &message);

    // The constructor sequence of the symbologies: module width, then applyInitialText().
    void initialise(double moduleWidth, const QByteArray &initialText);
    // Takes the initial text, then snaps the bar height to the standard with the constraint
    // off again.
    void applyInitialText(const QByteArray &text);
    // Sets the module width and scales the font's point size by the same ratio (unchanged when
    // no width was held before).
    void setModuleWidthScalingFont(double width) const;

    // Digit values 0-9 of a text of digits; empty when a character is not a digit.
    static QByteArray digitsToValues(const QByteArray &text);
    // The digits of values 0-9; empty when a value is out of range.
    static QByteArray valuesToDigits(const QByteArray &values);
    // Weights 3, 1, 3, … from the rightmost value; 10 - (sum mod 10), 0 for a multiple of 10.
    static char weightedMod10(const QByteArray &values);

private:
    QByteArray counterText() const;

    BarcodeOwner *m_owner;
    mutable double m_moduleWidth = 0.0;
    mutable double m_imageHeight = 0.0;
    bool m_constrainStandard = false;
    bool m_haveChecksum = false;
    bool m_haveBearerBar = false;
    bool m_haveHumanReadableText = true;
    mutable QFont m_font;
    inputTypes m_inputType = InputValue;
    FTOpenFileDataOptionsPtr m_fileOptions;
    QList<QByteArray> m_dataArray;
    int m_labelIndex = 0;
    QByteArray m_dataValue;
    qint64 m_startNumber = 1;
    qint64 m_increment = 1;
    unsigned int m_zerosDigits = 1;
    mutable bool m_needsUpdate = true;
    mutable FTRect m_savedBounds;
    mutable QByteArray m_counterText;
};

// Maps NUL to U+FFFF when storing and back when reading, so NUL characters (a Code 128 control
// code, say) stay out of the property-list document.
void changeZeroToOther(QString &text, bool storing);

} // namespace lw
