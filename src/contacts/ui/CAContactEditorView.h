#pragma once
// CAContactEditorView: the contact editor's form over a CAContactEditorController: 25 line
// edits whose grey placeholder is the field's title (never a value), the Home/Work/Other tabs
// for the address-type fields (drawn on a slightly darker ground), the custom, related-name and
// instant-messaging pop-ups, and row captions. A field's editing end saves the form into the
// working copy. Embeddable (the print-multiple window hosts it) and shown by
// CAContactEditorDialog with OK and Cancel. Right clicks into fields open no menu.

#include "CAContactEditorController.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace lw {

class CAContactEditorView : public QWidget
{
    Q_OBJECT
public:
    explicit CAContactEditorView(QWidget *parent = nullptr);

    CAContactEditorController &controller() { return m_controller; }
    QLineEdit *field(CAContactEditorController::Field field) const { return m_fields[field]; }
    QTabBar *tabBar() const { return m_tabs; }
    QComboBox *popup(CAContactEditorController::Popup popup) const
    {
        return m_popups[int(popup)];
    }

private:
    void refresh();

    CAContactEditorController m_controller;
    std::array<QLineEdit *, CAContactEditorController::FieldCount> m_fields{};
    std::array<QComboBox *, 3> m_popups{};
    QTabBar *m_tabs = nullptr;
    bool m_refreshing = false;
};

// The editor in a window of its own: OK answers the edited person, Cancel nothing.
class CAContactEditorDialog : public QDialog
{
    Q_OBJECT
public:
    using Done = std::function<void(const std::optional<Person> &)>;

    explicit CAContactEditorDialog(QWidget *parent = nullptr);

    // Shows the person as a sheet on `window` (through ModalPresenter); `done` hears the end.
    void openForPerson(const Person &person, QWidget *window, Done done);

    CAContactEditorView *editorView() const { return m_view; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void finish(bool confirmed);

    CAContactEditorView *m_view = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    Done m_done;
};

} // namespace lw
