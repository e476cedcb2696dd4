#include "LayoutEditorRules.h"

#include "CAPageSizeFormats.h"
#include "MeasurementUnits.h"
#include "Strings.h"

#include <QStringList>

#include <climits>
#include <cmath>

namespace lw {

float editorPointsPerUnit(int unit)
{
    return unit == 0 ? 2.8346457f : 72.0f;
}

float editorUnitsPerPoint(int unit)
{
    return unit == 0 ? 0.35277778f : 0.013888889f;
}

QSizeF layoutPaperSize(const CATemplateFormat &layout)
{
    if (layout.PageSize() == QLatin1String("Other"))
        return QSizeF(layout.PageWidth(), layout.PageHeight());
    return CAPageSizeFormats::getSizeById(layout.PageSize());
}

GridFit gridFit(const CATemplateFormat &layout)
{
    GridFit fit;
    fit.paper = layoutPaperSize(layout);
    const int columns = layout.getColumns();
    const int rows = layout.getRows();
    if (columns <= 0 || rows <= 0) {
        return fit;
    }
    fit.neededWidth = layout.getLeftMargin() + columns * layout.getWidth() +
                      (columns - 1) * layout.getHSpace();
    fit.neededHeight = layout.getTopMargin() + rows * layout.getHeight() +
                       (rows - 1) * layout.getVSpace();
    constexpr double slack = 1.0; // products measured in hundredths of an inch or millimetres
    fit.fits = fit.neededWidth <= fit.paper.width() + slack &&
               fit.neededHeight <= fit.paper.height() + slack;
    return fit;
}

namespace {

// Whole labels of `label` that fit into `paper`, at least one. A quotient a rounding error
// short of a whole number counts as that number (70 mm labels fill 210 mm paper three times,
// though the point values divide to 2.9999998). The quotient is bounded before the
// conversion, since a float beyond the int range has no defined int value.
int fittingCount(float paper, float label)
{
    if (!(label > 0.0f))
        return 1;
    float quotient = paper / label;
    quotient += quotient * 1e-5f;
    if (!(quotient >= 1.0f))
        return 1;
    if (quotient >= float(INT_MAX / 2))
        return INT_MAX / 2;
    return int(quotient);
}

} // namespace

AutoPlacement autoPlacement(float paperWidth, float paperHeight, float labelWidth,
                            float labelHeight)
{
    AutoPlacement p;
    p.columns = fittingCount(paperWidth, labelWidth);
    p.rows = fittingCount(paperHeight, labelHeight);
    const float top = (paperHeight - labelHeight * float(p.rows)) / 2.0f;
    const float left = (paperWidth - labelWidth * float(p.columns)) / 2.0f;
    p.topMargin = top > 0.0f ? top : 0.0f;
    p.leftMargin = left > 0.0f ? left : 0.0f;
    return p;
}

bool applyAutoPlacement(CATemplateFormat &layout)
{
    if (layout.getColumns() == 0 && layout.getRows() == 0)
        return false;
    const QSizeF paper = layoutPaperSize(layout);
    const AutoPlacement p = autoPlacement(float(paper.width()), float(paper.height()),
                                          layout.getWidth(), layout.getHeight());
    if (layout.getColumns() != 0)
        layout.setColumns(p.columns);
    if (layout.getRows() != 0)
        layout.setRows(p.rows);
    layout.setTopMargin(p.topMargin);
    layout.setLeftMargin(p.leftMargin);
    layout.setHSpace(p.horizontalSpace);
    layout.setVSpace(p.verticalSpace);
    return true;
}

float cornerRadiusLimit(float width, float height)
{
    return (width < height ? width : height) / 2.0f;
}

namespace {

void limitCornerRadius(CATemplateFormat &layout)
{
    const float limit = cornerRadiusLimit(layout.getWidth(), layout.getHeight());
    if (layout.getCornerRadius() > limit)
        layout.setCornerRadius(limit);
}

} // namespace

void applyLabelWidth(CATemplateFormat &layout, float width)
{
    const float old = layout.getWidth();
    layout.setWidth(width);
    limitCornerRadius(layout);
    layout.calculateNewFoldLinesWidth(layout.getWidth() - old);
}

void applyLabelHeight(CATemplateFormat &layout, float height)
{
    const float old = layout.getHeight();
    layout.setHeight(height);
    limitCornerRadius(layout);
    layout.calculateNewFoldLinesHeigth(layout.getHeight() - old);
}

void applyPaperChoice(CATemplateFormat &layout, const QString &paperId)
{
    const QString other = QStringLiteral("Other");
    if (paperId == other) {
        if (layout.PageSize() != other) {
            const QSizeF size = CAPageSizeFormats::getSizeById(layout.PageSize());
            layout.setPageWidth(float(size.width()));
            layout.setPageHeight(float(size.height()));
        }
    } else {
        layout.setPageWidth(0.0f);
        layout.setPageHeight(0.0f);
    }
    layout.setPageSize(paperId);
}

namespace {

// The leading integer of a word as a platform's intValue reads it (blanks, a sign, digits),
// in 64 bits; false when the digits do not fit.
bool leadingInteger(const QString &word, qint64 &value)
{
    int i = 0;
    while (i < word.size() && word.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < word.size() && (word.at(i) == u'+' || word.at(i) == u'-')) {
        negative = word.at(i) == u'-';
        ++i;
    }
    qint64 v = 0;
    for (; i < word.size() && word.at(i) >= u'0' && word.at(i) <= u'9'; ++i) {
        const int digit = word.at(i).unicode() - u'0';
        if (v > (LLONG_MAX - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    value = negative ? -v : v;
    return true;
}

bool nameTaken(const QString &name, const LayoutList &layouts)
{
    for (const auto &layout : layouts) {
        if (layout && layout->ID() == name)
            return true;
    }
    return false;
}

} // namespace

QString generateName(const QString &name, const LayoutList &customLayouts)
{
    QString candidate = name;
    while (nameTaken(candidate, customLayouts)) {
        QStringList words = candidate.split(u' ');
        qint64 value = 0;
        // A number too large to count up gets a new word, so every round gives a new name.
        if (leadingInteger(words.last(), value) && value != 0 && value < LLONG_MAX)
            words.last() = QString::number(value + 1);
        else
            words.append(QStringLiteral("1"));
        candidate = words.join(u' ');
    }
    return candidate;
}

namespace {

QString caption(const char *key)
{
    return Strings::vm(QString::fromLatin1(key)) + u':';
}

QString sizedText(const QString &captionText, const CATemplateFormat &layout, float width,
                  float height)
{
    const auto units = cardUnits(layout.Units());
    const double f = convertDotToMeasurementUnits(units);
    return captionText
        + QString::asprintf(" %.2f*%.2f ", double(width) * f, double(height) * f)
        + nameOfMeasurementUnit(units, true);
}

QString pageLine(const CATemplateFormat &layout)
{
    const QString text = caption("Page Size");
    if (layout.PageSize() != QLatin1String("Other"))
        return text + u' ' + layout.PageSize();
    return sizedText(text, layout, layout.PageWidth(), layout.PageHeight());
}

} // namespace

QString layoutSizeLine(const CATemplateFormat *layout, int docType)
{
    if (docType != 0 && docType != 1 && docType != 45)
        return Strings::vm(QStringLiteral("Not Selected"));
    if (!layout)
        return QString();
    const bool sheet = layout->getRows() != 0 && layout->getColumns() != 0;
    if (docType == 1 || layout->isLabelRoll()) {
        const QString text = caption(layout->isLabelRoll() ? "Label Roll" : "Envelope Size");
        if (sheet)
            return sizedText(text, *layout, layout->PageWidth(), layout->PageHeight());
        return sizedText(text, *layout, layout->getWidth(), layout->getHeight());
    }
    if (docType == 45 && !sheet)
        return sizedText(caption("Card Size"), *layout, layout->getWidth(), layout->getHeight());
    return pageLine(*layout);
}

} // namespace lw
