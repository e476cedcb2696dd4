#pragma once
// Barcode_Matrix: what Data Matrix and QR Code share. In place of bars the symbol is a cached
// grid of square modules (1 dark, 0 light), rebuilt by the subclass's updateGrid whenever the
// data text or the mode changed, and drawn as filled squares one module width wide. The size
// follows from the grid: image width = module width × columns, image height = module width ×
// rows. No quiet zone, human-readable text, check character or bearer bars.
//
// Units: points. The grid is owned here; subclasses build it inside updateGrid (a const
// operation that runs from update(), so the grid fields are mutable).

#include "Barcode.h"

namespace lw {

class Barcode_Matrix : public Barcode
{
public:
    double GetSizeY() const override;
    void SetSize(double width, double height) override;
    bool canChangeHaveHumanReadableText() const override;
    // Rebuilds the grid first when the needs-update flag is set, then the base update.
    void update() const override;
    bool canChangeConstrainStandard() const override;
    double minModuleWidth() const override;
    double maxModuleWidth() const override;
    double moduleWidthNominal() const override;
    double qtyModuleWidthForLeftQuietZone() const override;
    double qtyModuleWidthForRightQuietZone() const override;
    double qtyModuleWidthForImageWidth() const override;
    double minImageWidth() const override;
    double maxImageWidth() const override;
    double imageWidth() const override;
    void setImageWidth(double width) override;
    double minImageHeight() const override;
    double maxImageHeight() const override;
    double imageHeight() const override;
    QByteArray ascii2code(const QByteArray &text) const override;
    QByteArray code2ascii(const QByteArray &code) const override;
    bool dataIsReadyForDisplay(const QByteArray &text) const override;
    bool canChangeHaveChecksum() const override;
    bool canChangeHaveBearerBar() const override;
    // Reads the module width first (which brings the grid up to date), then fills one square
    // per dark module with the painter's brush.
    void draw(QPainter &painter) const override;

    virtual double qtyModuleWidthForImageHeight() const;
    virtual void updateGrid() const = 0;

    // The mode the next grid is built with (its meaning is the subclass's).
    int mode() const { return m_mode; }
    virtual void setMode(int mode) { m_mode = mode; }

    // The current grid, rows × columns bytes, empty when none was built or the last build
    // failed. Its row order is the subclass's (see gridBottomRowFirst).
    const QByteArray &grid() const { return m_grid; }
    unsigned int columns() const { return m_columns; }
    unsigned int rows() const { return m_rows; }
    // True when the grid's first row is the symbol's bottom row (Data Matrix).
    bool gridBottomRowFirst() const { return m_bottomRowFirst; }

protected:
    Barcode_Matrix(BarcodeOwner *owner, int mode, bool bottomRowFirst);

    // The end of a subclass's constructor: nominal module width, the initial text, and the
    // standard size (constraint on, update, constraint off).
    void finishConstruction(const QByteArray &initialText);

    mutable int m_mode;
    mutable int m_gridMode = -1;
    mutable QByteArray m_grid;
    mutable QByteArray m_gridData;
    mutable unsigned int m_columns = 8;
    mutable unsigned int m_rows = 8;

private:
    bool m_bottomRowFirst;
};

} // namespace lw
