/*
 * Runs one editing session on a copy of a layout and leaves what differs per layout kind to
 * virtual methods. Typed text passes through takeTypedUnit and checkField, and accepted text goes
 * on to textField. The pointer `_format` is the switch for all this: while it is null, finished
 * edits, unit changes and commits do nothing. takeCopy sets it, and the loss of the pane clears
 * it. commitEditing must run before OK or a unit change goes ahead, since the focused field may
 * hold an edit not yet applied.
 */
#include "LayoutEditorController.h"

#include "CCNumberFormatter.h"
#include "CEnvelopeEditorController.h"
#include "CLabelEditorController.h"
#include "LabelBuilder.h"
#include "LayoutEditorRules.h"
#include "LayoutValues.h"
#include "Strings.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

#include <climits>

namespace lw {

LayoutEditorController::LayoutEditorController(QObject *parent) : QObject(parent)
{
    _view = new QWidget;
    _view->setObjectName(QStringLiteral("layoutEditor"));
    _view->installEventFilter(this);
    // A window that adopted the pane may delete it first: the controls are gone with it.
    connect(_view, &QObject::destroyed, this, [this] {
        // Without a copy, fieldEdited, commitEditing and changeUnits return at once, so none of
        // them touches a deleted widget.
        _format.reset();
        _fields.clear();
        _refusedField = nullptr;
    });
}

LayoutEditorController::~LayoutEditorController()
{
    // Fields losing the focus while the pane goes must not reach the editor being destroyed.
    _format.reset();
    if (_view) {
        // This cuts the connections from the whole widget tree to this object, lambdas included,
        // as a pane adopted by a window lives on after the controller.
        for (QObject *child : _view->findChildren<QObject *>())
            disconnect(child, nullptr, this, nullptr);
    }
    // The pane is ours until a window adopts it.
    if (_view && !_view->parent())
        delete _view.data();
}

std::unique_ptr<LayoutEditorController>
LayoutEditorController::editorForDocumentType(documentType type)
{
    if (type == 0 || type == 45)
        return std::make_unique<CLabelEditorController>();
    if (type == 1)
        return std::make_unique<CEnvelopeEditorController>();
    return nullptr;
}

void LayoutEditorController::makeCommonControls()
{
    _name = makeField("name", 4, FieldKind::Text);
    _units = new QComboBox(_view);
    _units->setObjectName(QStringLiteral("units"));
    // The order of the items is the unit number stored in the layout: index 0 millimetres, index 1
    // inches. changeUnits hands the index to setUnits as it is.
    _units->addItem(Strings::vm(QStringLiteral("Millimeters")));
    _units->addItem(Strings::vm(QStringLiteral("Inches")));
    // `activated` comes from a choice by the user and not from setCurrentIndex, so putting the old
    // unit back in changeUnits does not call it again.
    connect(_units, &QComboBox::activated, this, &LayoutEditorController::changeUnits);

    _imageView = new QLabel(_view);
    _imageView->setObjectName(QStringLiteral("imageView"));
    _imageView->setAlignment(Qt::AlignCenter);

    _message = new QLabel(_view);
    _message->setObjectName(QStringLiteral("message"));
    _message->setWordWrap(true);
    QPalette pal = _message->palette();
    pal.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    _message->setPalette(pal);

    _btnOk = new QPushButton(Strings::vm(QStringLiteral("OK")), _view);
    _btnOk->setObjectName(QStringLiteral("btnOk"));
    _btnOk->setDefault(true);
    _btnCancel = new QPushButton(Strings::vm(QStringLiteral("Cancel")), _view);
    _btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(_btnOk, &QPushButton::clicked, this, &LayoutEditorController::btnOK);
    connect(_btnCancel, &QPushButton::clicked, this, &LayoutEditorController::btnCancel);
}

QString LayoutEditorController::vm(const char *key)
{
    return Strings::vm(QString::fromLatin1(key));
}

QLabel *LayoutEditorController::caption(const char *key, QWidget *parent)
{
    return lableFor(vm(key), colonLabel, parent);
}

// Needs the widgets of makeCommonControls, and runs once per pane, as a widget takes one top
// layout.
void LayoutEditorController::layOutPane(QGridLayout *form)
{
    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(_imageView, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_message, 1);
    buttons->addWidget(_btnCancel);
    buttons->addWidget(_btnOk);
    auto *outer = new QVBoxLayout(_view);
    outer->addLayout(top);
    outer->addLayout(buttons);
}

QLineEdit *LayoutEditorController::makeField(const char *name, int tag, FieldKind kind)
{
    auto *field = new QLineEdit(_view);
    field->setObjectName(QString::fromLatin1(name));
    FieldInfo info;
    info.tag = tag;
    info.kind = kind;
    if (kind == FieldKind::Length) {
        info.formatter = new CCNumberFormatter(field);
        info.formatter->setFormat(QStringLiteral("0.00"));
    }
    if (kind != FieldKind::Text) {
        field->setAlignment(Qt::AlignRight);
        field->setMinimumWidth(90);
    }
    _fields.insert(field, info);
    field->installEventFilter(this);
    connect(field, &QLineEdit::editingFinished, this, [this, field] { fieldEdited(field); });
    return field;
}

QLineEdit *LayoutEditorController::fieldWithTag(int tag) const
{
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it) {
        if (it->tag == tag)
            return it.key();
    }
    return nullptr;
}

int LayoutEditorController::tagOf(QLineEdit *field) const
{
    return _fields.value(field).tag;
}

CCNumberFormatter *LayoutEditorController::formatterOf(QLineEdit *field) const
{
    return _fields.value(field).formatter;
}

void LayoutEditorController::setLengthFormats(int unit)
{
    const QString format = unit == 0 ? QStringLiteral("0.00") : QStringLiteral("0.0000");
    for (const FieldInfo &info : std::as_const(_fields)) {
        if (info.formatter)
            info.formatter->setFormat(format);
    }
}

// Replaces both limits at once: an omitted one is removed, not kept. Limits are in display units,
// so they must be set anew when the unit changes; showNameAndUnit does so for width and height.
void LayoutEditorController::setFieldLimits(QLineEdit *field, std::optional<double> minimum,
                                            std::optional<double> maximum)
{
    auto it = _fields.find(field);
    if (it == _fields.end())
        return;
    it->minimum = minimum;
    it->maximum = maximum;
}

std::optional<double> LayoutEditorController::fieldMaximum(QLineEdit *field) const
{
    return _fields.value(field).maximum;
}

// A text that cannot be read also gives 0, so a caller that must tell it from a typed 0 runs
// checkField or commitEditing first.
double LayoutEditorController::fieldNumber(QLineEdit *field) const
{
    const FieldInfo info = _fields.value(field);
    if (info.kind == FieldKind::Count)
        return fieldCount(field);
    double value = 0;
    if (!info.formatter || !info.formatter->getObjectValue(&value, field->text()))
        return 0;
    return value;
}

void LayoutEditorController::setFieldNumber(QLineEdit *field, double displayValue)
{
    if (CCNumberFormatter *f = formatterOf(field))
        field->setText(f->stringForValue(displayValue));
}

namespace {

// A count as typed: blanks around digits; empty is 0. False for anything else or a number
// beyond the int range.
bool parseCount(const QString &text, int *count)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *count = 0;
        return true;
    }
    bool ok = false;
    // Read as 64 bits so that a number too big for int is seen and refused instead of wrapping:
    // "3000000000" parses but exceeds INT_MAX. The plus sign is tested apart because toLongLong
    // accepts "+5".
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < 0 || v > INT_MAX || t.startsWith(u'+'))
        return false;
    *count = int(v);
    return true;
}

} // namespace

int LayoutEditorController::fieldCount(QLineEdit *field) const
{
    int count = 0;
    return parseCount(field->text(), &count) ? count : 0;
}

bool LayoutEditorController::checkField(QLineEdit *field, QString *why) const
{
    const FieldInfo info = _fields.value(field);
    switch (info.kind) {
    case FieldKind::Text:
        return true;
    case FieldKind::Count: {
        int count = 0;
        if (parseCount(field->text(), &count))
            return true;
        *why = tr("\"%1\" is not a whole number of 0 or more.").arg(field->text().trimmed());
        return false;
    }
    case FieldKind::Length:
        break;
    }
    double value = 0;
    // The formatter is set here: makeField gives one to each Length field, and an unregistered
    // field counts as Text and has returned above.
    if (!info.formatter->getObjectValue(&value, field->text(), why))
        return false;
    // Limits count as the field shows them: a radius lowered to a limit of 2.005 shows and
    // keeps "2.01".
    auto shown = [&](double limit) {
        double v = limit;
        info.formatter->getObjectValue(&v, info.formatter->stringForValue(limit));
        return v;
    };
    // Both limits are themselves allowed: with a minimum of 3.81, "3.81" passes and "3.80" is
    // refused.
    if (info.minimum && value < shown(*info.minimum)) {
        *why = tr("Enter a number of at least %1.")
                   .arg(info.formatter->stringForValue(*info.minimum));
        return false;
    }
    if (info.maximum && value > shown(*info.maximum)) {
        *why = tr("Enter a number of at most %1.")
                   .arg(info.formatter->stringForValue(*info.maximum));
        return false;
    }
    return true;
}

// Converts through millimetres: with inches shown, "60 mm" becomes 60 × 1 / 25.4 = 2.3622; with
// millimetres shown, "2 in" becomes 2 × 25.4 / 1 = 50.80. The result has no unit name, so the
// repeated calls from the focus filter, fieldEdited and commitEditing leave it as it is.
void LayoutEditorController::takeTypedUnit(QLineEdit *field)
{
    const FieldInfo info = _fields.value(field);
    if (info.kind != FieldKind::Length || !info.formatter)
        return;
    const QString text = field->text().trimmed();
    // Millimetres per unit; a point is 1/72 inch, so "12 pt" is 4.23 mm. No ending is the tail of
    // another, so the order does not matter.
    static const struct {
        const char *name;
        double millimetres;
    } units[] = {{"mm", 1.0}, {"cm", 10.0}, {"in", 25.4}, {"pt", 25.4 / 72.0}};
    for (const auto &unit : units) {
        const QString name = QString::fromLatin1(unit.name);
        if (!text.endsWith(name, Qt::CaseInsensitive))
            continue;
        const QString digits = text.left(text.size() - name.size()).trimmed();
        bool ok = false;
        double number = QLocale().toDouble(digits, &ok);
        if (!ok)
            number = digits.toDouble(&ok); // "2.5 in" also where the comma is the separator
        if (!ok || !std::isfinite(number))
            return; // the field's own check says what is wrong
        const double shownMillimetres = _units && _units->currentIndex() == 0 ? 1.0 : 25.4;
        field->setText(info.formatter->stringForValue(number * unit.millimetres / shownMillimetres));
        return;
    }
}

void LayoutEditorController::showFieldError(QLineEdit *field, const QString &why)
{
    // Remembered so that fieldEdited removes the message when this field is mended, not when
    // another one is.
    _refusedField = field;
    _message->setText(why);
    field->setToolTip(why);
    if (!field->hasFocus()) {
        field->setFocus(Qt::OtherFocusReason);
        // Inside a focus change the new focus wins; take it back once that change is done.
        QTimer::singleShot(0, field, [field] {
            // The field is the timer's context object, so this call is dropped if the field is
            // deleted before it runs.
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        });
    }
    field->selectAll();
}

// Watches the pane for keys that its children let through, and the fields for the loss of focus.
// The focus branch runs before the field handles the event, so the typed unit is converted and a
// bad text reported before editingFinished leads to fieldEdited.
bool LayoutEditorController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _view.data()) {
        // Return ends a field's edit (the field has handled it) and stops there, so a window's
        // default button (OK) does not confirm the whole layout with it.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && _fields.contains(focused))
                return true;
            // Escape is the editor's Cancel: one level back, not the window it sits in.
            if (key == Qt::Key_Escape) {
                btnCancel();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut && _format) {
        auto *field = static_cast<QLineEdit *>(watched);
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving for another window or a menu is no end of the edit.
        QString why;
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && field->isEnabled()) {
            takeTypedUnit(field);
            if (!checkField(field, &why))
                showFieldError(field, why);
        }
    }
    return QObject::eventFilter(watched, event);
}

void LayoutEditorController::clearFieldError()
{
    // The message label and the fields die with the pane, and Cancel can still come here after
    // that.
    if (!_view)
        return;
    if (_refusedField)
        _refusedField->setToolTip(QString());
    _refusedField = nullptr;
    _message->clear();
}

void LayoutEditorController::fieldEdited(QLineEdit *field)
{
    if (!_format)
        return;
    takeTypedUnit(field);
    QString why;
    if (!checkField(field, &why)) {
        showFieldError(field, why);
        return;
    }
    if (_refusedField == field)
        clearFieldError();
    // Clearing the mark before the call keeps commitEditing from applying the same edit a second
    // time.
    field->setModified(false);
    textField(field);
}

// Checks the enabled fields before the pending edit is applied; disabled ones are passed over
// whatever they hold. Other fields were applied when they lost the focus, so just the focused one
// can be pending, and its modified mark tells whether it is.
bool LayoutEditorController::commitEditing()
{
    if (!_format)
        return false;
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it) {
        QString why;
        if (it.key()->isEnabled())
            takeTypedUnit(it.key());
        if (it.key()->isEnabled() && !checkField(it.key(), &why)) {
            showFieldError(it.key(), why);
            return false;
        }
    }
    clearFieldError();
    auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (focused && _fields.contains(focused) && focused->isModified()) {
        focused->setModified(false);
        textField(focused);
    }
    return true;
}

void LayoutEditorController::btnOK()
{
    if (saveChanges())
        emit editorOK(_contextInfo);
}

void LayoutEditorController::btnCancel()
{
    clearFieldError();
    emit editorCancel();
}

// Order matters: the pending edit is committed while the copy still has the old unit, then the
// unit is switched and the controls are filled again. Stored lengths are points, so none needs
// converting.
void LayoutEditorController::changeUnits(int index)
{
    if (!_format)
        return;
    if (index < 0 || index > 1 || !commitEditing()) {
        // The pop-up already shows the new choice by now, so a refusal must set it back to the
        // copy's unit.
        _units->setCurrentIndex(_format->Units() == 0 ? 0 : 1);
        return;
    }
    _format->setUnits(index);
    updateControls();
}

QSizeF LayoutEditorController::previewArea() const
{
    return QSizeF(_imageView->contentsRect().size());
}

void LayoutEditorController::showImage(const QImage &image)
{
    _image = image;
    _imageView->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

// Stays on the current row, so pairs at columns 0 and 2 sit side by side; `next` must follow
// before another row begins. across and addNameRow move on by themselves.
void LayoutEditorController::FormRows::pair(QWidget *caption, QWidget *field, int column)
{
    grid->addWidget(caption, row, column, Qt::AlignRight);
    grid->addWidget(field, row, column + 1);
}

void LayoutEditorController::FormRows::across(QWidget *widget)
{
    grid->addWidget(widget, row++, 0, 1, 4);
}

void LayoutEditorController::addNameRow(FormRows &rows)
{
    rows.grid->addWidget(caption("Name", _view), rows.row, 0, Qt::AlignRight);
    rows.grid->addWidget(_name, rows.row++, 1, 1, 3);
}

bool LayoutEditorController::takeCopy(const CATemplateFormat &layout)
{
    if (!_view)
        return false;
    _format = layout.copy();
    return true;
}

// The controls are filled before the focus moves, because a field losing the focus is checked at
// once and would otherwise be judged on the text of an earlier edit.
void LayoutEditorController::showEditedCopy(bool contextInfo)
{
    clearFieldError();
    updateControls();
    _contextInfo = contextInfo;
    _name->setFocus(Qt::OtherFocusReason);
}

double LayoutEditorController::showNameAndUnit(const CATemplateFormat &layout, QLineEdit *width,
                                               QLineEdit *height)
{
    _name->setText(layout.ID());
    const int unit = layout.Units() == 0 ? 0 : 1;
    setLengthFormats(unit);
    // The same size in both units: 0.15 in × 25.4 = 3.81 mm.
    const double minimum = unit == 0 ? 3.81 : 0.15;
    setFieldLimits(width, minimum, std::nullopt);
    setFieldLimits(height, minimum, std::nullopt);
    _units->setCurrentIndex(unit);
    return editorUnitsPerPoint(unit);
}

// Nothing is stored when the commit fails, so the caller must stop on an empty result before it
// writes its own fields.
std::optional<double> LayoutEditorController::storeNameAndUnit()
{
    if (!commitEditing())
        return std::nullopt;
    _format->setID(_name->text());
    const int unit = _units->currentIndex() == 0 ? 0 : 1;
    _format->setUnits(unit);
    return editorPointsPerUnit(unit);
}

float LayoutEditorController::pointsOf(QLineEdit *field, double pointsPerUnit) const
{
    return toFloat(fieldNumber(field) * pointsPerUnit);
}

} // namespace lw
