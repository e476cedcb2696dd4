/*
 * Builds the envelope form and moves its values between the input fields and `_format`, the edited
 * copy of the layout. updateControls carries the copy into the fields, textField carries one
 * edited field back, and saveChanges writes them all at the end. The copy holds lengths in points
 * while the fields show the chosen unit, so each crossing multiplies by a factor. setFormat has to
 * supply a copy first; until then updateControls, enableWindow, textField and updatePreview do
 * nothing.
 */
#include "CEnvelopeEditorController.h"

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

CEnvelopeEditorController::CEnvelopeEditorController(QObject *parent)
    : LayoutEditorController(parent)
{
    // buildPane places `_units` and sizes `_imageView` without making them, so the common controls
    // must exist first.
    makeCommonControls();
    buildPane();
}

CEnvelopeEditorController::~CEnvelopeEditorController() = default;

void CEnvelopeEditorController::buildPane()
{
    QWidget *v = _view;
    _width = makeField("width", 6, FieldKind::Length);
    _height = makeField("height", 7, FieldKind::Length);
    _enableWindow = new QCheckBox(vm("Enable Window"), v);
    _enableWindow->setObjectName(QStringLiteral("enableWindow"));
    // Qt sends clicked for a click but not for setChecked, so enableWindow and updateControls can
    // set the box without starting this slot again.
    connect(_enableWindow, &QCheckBox::clicked, this, &CEnvelopeEditorController::enableWindow);
    _winWidth = makeField("winWidth", 10, FieldKind::Length);
    _winHeight = makeField("winHeight", 11, FieldKind::Length);
    _winBottomOffset = makeField("winBottomOffset", 12, FieldKind::Length);
    _winLeftOffset = makeField("winLeftOffset", 13, FieldKind::Length);
    _imageView->setFixedSize(300, 200);

    FormRows form{new QGridLayout};
    addNameRow(form);
    form.pair(caption("Units", v), _units, 0);
    form.next();
    form.across(lableFor(vm("Envelope"), sectionLabel, v));
    form.pair(caption("Width", v), _width, 0);
    form.pair(caption("Height", v), _height, 2);
    form.next();
    form.across(lableFor(vm("Window"), sectionLabel, v));
    form.across(_enableWindow);
    form.pair(caption("Width", v), _winWidth, 0);
    form.pair(caption("Height", v), _winHeight, 2);
    form.next();
    form.pair(caption("Bottom Offset", v), _winBottomOffset, 0);
    form.pair(caption("Left Offset", v), _winLeftOffset, 2);
    form.next();
    form.grid->setRowStretch(form.row, 1);

    layOutPane(form.grid);
}

void CEnvelopeEditorController::setFormat(const CATemplateFormat &layout, bool contextInfo)
{
    if (!takeCopy(layout))
        return;
    _enableWindow->setChecked(false);
    showEditedCopy(contextInfo);
}

void CEnvelopeEditorController::updateControls()
{
    if (!_format)
        return;
    const CATemplateFormat &layout = *_format;
    // m turns points into the layout's unit: in inches, a width of 684 points shows as 9.5.
    const double m = showNameAndUnit(layout, _width, _height);
    setFieldNumber(_width, layout.getWidth() * m);
    setFieldNumber(_height, layout.getHeight() * m);
    _enableWindow->setChecked(layout.hasWindow());
    setFieldNumber(_winWidth, layout.getWinWidth() * m);
    setFieldNumber(_winHeight, layout.getWinHeight() * m);
    setFieldNumber(_winBottomOffset, layout.getWinBottomOffset() * m);
    setFieldNumber(_winLeftOffset, layout.getWinLeftOffset() * m);
    // setChecked alone does not reach the slot, so this call enables or disables the window fields
    // to match the loaded layout.
    enableWindow(_enableWindow->isChecked());
    updatePreview();
}

void CEnvelopeEditorController::enableWindow(bool on)
{
    if (!_format)
        return;
    _enableWindow->setChecked(on);
    for (QLineEdit *field : {_winWidth, _winHeight, _winBottomOffset, _winLeftOffset})
        field->setEnabled(on);
    _format->setHasWindow(on);
    updatePreview();
}

void CEnvelopeEditorController::textField(QLineEdit *field)
{
    if (!_format || !field)
        return;
    CATemplateFormat &layout = *_format;
    // The factor comes from the copy's own unit: in inches, 4.5 typed as the width is stored as
    // 324 points. The name field passes through here too, but tag 4 takes its text and ignores
    // this number.
    const float points = pointsOf(field, editorPointsPerUnit(layout.Units()));
    switch (tagOf(field)) {
    case 4:
        layout.setID(field->text());
        break;
    case 6:
        layout.setWidth(points);
        break;
    case 7:
        layout.setHeight(points);
        break;
    case 10:
        layout.setWinWidth(points);
        break;
    case 11:
        layout.setWinHeight(points);
        break;
    case 12:
        layout.setWinBottomOffset(points);
        break;
    case 13:
        layout.setWinLeftOffset(points);
        break;
    default:
        break;
    }
    updatePreview();
}

void CEnvelopeEditorController::updatePreview()
{
    if (_format)
        showImage(envelopePreviewImage(*_format, previewArea()));
}

bool CEnvelopeEditorController::saveChanges()
{
    // This step comes first because it yields the factor for the lengths below. Without one the
    // method answers false before it stores any length.
    const std::optional<double> f = storeNameAndUnit();
    if (!f)
        return false;
    CATemplateFormat &layout = *_format;
    auto points = [&](QLineEdit *field) { return pointsOf(field, *f); };
    // Every length is read again from its field, so the result matches what the pane shows even
    // where textField was not called for a field.
    layout.setWidth(points(_width));
    layout.setHeight(points(_height));
    layout.setHasWindow(_enableWindow->isChecked());
    layout.setWinWidth(points(_winWidth));
    layout.setWinHeight(points(_winHeight));
    layout.setWinBottomOffset(points(_winBottomOffset));
    layout.setWinLeftOffset(points(_winLeftOffset));
    layout.setManufacturer(QStringLiteral("Custom"));
    return true;
}

} // namespace lw
