#pragma once
// Barcode_EAN: what the EAN/UPC family (ISO/IEC 15420) shares: digit data with a modulo-10
// check digit that is always present, the 80 %-200 % module-width range, a minimum bar height of
// 70 modules, a text size tied to the module width (six digits always span 41 modules), and the
// drawing of module strings. Never made by itself; the concrete symbologies are Barcode_EAN13,
// Barcode_ISBN13, Barcode_EAN8, Barcode_UPCA and Barcode_UPCE. Units: points.
//
// Module strings have one letter per module: "b" bar and "w" space down to the image height,
// "L" a guard bar 5 modules longer, "H" a space of a guard pattern.

#include "Barcode.h"

namespace lw {

class Barcode_EAN : public Barcode
{
public:
    double qtyModuleWidthForLeftQuietZone() const override;
    double qtyModuleWidthForRightQuietZone() const override;
    double qtyModuleWidthForImageWidth() const override;
    double GetSizeX() const override;
    // Image height plus the text line, or 5 modules for the guard bars when the text is off.
    double GetSizeY() const override;
    void SetSize(double width, double height) override;
    // Only the point size counts: it sets the module width in proportion.
    void setFont(const QFont &newFont) const override;
    double minModuleWidth() const override;
    double maxModuleWidth() const override;
    double moduleWidthNominal() const override;
    void setModuleWidth(double width) const override;
    double minImageHeight() const override;
    // Digit values 0-9; empty when a character is not a digit.
    QByteArray ascii2code(const QByteArray &text) const override;
    QByteArray code2ascii(const QByteArray &code) const override;
    // At most the fixed number of data digits, all digits.
    bool validStringForData(const QByteArray &text) const override;
    unsigned int getZerosDigits() const override;
    bool dataIsReadyForDisplay(const QByteArray &text) const override;
    bool canChangeZerosDigits() const override;
    bool canChangeHaveChecksum() const override;
    bool haveChecksum() const override;
    // Weights 3, 1, 3, … from the rightmost value; 10 - (sum mod 10), 0 for a multiple of 10.
    char checksum(const QByteArray &code) const override;

    // The 7-module pattern ("b"/"w") of a digit in number set 'A' (odd), 'B' (even) or 'C'
    // (right-hand); empty for anything else.
    static QByteArray digitPattern(int digit, char set);

protected:
    // What sets the members apart: the fixed number of data digits (the check digit not
    // counted) and the quiet zones and whole image width in modules.
    struct Geometry {
        int dataDigits;
        double leftQuietZone;
        double rightQuietZone;
        double imageWidth;
    };

    Barcode_EAN(BarcodeOwner *owner, const Geometry &geometry);

    // The constructor sequence of every member: nominal module width, the initial text, then
    // the standard bar height with the constraint off again.
    void initialise(const QByteArray &initialText);

    // Height below the bars: `lines` text lines with the text on, 5 modules without.
    double bandHeight(int lines) const;
    void setSizeWithBand(double width, double height, int lines);

    // The encoded values (data plus check digit) when there are exactly `count` of them.
    bool completeValues(int count, QByteArray *values) const;

    // Whether `values` are exactly `count` digit values 0-9.
    static bool areDigitValues(const QByteArray &values, qsizetype count);
    // Normal guard, the first half of `values`, centre guard, the second half, normal guard;
    // `sets` holds the number set of each value.
    static QByteArray guardedModules(const QByteArray &values, const char *sets);

    // Fills the module string from the left quiet zone, bars from `top`; bar modules whose
    // index `isLong` accepts are drawn as long as guard bars.
    void drawModules(QPainter &painter, const QByteArray &modules, double top,
                     bool (*isLong)(qsizetype) = nullptr) const;
    // One text group with its baseline starting at (x, baseline).
    static void drawGroup(QPainter &painter, const QFont &font, const QByteArray &digits, double x,
                          double baseline);
    // "Lucida Grande" at `factor` times the barcode font's size (the markers and small digits).
    QFont smallFont(double factor) const;

    int dataDigits() const { return m_geometry.dataDigits; }

private:
    Geometry m_geometry;
};

} // namespace lw
