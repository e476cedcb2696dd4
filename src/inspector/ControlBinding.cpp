/*
 * Keeps a control's value or enabled state in step with the model value at a key path. Model
 * changes reach setNeedsRefresh, which gathers them into one queued refresh; that reads value(),
 * shows it and settles whether the control is enabled. Edits go the other way through commit:
 * reverse transformer, validation, then the write through the observer. The bindings of one
 * control find each other through dynamic properties set on it, so their enabled answers can be
 * combined.
 */
#include "ControlBinding.h"

#include "CCNumberFormatter.h"
#include "IImageView.h"
#include "KeyValue.h"
#include "KeyValueCompare.h"
#include "KeyValueObserver.h"
#include "PanelControls.h"
#include "Strings.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace lw {

namespace {

// The property under which of() finds a binding. Each kind needs its own name, or a second kind
// would push out the first.
const char *propertyName(ControlBinding::Kind kind)
{
    switch (kind) {
    case ControlBinding::Kind::Value:
        return "lwValueBinding";
    case ControlBinding::Kind::Enabled:
        return "lwEnabledBinding";
    case ControlBinding::Kind::Enabled2:
        return "lwEnabled2Binding";
    }
    return "lwValueBinding";
}

// What show() uses in place of a marker or an invalid value. An index of -1 selects no pop-up
// entry.
QVariant placeholder(placeholdersType kind)
{
    switch (kind) {
    case placeholdersText:
        return QString();
    case placeholdersColor:
        return QColor(Qt::white);
    case placeholdersIndex:
        return -1;
    case placeholdersNone:
        break;
    }
    return {};
}

bool isTrue(const QVariant &v)
{
    const QVariant plain = nilInsteadOfMarker(v);
    return plain.isValid() && plain.toBool();
}

// Bool counts as a number here, so a model's true finds the pop-up entry whose id is 1.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

// Registers on the control and shows the current value at once, so a pop-up's entries or a
// slider's range must be ready before. The control must not be null.
ControlBinding::ControlBinding(QWidget *control, Kind kind, KeyValue *observed,
                               const QString &keyPath, const ControlBindingOptions &options)
    : QObject(control), m_control(control), m_kind(kind),
      m_observer(new KeyValueObserver(observed, keyPath, this)), m_options(options)
{
    // Looked up before the property is overwritten; afterwards of() would find this binding and
    // the old one would go on listening.
    if (ControlBinding *old = of(control, kind)) {
        delete old; // one binding of each kind per control
    }
    control->setProperty(propertyName(kind), QVariant::fromValue(static_cast<QObject *>(this)));
    connect(m_observer, &KeyValueObserver::valueChanged, this, &ControlBinding::setNeedsRefresh);
    if (kind == Kind::Value) {
        connectControl();
    }
    refresh();
}

ControlBinding::~ControlBinding()
{
    // Cleared only while the property still names this binding, so that a successor stays
    // registered.
    if (m_control && of(m_control, m_kind) == this) {
        m_control->setProperty(propertyName(m_kind), QVariant());
    }
}

ControlBinding *ControlBinding::of(const QWidget *control, Kind kind)
{
    if (!control) {
        return nullptr;
    }
    return qobject_cast<ControlBinding *>(control->property(propertyName(kind)).value<QObject *>());
}

QString ControlBinding::keyPath() const
{
    return m_observer->keyPath();
}

KeyValue *ControlBinding::observed() const
{
    return m_observer->root();
}

void ControlBinding::setObserved(KeyValue *observed)
{
    m_observer->setRoot(observed);
    setNeedsRefresh();
}

void ControlBinding::setFormatter(CCNumberFormatter *formatter)
{
    // Only a formatter owned by this binding is deleted; one with another parent is left to that
    // parent.
    if (m_formatter && m_formatter != formatter && m_formatter->parent() == this) {
        delete m_formatter;
    }
    m_formatter = formatter;
    if (formatter) {
        if (!formatter->parent()) {
            formatter->setParent(this);
        }
        connect(formatter, &CCNumberFormatter::formatChanged, this,
                &ControlBinding::setNeedsRefresh);
    }
    setNeedsRefresh();
}

QVariant ControlBinding::value() const
{
    // Only an unresolved path skips the transformer. Anything else reaches it unchecked, so a
    // transformer must cope with invalid values and markers.
    if (!m_observer->isResolved()) {
        return noSelectionMarker();
    }
    const QVariant raw = m_observer->value();
    return m_options.transform ? m_options.transform(raw) : raw;
}

// Takes the value as the control shows it and writes it in the model's terms. A reverse
// transformer can refuse an input by returning an invalid value.
bool ControlBinding::commit(const QVariant &shown)
{
    QVariant v = m_options.reverse ? m_options.reverse(shown) : shown;
    QString message;
    bool ok = v.isValid();
    if (ok && m_options.validate) {
        // The validator may rewrite v, and the rewritten value is the one that is written.
        ok = m_options.validate(&v, &message);
    }
    // Leaving a field commits its text again; only a new value counts as taken.
    const bool changed = !keyValuesEqual(value(), shown);
    // The comparison above has to come before this write, after which value() may already answer
    // the new value.
    if (ok) {
        ok = m_observer->setValue(v);
    }
    if (!ok) {
        if (message.isEmpty()) {
            message = Strings::cc(QStringLiteral("The value could not be set."));
        }
        refresh(); // the control shows the model's value again
        emit refused(message);
        return false;
    }
    // A model that answers no change notice still shows what it took.
    setNeedsRefresh();
    if (changed) {
        emit accepted();
    }
    return true;
}

// Many calls before the event loop runs again make one refresh. With this as the context object,
// the queued call is dropped if the binding is deleted first.
void ControlBinding::setNeedsRefresh()
{
    if (m_pending) {
        return;
    }
    m_pending = true;
    QMetaObject::invokeMethod(
        this, [this] {
            // A direct refresh in the meantime has cleared the flag and left nothing to do.
            if (m_pending) {
                refresh();
            }
        },
        Qt::QueuedConnection);
}

void ControlBinding::refresh()
{
    // Cleared first, so that a change reported while the control is being updated queues another
    // pass instead of being lost.
    m_pending = false;
    ++m_refreshCount;
    if (!m_control) {
        return;
    }
    const QVariant shown = value();
    const std::optional<KeyValueMarker> marker = keyValueMarker(shown);
    if (m_kind == Kind::Value) {
        // Nothing to edit without a selection or where the property does not apply.
        m_allows = m_observer->isResolved() && marker != KeyValueMarker::NoSelection &&
                   marker != KeyValueMarker::NotApplicable;
        // Keeps the slider handlers from writing a value back to the model just because it is
        // being shown.
        m_updating = true;
        show(shown);
        m_updating = false;
    } else {
        m_allows = m_observer->isResolved() && isTrue(shown);
    }
    updateEnabled();
    emit refreshed();
}

// Every binding on the control has to agree: if Value and Enabled allow it but Enabled2 does not,
// the control is disabled. A kind without a binding has no say.
void ControlBinding::updateEnabled()
{
    bool enabled = true;
    for (Kind k : {Kind::Value, Kind::Enabled, Kind::Enabled2}) {
        if (ControlBinding *b = of(m_control, k)) {
            enabled = enabled && b->allowsEnabled();
        }
    }
    m_control->setEnabled(enabled);
}

// The first matching cast decides how the value is shown. QCheckBox must be tried before
// QAbstractButton, its base class, or the mixed state would never be reached.
void ControlBinding::show(const QVariant &shown)
{
    const std::optional<KeyValueMarker> marker = keyValueMarker(shown);
    QVariant v = shown;
    // marker is still needed below, as a check box shows multiple values by its mixed state and
    // not by a placeholder.
    if (marker || !shown.isValid()) {
        v = placeholder(m_options.placeholders);
    }
    QWidget *c = m_control;
    if (auto *edit = qobject_cast<QLineEdit *>(c)) {
        // A value arriving while the user types leaves the typing alone.
        if (edit->hasFocus() && edit->isModified()) {
            return;
        }
        QString text;
        if (m_formatter && isNumber(v)) {
            text = m_formatter->stringForObjectValue(v);
        } else if (v.isValid() && !isKeyValueMarker(v)) {
            text = v.toString();
        }
        edit->setText(text);
        edit->setModified(false);
    } else if (auto *label = qobject_cast<QLabel *>(c)) {
        label->setText(m_formatter && isNumber(v) ? m_formatter->stringForObjectValue(v)
                                                  : v.toString());
    } else if (auto *stepper = qobject_cast<Stepper *>(c)) {
        // Without a number the stepper rests at 0, while the sliders go to their lower end.
        stepper->setValue(v.isValid() && isNumber(v) ? v.toDouble() : 0.0);
    } else if (auto *slider = qobject_cast<ValueSlider *>(c)) {
        slider->setDoubleValue(v.isValid() && isNumber(v) ? v.toDouble() : slider->minimumValue());
    } else if (auto *plainSlider = qobject_cast<QSlider *>(c)) {
        const QSignalBlocker block(plainSlider);
        plainSlider->setValue(v.isValid() ? v.toInt() : plainSlider->minimum());
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        int index = -1;
        // -1 means no entry, even if an entry had that id.
        if (v.isValid() && !(isNumber(v) && v.toInt() == -1)) {
            for (int i = 0; i < combo->count(); ++i) {
                // Numbers also match by their whole value, so a model's 2.0 finds the int id 2.
                // The first match wins.
                if (combo->itemData(i) == v ||
                    (isNumber(v) && isNumber(combo->itemData(i)) &&
                     combo->itemData(i).toLongLong() == v.toLongLong())) {
                    index = i;
                    break;
                }
            }
        }
        combo->setCurrentIndex(index);
    } else if (auto *well = qobject_cast<ColorWell *>(c)) {
        const QColor color = v.value<QColor>();
        well->setColor(color.isValid() ? color : QColor(Qt::white));
    } else if (auto *imageView = qobject_cast<IImageView *>(c)) {
        imageView->setImage(imageFromValue(v));
    } else if (auto *check = qobject_cast<QCheckBox *>(c)) {
        if (marker == KeyValueMarker::MultipleValues) {
            // Tristate is on only while values are mixed; otherwise a user's clicks would pass
            // through the mixed state too.
            check->setTristate(true);
            check->setCheckState(Qt::PartiallyChecked);
        } else {
            check->setTristate(false);
            check->setChecked(isTrue(v));
        }
    } else if (auto *button = qobject_cast<QAbstractButton *>(c)) {
        if (button->isCheckable()) {
            button->setChecked(isTrue(v));
        }
    }
}

// Only Value bindings come here. A QLabel has no branch, so it shows the model and never writes to
// it.
void ControlBinding::connectControl()
{
    QWidget *c = m_control;
    if (auto *edit = qobject_cast<QLineEdit *>(c)) {
        connect(edit, &QLineEdit::editingFinished, this, &ControlBinding::controlEdited);
    } else if (auto *stepper = qobject_cast<Stepper *>(c)) {
        connect(stepper, &Stepper::stepped, this, [this](double v) { commit(v); });
    } else if (auto *slider = qobject_cast<ValueSlider *>(c)) {
        connect(slider, &ValueSlider::doubleValueChanged, this, [this](double v) {
            if (!m_updating) {
                commit(v);
            }
        });
    } else if (auto *plainSlider = qobject_cast<QSlider *>(c)) {
        // Without tracking, a drag reports its value once, on release, and so makes one write.
        plainSlider->setTracking(false);
        connect(plainSlider, &QSlider::valueChanged, this, [this](int v) {
            if (!m_updating) {
                commit(v);
            }
        });
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        // activated comes from the user's choice and not from setCurrentIndex, so m_updating need
        // not be tested.
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            if (index >= 0) {
                commit(combo->itemData(index));
            }
        });
    } else if (auto *well = qobject_cast<ColorWell *>(c)) {
        connect(well, &ColorWell::colorChosen, this, [this](const QColor &color) { commit(color); });
    } else if (auto *imageView = qobject_cast<IImageView *>(c)) {
        connect(imageView, &IImageView::imageDropped, this,
                [this, imageView] { commit(valueFromImage(imageView->image())); });
    } else if (auto *check = qobject_cast<QCheckBox *>(c)) {
        connect(check, &QCheckBox::clicked, this, [this, check] {
            // A mixed box becomes on when clicked.
            const bool on = check->checkState() != Qt::Unchecked;
            check->setTristate(false);
            check->setChecked(on);
            commit(on);
        });
    } else if (auto *button = qobject_cast<QAbstractButton *>(c)) {
        // A button that is not checkable acts as a trigger and commits true on every click.
        connect(button, &QAbstractButton::clicked, this, [this, button](bool checked) {
            commit(button->isCheckable() ? checked : true);
        });
    }
}

void ControlBinding::controlEdited()
{
    auto *edit = qobject_cast<QLineEdit *>(m_control);
    if (!edit || m_updating || !edit->isModified()) {
        return; // tabbing through a field writes nothing
    }
    // Must come before commit or refresh: after Return the field still has the focus, and show()
    // would take modified text for typing in progress and leave it there.
    edit->setModified(false);
    // Without a formatter the text itself is committed, so turning it into a number is left to the
    // reverse transformer or the model.
    if (!m_formatter) {
        commit(edit->text());
        return;
    }
    double number = 0.0;
    QString error;
    if (!m_formatter->getObjectValue(&number, edit->text(), &error)) {
        refresh();
        emit refused(error.isEmpty() ? Strings::cc(QStringLiteral("Invalid number")) : error);
        return;
    }
    commit(number);
}

// Each binding is a child of its control, so searching the whole tree below root finds them all,
// those on root itself included.
void setBindingsNeedRefresh(QWidget *root)
{
    if (!root) {
        return;
    }
    for (ControlBinding *b : root->findChildren<ControlBinding *>()) {
        b->setNeedsRefresh();
    }
}

// The refreshes are queued, so the controls still show the former object's values when this
// returns.
void setBindingsObserved(QWidget *root, KeyValue *observed)
{
    if (!root) {
        return;
    }
    for (ControlBinding *b : root->findChildren<ControlBinding *>()) {
        b->setObserved(observed);
    }
}

} // namespace lw
