#include "Barcode_ISBN13.h"

#include "BarcodeText.h"

namespace lw {

Barcode_ISBN13::Barcode_ISBN13(BarcodeOwner *owner) : Barcode_EAN13(owner)
{
    initialise(QByteArrayLiteral("978111111111"));
}

double Barcode_ISBN13::GetSizeY() const
{
    return imageHeight() + bandHeight(2);
}

void Barcode_ISBN13::SetSize(double width, double height)
{
    setSizeWithBand(width, height, 2);
}

void Barcode_ISBN13::draw(QPainter &painter) const
{
    QByteArray values;
    if (!completeValues(13, &values)) {
        return;
    }
    const QFont f = font();
    const bool text = haveHumanReadableText();
    const double top = text ? BarcodeText::lineHeight(f) : 0.0;
    drawModules(painter, moduleString(values), top);
    if (!text) {
        return;
    }
    const double module = moduleWidth();
    const double size = BarcodeText::pointSize(f);
    const QByteArray digits = code2ascii(values);
    const QString header =
        QStringLiteral("ISBN %1-%2-%3")
            .arg(QString::fromLatin1(digits.mid(0, 3)), QString::fromLatin1(digits.mid(3, 9)),
                 QString::fromLatin1(digits.mid(12, 1)));
    BarcodeText::draw(painter, smallFont(0.87), header, QPointF(1.0, size));
    const double baseline = imageHeight() + top + size;
    drawGroup(painter, f, digits.mid(0, 1), 1.0, baseline);
    drawGroup(painter, f, digits.mid(1, 6), 14.5 * module, baseline);
    drawGroup(painter, f, digits.mid(7, 6), 60.5 * module, baseline);
}

} // namespace lw
