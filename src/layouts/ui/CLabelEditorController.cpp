/*
 * Builds the label form and keeps three things in step: the input fields, the edited copy
 * `_format` and the preview. updateControls loads the copy into the fields; textField writes one
 * field back and then follows its effects on corner radius, automatic grid and preview. Lengths
 * are points in the copy and the chosen unit in the fields. A column and row count of 0 marks a
 * card that is itself the page, and many branches turn on that. setFormat must come first, as it
 * also records the starting grid that saveChanges compares with.
 */
#include "CLabelEditorController.h"

#include "CAPageSizeFormats.h"
#include "LabelBuilder.h"
#include "LayoutEditorRules.h"
#include "LayoutPreview.h"
#include "LayoutValues.h"
#include "Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lw {

namespace {

// Serves both as the pop-up item's data and as the stored paper identifier. Comparisons use this
// value, not the localized text the user sees.
const QString kOther = QStringLiteral("Other");

} // namespace

CLabelEditorController::CLabelEditorController(QObject *parent)
    : LayoutEditorController(parent)
{
    // The order matters: buildPane uses the common `_units` and `_imageView`, and the pop-up
    // filled last is made by buildPane.
    makeCommonControls();
    buildPane();
    fillPaperSizePopUp();
}

CLabelEditorController::~CLabelEditorController() = default;

void CLabelEditorController::buildPane()
{
    QWidget *v = _view;
    _pageSize = new QComboBox(v);
    _pageSize->setObjectName(QStringLiteral("pageSize"));
    // activated reports a choice by the user, not setCurrentIndex. updateControls can therefore
    // select the paper without calling pageSize, which would call updateControls again.
    connect(_pageSize, &QComboBox::activated, this, &CLabelEditorController::pageSize);
    _paperWidthField = makeField("paperWidthField", 16, FieldKind::Length);
    _paperHeightField = makeField("paperHeightField", 17, FieldKind::Length);
    _width = makeField("width", 6, FieldKind::Length);
    _height = makeField("height", 7, FieldKind::Length);
    _cornerRadius = makeField("cornerRadius", 8, FieldKind::Length);
    _columns = makeField("columns", 10, FieldKind::Count);
    _rows = makeField("rows", 11, FieldKind::Count);
    _topMargin = makeField("topMargin", 12, FieldKind::Length);
    _leftMargin = makeField("leftMargin", 13, FieldKind::Length);
    _horSpace = makeField("horSpace", 14, FieldKind::Length);
    _vertSpace = makeField("vertSpace", 15, FieldKind::Length);
    _paperSizeAsCardSize = new QCheckBox(vm("Make page size same as card size"), v);
    _paperSizeAsCardSize->setObjectName(QStringLiteral("paperSizeAsCardSize"));
    connect(_paperSizeAsCardSize, &QCheckBox::clicked, this,
            &CLabelEditorController::paperSizeAsCardSize);
    _auto = new QCheckBox(vm("Arrange cards automatically"), v);
    _auto->setObjectName(QStringLiteral("auto"));
    connect(_auto, &QCheckBox::clicked, this, &CLabelEditorController::placeAuto);
    _labelSize = lableFor(vm("Label Size"), sectionLabel, v);
    _labelPaperWidthField = caption("Page Width", v);
    _labelPaperHeightField = caption("Page Height", v);
    _imageView->setFixedSize(240, 300);

    FormRows form{new QGridLayout};
    addNameRow(form);
    form.pair(caption("Paper Size", v), _pageSize, 0);
    form.pair(caption("Units", v), _units, 2);
    form.next();
    form.pair(_labelPaperWidthField, _paperWidthField, 0);
    form.pair(_labelPaperHeightField, _paperHeightField, 2);
    form.next();
    form.across(_labelSize);
    form.pair(caption("Width", v), _width, 0);
    form.pair(caption("Height", v), _height, 2);
    form.next();
    form.pair(caption("Corner Radius", v), _cornerRadius, 0);
    form.next();
    form.across(_paperSizeAsCardSize);
    form.across(lableFor(vm("Layout"), sectionLabel, v));
    form.across(_auto);
    form.pair(caption("Columns", v), _columns, 0);
    form.pair(caption("Rows", v), _rows, 2);
    form.next();
    form.pair(caption("Top Margin", v), _topMargin, 0);
    form.pair(caption("Left Margin", v), _leftMargin, 2);
    form.next();
    form.pair(caption("Horizontal Spacing", v), _horSpace, 0);
    form.pair(caption("Vertical Spacing", v), _vertSpace, 2);
    form.next();
    form.grid->setRowStretch(form.row, 1);

    layOutPane(form.grid);
}

void CLabelEditorController::fillPaperSizePopUp()
{
    if (!_view)
        return;
    // Clearing first lets the method run again without doubling the items. If there is no list of
    // formats, "Other" is still offered.
    _pageSize->clear();
    if (const QList<CAPageSizeFormat> *list = CAPageSizeFormats::sharedPageSizeFormats()) {
        for (const CAPageSizeFormat &paper : *list) {
            const QString id = paper.getId();
            if (id.isEmpty() || id == QLatin1String("Label Roll"))
                continue;
            _pageSize->addItem(CAPageSizeFormats::getLocalizedIdFromString(id), id);
        }
    }
    _pageSize->addItem(CAPageSizeFormats::getLocalizedIdFromString(kOther), kOther);
}

bool CLabelEditorController::paperIsOther() const
{
    // With nothing selected the data is an invalid variant, which gives an empty string, so an
    // unlisted paper does not count as "Other".
    return _pageSize->currentData().toString() == kOther;
}

void CLabelEditorController::setFormat(const CATemplateFormat &layout, bool contextInfo)
{
    if (!takeCopy(layout))
        return;
    // Automatic placement is switched off before the copy is shown. Left on, updateControls would
    // skip the copy's own grid values and placeAuto would write computed ones over them.
    _auto->setChecked(false);
    // A count of 0 is remembered as 1. A card that arrives as its own page thus becomes a sheet of
    // 1 by 1 when the user clears the check box, instead of staying without a grid.
    _oldRowsNumber = _format->getRows() != 0 ? _format->getRows() : 1;
    _oldColumnsNumber = _format->getColumns() != 0 ? _format->getColumns() : 1;
    _oldLeftOffset = _format->getLeftMargin();
    _oldTopOffset = _format->getTopMargin();
    // Measured before any edit, so that saveChanges can tell an overhang the layout came with from
    // one the user has made.
    _startFit = gridFit(*_format);

    const bool roll = _format->isLabelRoll();
    setLable(lableFor(vm(roll ? "Roll Width" : "Page Width"), colonLabel),
             _labelPaperWidthField);
    setLable(lableFor(vm(roll ? "Roll Height" : "Page Height"), colonLabel),
             _labelPaperHeightField);
    const bool cards = _format->getDocumentType() != 0;
    setLable(lableFor(vm(cards ? "Card Size" : "Label Size"), sectionLabel), _labelSize);
    _auto->setText(vm(cards ? "Arrange cards automatically" : "Arrange labels automatically"));
    // Only cards and postcards can be the page themselves.
    _paperSizeAsCardSize->setVisible(cards);

    showEditedCopy(contextInfo);
}

void CLabelEditorController::updateControls()
{
    if (!_format)
        return;
    CATemplateFormat &layout = *_format;
    // A paper the pop-up does not list (the label roll) stays the layout's paper.
    _pageSize->setCurrentIndex(_pageSize->findData(layout.PageSize()));
    const QSizeF namedPaper = CAPageSizeFormats::getSizeById(layout.PageSize());
    setImageSize();

    const double m = showNameAndUnit(layout, _width, _height);
    // A paper of no size would be stored and printed on; the smallest label is the least.
    const double minimum = layout.Units() == 0 ? 3.81 : 0.15;
    // Both minimums are the same length, since 0.15 in is 3.81 mm.
    setFieldLimits(_paperWidthField, minimum, std::nullopt);
    setFieldLimits(_paperHeightField, minimum, std::nullopt);

    setFieldNumber(_cornerRadius, layout.getCornerRadius() * m);
    _cornerRadius->setEnabled(true);

    // Read only after the pop-up has been set above, because paperIsOther looks at the current
    // item. A named paper shows its listed size in locked fields; "Other" shows the layout's own
    // page size and can be edited.
    const bool other = paperIsOther();
    _paperWidthField->setEnabled(other);
    _paperHeightField->setEnabled(other);
    setFieldNumber(_paperWidthField, (other ? layout.PageWidth() : namedPaper.width()) * m);
    setFieldNumber(_paperHeightField, (other ? layout.PageHeight() : namedPaper.height()) * m);

    setFieldNumber(_width, layout.getWidth() * m);
    setFieldNumber(_height, layout.getHeight() * m);

    // While automatic placement is on, the grid fields belong to placeAuto, which fills them
    // below. Otherwise a count of 0 is shown as an empty, disabled field.
    if (!_auto->isChecked()) {
        const int columns = layout.getColumns();
        const int rows = layout.getRows();
        _columns->setText(columns != 0 ? QString::number(columns) : QString());
        _rows->setText(rows != 0 ? QString::number(rows) : QString());
        _columns->setEnabled(columns != 0);
        _rows->setEnabled(rows != 0);
        const bool grid = columns != 0 || rows != 0;
        for (QLineEdit *field : {_topMargin, _leftMargin, _horSpace, _vertSpace})
            field->setEnabled(grid);
        setFieldNumber(_topMargin, layout.getTopMargin() * m);
        setFieldNumber(_leftMargin, layout.getLeftMargin() * m);
        setFieldNumber(_horSpace, layout.getHSpace() * m);
        setFieldNumber(_vertSpace, layout.getVSpace() * m);
    }
    // With the check box off this enables the grid fields again, unless both counts are 0: then it
    // returns at once and the fields stay disabled.
    placeAuto();

    // isHidden tells whether the box itself was hidden by setFormat. isVisible would also be false
    // whenever the surrounding pane is not on screen.
    if (!_paperSizeAsCardSize->isHidden()) {
        const bool sheet = layout.getColumns() != 0 && layout.getRows() != 0;
        // If either count is 0 the card is the page: the box is ticked, and paper choice, paper
        // size and automatic placement are locked.
        _paperSizeAsCardSize->setChecked(!sheet);
        _pageSize->setEnabled(sheet);
        _auto->setEnabled(sheet);
        _paperWidthField->setEnabled(sheet && other);
        _paperHeightField->setEnabled(sheet && other);
    } else {
        _pageSize->setEnabled(true);
        _auto->setEnabled(true);
    }
    // Sending the width through textField applies the corner radius limit to the size just loaded
    // and redraws the preview.
    textField(_width);
}

void CLabelEditorController::textField(QLineEdit *field)
{
    if (!_format || !field)
        return;
    CATemplateFormat &layout = *_format;
    const float points = pointsOf(field, editorPointsPerUnit(layout.Units()));
    const int tag = tagOf(field);
    switch (tag) {
    case 4:
        layout.setID(field->text());
        break;
    case 6:
    case 7: {
        if (tag == 6)
            applyLabelWidth(layout, points);
        else
            applyLabelHeight(layout, points);
        // The limit is worked out in the unit of the fields, not in points. For a label of 60 by
        // 40 it is 20, so a radius of 25 is lowered to 20, and the nested textField call stores
        // that in the layout.
        const double limit = cornerRadiusLimit(float(fieldNumber(_width)),
                                               float(fieldNumber(_height)));
        if (fieldNumber(_cornerRadius) > limit && _cornerRadius->isEnabled()) {
            setFieldNumber(_cornerRadius, limit);
            textField(_cornerRadius);
        }
        setFieldLimits(_cornerRadius, std::nullopt, limit);
        // Another label size changes how many fit. This cannot loop: placeAuto calls textField
        // with the grid fields only, tags 10 to 15, and none of those cases calls placeAuto.
        if (_auto->isChecked())
            placeAuto();
        break;
    }
    case 8:
        layout.setCornerRadius(points);
        break;
    case 10:
    case 11: {
        // A count of 0 or none leaves the grid as it is, as when confirming: it would
        // otherwise turn a sheet into a single piece behind the user's back.
        const int count = fieldCount(field);
        // The layout's own count must be non-zero as well, so a count entered here cannot give a
        // grid to a card that is its own page.
        if (tag == 10 && layout.getColumns() != 0 && count != 0)
            layout.setColumns(count);
        if (tag == 11 && layout.getRows() != 0 && count != 0)
            layout.setRows(count);
        break;
    }
    case 12:
        layout.setTopMargin(points);
        break;
    case 13:
        layout.setLeftMargin(points);
        break;
    case 14:
        layout.setHSpace(points);
        break;
    case 15:
        layout.setVSpace(points);
        break;
    case 16:
    case 17:
        if (tag == 16)
            layout.setPageWidth(points);
        else
            layout.setPageHeight(points);
        if (_auto->isChecked())
            placeAuto();
        setImageSize();
        break;
    default:
        break;
    }
    updatePreview();
}

void CLabelEditorController::placeAuto()
{
    if (!_format)
        return;
    CATemplateFormat &layout = *_format;
    // A card that is its own page has no grid to place, so its fields and counts are left alone.
    if (layout.getColumns() == 0 && layout.getRows() == 0)
        return;
    const double f = editorPointsPerUnit(_units->currentIndex() == 0 ? 0 : 1);
    QLineEdit *grid[] = {_columns, _rows, _topMargin, _leftMargin, _horSpace, _vertSpace};
    // Switching the placement off keeps the computed numbers and only unlocks the fields, so the
    // user can go on from them.
    if (!_auto->isChecked()) {
        for (QLineEdit *field : grid)
            field->setEnabled(true);
        return;
    }
    const QSizeF paper = paperIsOther()
        ? QSizeF(toFloat(fieldNumber(_paperWidthField) * f),
                 toFloat(fieldNumber(_paperHeightField) * f))
        : CAPageSizeFormats::getSizeById(layout.PageSize());
    // The placement works in points, and the margins are divided by f for display. On paper of 612
    // by 792 points, labels of 2 by 1 in give 4 columns and 11 rows; the columns take 576 points,
    // so the left margin is 18 points, shown as 0.25.
    const AutoPlacement p = autoPlacement(float(paper.width()), float(paper.height()),
                                          toFloat(fieldNumber(_width) * f),
                                          toFloat(fieldNumber(_height) * f));
    _columns->setText(QString::number(p.columns));
    _rows->setText(QString::number(p.rows));
    setFieldNumber(_topMargin, p.topMargin / f);
    setFieldNumber(_leftMargin, p.leftMargin / f);
    setFieldNumber(_horSpace, 0);
    setFieldNumber(_vertSpace, 0);
    // textField copies each number into the layout, so grid and preview follow the placement. The
    // fields are then locked, as the next placement would overwrite anything typed.
    for (QLineEdit *field : grid) {
        textField(field);
        field->setEnabled(false);
    }
}

void CLabelEditorController::pageSize(int index)
{
    if (!_format || index < 0 || index >= _pageSize->count())
        return;
    // The layout takes the new paper first, because placeAuto and updateControls look up a named
    // paper's size through the layout's PageSize.
    applyPaperChoice(*_format, _pageSize->itemData(index).toString());
    if (_auto->isChecked())
        placeAuto();
    updateControls();
    updatePreview();
}

void CLabelEditorController::paperSizeAsCardSize(bool on)
{
    if (!_format)
        return;
    CATemplateFormat &layout = *_format;
    if (on) {
        // The grid is remembered before it is zeroed. With 3 columns and 8 rows, ticking the box
        // stores 3 and 8 and sets both to 0; clearing it brings them back. The gaps are not
        // changed here, so they need no memory.
        _oldRowsNumber = layout.getRows();
        _oldColumnsNumber = layout.getColumns();
        _oldLeftOffset = layout.getLeftMargin();
        _oldTopOffset = layout.getTopMargin();
        // The fields are emptied by hand because updateControls does not touch them while
        // automatic placement is on. Counts left in them would be written back to the layout by
        // saveChanges.
        _columns->clear();
        _rows->clear();
        setFieldNumber(_topMargin, 0);
        setFieldNumber(_leftMargin, 0);
        layout.setRows(0);
        layout.setColumns(0);
        layout.setTopMargin(0);
        layout.setLeftMargin(0);
    } else {
        layout.setRows(int(_oldRowsNumber));
        layout.setColumns(int(_oldColumnsNumber));
        layout.setLeftMargin(float(_oldLeftOffset));
        layout.setTopMargin(float(_oldTopOffset));
    }
    // This has to follow the change of counts: placeAuto does nothing while both are 0 and
    // computes the grid again once they are restored.
    if (_auto->isChecked())
        placeAuto();
    updateControls();
    updatePreview();
}

void CLabelEditorController::setImageSize()
{
    if (_format)
        _imageSize = previewImageSize(labelPreviewPage(*_format), previewArea());
}

void CLabelEditorController::updatePreview()
{
    if (!_format)
        return;
    // A card shown as the page changes its proportions with every new size.
    setImageSize();
    showImage(labelPreviewImage(*_format, _imageSize));
}

bool CLabelEditorController::saveChanges()
{
    // The name and unit come first, as they yield the factor for all lengths. The setters below
    // change the edited copy even if the fit check at the end then answers false.
    const std::optional<double> f = storeNameAndUnit();
    if (!f)
        return false;
    CATemplateFormat &layout = *_format;
    auto points = [&](QLineEdit *field) { return pointsOf(field, *f); };
    if (paperIsOther()) {
        layout.setPageWidth(points(_paperWidthField));
        layout.setPageHeight(points(_paperHeightField));
        layout.setPageSize(kOther);
    } else if (_pageSize->currentIndex() >= 0) {
        layout.setPageSize(_pageSize->currentData().toString());
    }
    layout.setWidth(points(_width));
    layout.setHeight(points(_height));
    layout.setCornerRadius(points(_cornerRadius));
    // An empty or zero count is not stored, so a card that is its own page keeps its 0 and a sheet
    // keeps its last valid count.
    if (const int columns = fieldCount(_columns))
        layout.setColumns(columns);
    if (const int rows = fieldCount(_rows))
        layout.setRows(rows);
    layout.setTopMargin(points(_topMargin));
    layout.setLeftMargin(points(_leftMargin));
    layout.setHSpace(points(_horSpace));
    layout.setVSpace(points(_vertSpace));
    layout.setManufacturer(QStringLiteral("Custom"));
    // Labels that run off their paper would print cut: said, and OK waits for the mend.
    const GridFit fit = gridFit(layout);
    // A layout that was too large from the start may be saved if the paper is unchanged and
    // neither side needs over 1 point more than before. If it first needed 615 points on a 612
    // point width, 616 is accepted and 617 is refused.
    const bool noWorse = !_startFit.fits && fit.paper == _startFit.paper &&
                         fit.neededWidth <= _startFit.neededWidth + 1.0f &&
                         fit.neededHeight <= _startFit.neededHeight + 1.0f;
    if (!fit.fits && !noWorse) {
        const int unit = layout.Units() == 0 ? 0 : 1;
        // The fit is measured in points, so the message converts it to the layout's unit, with two
        // decimals.
        const double u = editorUnitsPerPoint(unit);
        const QString name = unit == 0 ? QStringLiteral("mm") : QStringLiteral("in");
        const auto length = [&](double pointsValue) {
            return QString::number(pointsValue * u, 'f', 2) + QLatin1Char(' ') + name;
        };
        // The focus then goes to the columns if the width runs over by more than 1 point, even
        // when the height does too; otherwise it goes to the rows.
        _message->setText(tr("The labels do not fit on the paper: with their margins and gaps "
                             "they take %1 by %2, the paper is %3 by %4.")
                              .arg(length(fit.neededWidth), length(fit.neededHeight),
                                   length(fit.paper.width()), length(fit.paper.height())));
        (fit.neededWidth > fit.paper.width() + 1.0 ? _columns : _rows)
            ->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

} // namespace lw
