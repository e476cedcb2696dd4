#pragma once
// MenuItemBinding: ties a menu item to a key path of a KeyValue object. A check binding shows
// the value as the item's check mark (when the item shows one) and writes the toggled value when
// the item is chosen, which is how bound commands run ("openChangeLayoutDialog" set to true opens
// the sheet). A title binding shows the yes-title while the value is true and the no-title while
// it is false; nothing, a marker (mixed selection, no selection, not applicable) shows the
// yes-title. The item is enabled while the path reaches an object that has the key. A
// selection's summary ({"value", "multipleValue"}) reads as its value, or as the multiple-values
// marker when the selected objects differ. Owned by
// its QAction (a child of it).

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QAction;

namespace lw {

class KeyValue;
class KeyValueObserver;

// What a binding does with the value between the model and the item.
struct BindingOptions {
    // Applied to every value read (for example "one value or a marker" of a selection summary).
    std::function<QVariant(const QVariant &)> transformer;
};

class MenuItemBinding : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Check, Title };

    MenuItemBinding(QAction *action, Kind kind, KeyValue *observed, const QString &keyPath,
                    const BindingOptions &options = {});
    ~MenuItemBinding() override;

    static MenuItemBinding *of(const QAction *action); // null for an unbound item

    void setTitles(const QString &yesTitle, const QString &noTitle);
    void setObserved(KeyValue *observed);
    KeyValue *observed() const;
    QString keyPath() const;

    // The value as the item shows it (transformed; markers kept).
    QVariant value() const;
    // Brings enabled state, check mark and title up to date.
    void refresh();

private:
    void chosen();

    QAction *m_action;
    Kind m_kind;
    KeyValueObserver *m_observer;
    BindingOptions m_options;
    QString m_yesTitle;
    QString m_noTitle;
};

} // namespace lw
