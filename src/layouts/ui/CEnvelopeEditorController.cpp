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
    connect(_enableWindow, &QCheckBox::clicked, this, &CEnvelopeEditorController::enableWindow);
    _winWidth = makeField("winWidth", 10, FieldKind::Length);
    _winHeight = makeField("winHeight", 11, FieldKind::Length);
    _winBottomOffset = makeField("winBottomOffset", 12, FieldKind::Length);
    _winLeftOffset = makeField("winLeftOffset", 13, FieldKind::Length);
    _imageView->setFixedSize(300, 200);

    auto *form = new QGridLayout;
    int row = 0;
    auto pair = [&](QWidget *a, QWidget *b, int column) {
        form->addWidget(a, row, column, Qt::AlignRight);
        form->addWidget(b, row, column + 1);
    };
    form->addWidget(caption("Name", v), row, 0, Qt::AlignRight);
    form->addWidget(_name, row++, 1, 1, 3);
    pair(caption("Units", v), _units, 0);
    ++row;
    form->addWidget(lableFor(vm("Envelope"), sectionLabel, v), row++, 0, 1, 4);
    pair(caption("Width", v), _width, 0);
    pair(caption("Height", v), _height, 2);
    ++row;
    form->addWidget(lableFor(vm("Window"), sectionLabel, v), row++, 0, 1, 4);
    form->addWidget(_enableWindow, row++, 0, 1, 4);
    pair(caption("Width", v), _winWidth, 0);
    pair(caption("Height", v), _winHeight, 2);
    ++row;
    pair(caption("Bottom Offset", v), _winBottomOffset, 0);
    pair(caption("Left Offset", v), _winLeftOffset, 2);
    ++row;
    form->setRowStretch(row, 1);

    layOutPane(form);
}

void CEnvelopeEditorController::setFormat(const CATemplateFormat &layout, bool contextInfo)
{
    if (!_view)
        return;
    _format = layout.copy();
    _enableWindow->setChecked(false);
    clearFieldError();
    updateControls();
    _contextInfo = contextInfo;
    _name->setFocus(Qt::OtherFocusReason);
}

void CEnvelopeEditorController::updateControls()
{
    if (!_format)
        return;
    const CATemplateFormat &layout = *_format;
    _name->setText(layout.ID());
    const int unit = layout.Units() == 0 ? 0 : 1;
    const double m = editorUnitsPerPoint(unit);
    setLengthFormats(unit);
    const double minimum = unit == 0 ? 3.81 : 0.15;
    setFieldLimits(_width, minimum, std::nullopt);
    setFieldLimits(_height, minimum, std::nullopt);
    _units->setCurrentIndex(unit);
    setFieldNumber(_width, layout.getWidth() * m);
    setFieldNumber(_height, layout.getHeight() * m);
    _enableWindow->setChecked(layout.hasWindow());
    setFieldNumber(_winWidth, layout.getWinWidth() * m);
    setFieldNumber(_winHeight, layout.getWinHeight() * m);
    setFieldNumber(_winBottomOffset, layout.getWinBottomOffset() * m);
    setFieldNumber(_winLeftOffset, layout.getWinLeftOffset() * m);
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
    const float points = toFloat(fieldNumber(field) * editorPointsPerUnit(layout.Units()));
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
    if (!commitEditing())
        return false;
    CATemplateFormat &layout = *_format;
    layout.setID(_name->text());
    const int unit = _units->currentIndex() == 0 ? 0 : 1;
    layout.setUnits(unit);
    const double f = editorPointsPerUnit(unit);
    auto points = [&](QLineEdit *field) { return toFloat(fieldNumber(field) * f); };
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
