#pragma once
// Shared pieces of the printing tests: a label document with a per-label counter and the
// recipient's last name, a sheet layout, and poppler as the judge of the PDF written.

#include "CADocument.h"
#include "CATemplateFormat.h"
#include "Person.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

namespace printingtest {

// A sheet layout of columns x rows labels.
struct SheetGeometry {
    int columns = 3;
    int rows = 10;
    float width = 180.0f;
    float height = 72.0f;
    float hSpace = 9.0f;
    float vSpace = 0.0f;
    float left = 18.0f;
    float top = 36.0f;
};
std::shared_ptr<lw::CATemplateFormat> makeLayout(const SheetGeometry &geometry);

// A label document of the layout's label size whose front holds a counter (label number) at
// (10, 10) and the recipient's last name at (10, 40); with `back`, the back holds a counter
// too. Pages are not turned relative to the label.
std::unique_ptr<lw::CADocument> makeDocument(const SheetGeometry &geometry, bool back = false,
                                             bool name = true, bool counter = true);

lw::Person personNamed(const QString &lastName);

// One word of `pdftotext -bbox`, in points from the page's top left.
struct Word {
    int page = 0; // 1-based
    QString text;
    QRectF box;
};
QList<Word> pdfWords(const QString &pdf);
int pdfPageCount(const QString &pdf);
QString pdfPageSize(const QString &pdf); // "612 x 792 pts ..." as pdfinfo says
// Page `page` rasterised in grey at `dpi` without anti-aliasing.
QImage pdfPage(const QString &pdf, int page, int dpi);

// The label cell (0-based position) a point lies in, or -1.
int cellAt(const SheetGeometry &geometry, const QPointF &point);

} // namespace printingtest
