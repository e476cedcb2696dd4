#pragma once
// ControlBinding: ties one control to a key path of a KeyValue object (in the panels, the
// selection controller of the main window): the control shows the value and a user's change is
// written back. Controls: line edits (through a number formatter when one is set), steppers,
// sliders, check boxes (mixed state for multiple values), push buttons (a click writes YES,
// which runs a command key), pop-ups (items carry their "id" as data), colour wells and image
// views. A binding of kind Enabled or Enabled2 only enables the control; a control is enabled
// when all its bindings allow it. Owned by the control (a child of it).
//
// The options' transformer turns the value read into the value shown (and its reverse the
// value written); markers (multiple values, no selection, not applicable) that reach the
// control show the placeholder of the options' kind. A validator may adjust or refuse a value:
// a refused value is not written, the control shows the model's value again and `refused`
// says why. Changes of the observed path are coalesced: a burst of notices refreshes the
// control once, on the event loop.

#include "CCNumberFormatter.h"
#include "KeyValueMarker.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace lw {

class KeyValue;
class KeyValueObserver;

// The placeholder shown for markers and for nothing.
enum placeholdersType : int {
    placeholdersNone = 0,  // buttons, sliders, steppers, enabling
    placeholdersText = 1,  // text fields: the empty string
    placeholdersColor = 2, // colour wells: white
    placeholdersIndex = 3, // pop-ups: -1, so no entry is chosen
};

using ValueTransform = std::function<QVariant(const QVariant &)>;

struct ControlBindingOptions {
    ValueTransform transform; // read value -> shown value; none: as read
    ValueTransform reverse;   // shown value -> written value; none: as shown
    placeholdersType placeholders = placeholdersNone;
    // May replace *value; false refuses it, *message (when set) saying why.
    std::function<bool(QVariant *value, QString *message)> validate;
};

class ControlBinding : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Value, Enabled, Enabled2 };

    ControlBinding(QWidget *control, Kind kind, KeyValue *observed, const QString &keyPath,
                   const ControlBindingOptions &options = {});
    ~ControlBinding() override;

    static ControlBinding *of(const QWidget *control, Kind kind = Kind::Value);

    QWidget *control() const { return m_control; }
    Kind kind() const { return m_kind; }
    QString keyPath() const;
    KeyValue *observed() const;
    void setObserved(KeyValue *observed);

    // Number text of a line edit; owned by the binding's control.
    void setFormatter(CCNumberFormatter *formatter);
    CCNumberFormatter *formatter() const { return m_formatter; }

    // The value as the control shows it (transformed, markers kept); nothing while the path
    // does not resolve.
    QVariant value() const;
    // Writes a shown value (reverse-transformed, validated); false when it was refused.
    bool commit(const QVariant &shown);

    // Brings the control up to date now / on the event loop, once for any number of calls.
    void refresh();
    void setNeedsRefresh();
    int refreshCount() const { return m_refreshCount; }
    // Whether this binding lets the control be enabled.
    bool allowsEnabled() const { return m_allows; }

signals:
    void refused(const QString &message);
    void accepted(); // a value the user gave was taken
    void refreshed();

private:
    void connectControl();
    void show(const QVariant &shown);
    void updateEnabled();
    void controlEdited();

    QPointer<QWidget> m_control;
    Kind m_kind;
    KeyValueObserver *m_observer;
    ControlBindingOptions m_options;
    QPointer<CCNumberFormatter> m_formatter;
    bool m_pending = false;
    bool m_updating = false;
    bool m_allows = true;
    int m_refreshCount = 0;
};

// Refreshes every binding below `root` (coalesced), after an undo or a change of the root.
void setBindingsNeedRefresh(QWidget *root);
// Gives every binding below `root` a new observed object.
void setBindingsObserved(QWidget *root, KeyValue *observed);

} // namespace lw
