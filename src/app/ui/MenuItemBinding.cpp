/*
 * Keeps a QAction and a model value in step in both directions. A change seen by the
 * KeyValueObserver runs refresh(), which sets the enabled state and the title or check mark;
 * triggering the action runs chosen(), which writes the negated value back and refreshes. Both
 * read through value(), so display and toggling start from the same transformed value.
 */
#include "MenuItemBinding.h"

#include "KeyValue.h"
#include "KeyValueMarker.h"
#include "KeyValueObserver.h"
#include "ValueTransformers.h"

#include <QAction>

namespace lw {

namespace {

constexpr const char *kBinding = "lwMenuItemBinding";

// No value counts as false, and so does a marker, which is first replaced by nothing.
bool isTrueMenuItemBinding(const QVariant &value)
{
    const QVariant plain = nilInsteadOfMarker(value);
    return plain.isValid() && plain.toBool();
}

} // namespace

MenuItemBinding::MenuItemBinding(QAction *action, Kind kind, KeyValue *observed,
                                 const QString &keyPath, const BindingOptions &options)
    : QObject(action), m_action(action), m_kind(kind),
      m_observer(new KeyValueObserver(observed, keyPath, this)), m_options(options)
{
    // Stored as a plain QObject pointer so that of() can find the binding from the action alone.
    action->setProperty(kBinding, QVariant::fromValue(static_cast<QObject *>(this)));
    connect(m_observer, &KeyValueObserver::valueChanged, this, &MenuItemBinding::refresh);
    connect(action, &QAction::triggered, this, &MenuItemBinding::chosen);
    refresh();
}

MenuItemBinding::~MenuItemBinding() = default;

MenuItemBinding *MenuItemBinding::of(const QAction *action)
{
    if (!action) {
        return nullptr;
    }
    return qobject_cast<MenuItemBinding *>(action->property(kBinding).value<QObject *>());
}

void MenuItemBinding::setTitles(const QString &yesTitle, const QString &noTitle)
{
    m_yesTitle = yesTitle;
    m_noTitle = noTitle;
    refresh();
}

void MenuItemBinding::setObserved(KeyValue *observed)
{
    m_observer->setRoot(observed); // refreshes through valueChanged
    refresh();
}

KeyValue *MenuItemBinding::observed() const
{
    return m_observer->root();
}

QString MenuItemBinding::keyPath() const
{
    return m_observer->keyPath();
}

QVariant MenuItemBinding::value() const
{
    // A selection's summary reads as its one value, or the marker of objects that differ.
    QVariant raw = m_observer->value();
    // The summary is reduced before the transformer runs, so a custom transformer gets the single
    // value or a marker, not the summary.
    if (isSelectionSummary(raw)) {
        raw = OneOrNoneTransformer::shared()->transformedValue(raw);
    }
    return m_options.transformer ? m_options.transformer(raw) : raw;
}

void MenuItemBinding::refresh()
{
    // An unresolved path leaves the item disabled, with the yes-title or no check mark.
    const bool resolved = m_observer->isResolved();
    const QVariant v = resolved ? value() : QVariant();
    // A command key answers the not-applicable marker while it cannot run.
    m_action->setEnabled(resolved && keyValueMarker(v) != KeyValueMarker::NotApplicable);
    if (m_kind == Kind::Title) {
        // Nothing and the markers read as the yes-title.
        const bool no = resolved && !isKeyValueMarker(v) && v.isValid() && !v.toBool();
        m_action->setText(no ? m_noTitle : m_yesTitle);
    } else if (m_action->isCheckable()) {
        m_action->setChecked(isTrueMenuItemBinding(v));
    }
}

void MenuItemBinding::chosen()
{
    // Nothing is written without an object to take the value; the refresh undoes the check mark Qt
    // has just flipped.
    if (!m_observer->isResolved()) {
        refresh();
        return;
    }
    // The item's own check toggle is not the truth; the model is.
    const bool current = isTrueMenuItemBinding(value());
    // When selected objects differ, the value is a marker and counts as false, so choosing the
    // item writes true; choosing it again, once all hold true, writes false.
    m_observer->setValue(!current);
    // Needed even if the write changed nothing, since a checkable QAction flips its own mark
    // before it emits triggered.
    refresh();
}

} // namespace lw
