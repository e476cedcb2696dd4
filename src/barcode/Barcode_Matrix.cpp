#include "Barcode_Matrix.h"

#include <QPainter>
#include <QPainterPath>

#include <limits>

namespace lw {

namespace {

constexpr double kNominalModuleWidth = 2.16;
constexpr double kMinModuleWidth = 0.72;
constexpr double kMinModules = 8.0;

} // namespace

Barcode_Matrix::Barcode_Matrix(BarcodeOwner *owner, int mode, bool bottomRowFirst)
    : Barcode(owner), m_mode(mode), m_bottomRowFirst(bottomRowFirst)
{
    setHaveHumanReadableText(false);
}

void Barcode_Matrix::finishConstruction(const QByteArray &initialText)
{
    initialise(kNominalModuleWidth, initialText);
}

double Barcode_Matrix::GetSizeY() const
{
    return imageHeight();
}

void Barcode_Matrix::SetSize(double width, double height)
{
    setImageWidth(width);
    Barcode::setImageHeight(height); // only recorded: the height follows from the width
}

bool Barcode_Matrix::canChangeHaveHumanReadableText() const
{
    return false;
}

void Barcode_Matrix::update() const
{
    if (needsUpdate()) {
        updateGrid();
    }
    Barcode::update();
}

bool Barcode_Matrix::canChangeConstrainStandard() const
{
    return false;
}

double Barcode_Matrix::minModuleWidth() const
{
    return kMinModuleWidth;
}

double Barcode_Matrix::maxModuleWidth() const
{
    return std::numeric_limits<double>::infinity();
}

double Barcode_Matrix::moduleWidthNominal() const
{
    return kNominalModuleWidth;
}

double Barcode_Matrix::qtyModuleWidthForLeftQuietZone() const
{
    return 0.0;
}

double Barcode_Matrix::qtyModuleWidthForRightQuietZone() const
{
    return 0.0;
}

double Barcode_Matrix::qtyModuleWidthForImageWidth() const
{
    return m_columns;
}

double Barcode_Matrix::qtyModuleWidthForImageHeight() const
{
    return m_rows;
}

double Barcode_Matrix::minImageWidth() const
{
    return kMinModules * minModuleWidth();
}

double Barcode_Matrix::maxImageWidth() const
{
    return std::numeric_limits<double>::infinity();
}

double Barcode_Matrix::imageWidth() const
{
    const double m = moduleWidth(); // first: it may rebuild the grid
    return m * qtyModuleWidthForImageWidth();
}

void Barcode_Matrix::setImageWidth(double width)
{
    setModuleWidth(width / qtyModuleWidthForImageWidth());
}

double Barcode_Matrix::minImageHeight() const
{
    return kMinModules * minModuleWidth();
}

double Barcode_Matrix::maxImageHeight() const
{
    return std::numeric_limits<double>::infinity();
}

double Barcode_Matrix::imageHeight() const
{
    const double m = moduleWidth();
    return m * qtyModuleWidthForImageHeight();
}

QByteArray Barcode_Matrix::ascii2code(const QByteArray &text) const
{
    return text;
}

QByteArray Barcode_Matrix::code2ascii(const QByteArray &code) const
{
    return code;
}

bool Barcode_Matrix::dataIsReadyForDisplay(const QByteArray &text) const
{
    return !text.isEmpty();
}

bool Barcode_Matrix::canChangeHaveChecksum() const
{
    return false;
}

bool Barcode_Matrix::canChangeHaveBearerBar() const
{
    return false;
}

void Barcode_Matrix::draw(QPainter &painter) const
{
    const double m = moduleWidth();
    const unsigned int columns = m_columns;
    const unsigned int rows = m_rows;
    if (m_grid.isEmpty() || columns == 0 || rows == 0 ||
        m_grid.size() < qsizetype(columns) * qsizetype(rows)) {
        return;
    }
    // One path of row runs, filled once, so antialiasing leaves no seams between modules.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (unsigned int r = 0; r < rows; ++r) {
        const unsigned int gridRow = m_bottomRowFirst ? rows - 1 - r : r;
        const char *row = m_grid.constData() + qsizetype(gridRow) * columns;
        unsigned int c = 0;
        while (c < columns) {
            if (row[c] != 1) {
                if (row[c] != 0) {
                    logProblem(QString::asprintf("other char %c %i", row[c], int(row[c])));
                }
                ++c;
                continue;
            }
            const unsigned int start = c;
            while (c < columns && row[c] == 1) {
                ++c;
            }
            path.addRect(QRectF(start * m, r * m, (c - start) * m, m));
        }
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillPath(path, painter.brush());
    painter.restore();
}

} // namespace lw
