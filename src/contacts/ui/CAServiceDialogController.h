#pragma once
// CAServiceDialogController: the form that shows the fields recognised in a free-text address
// (AddressRecognizer::parseServiceText) for correction; OK makes a person of them (names,
// company, department and one work address), Cancel makes none. Shown through ModalPresenter.

#include "AddressRecognizer.h"
#include "Person.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace lw {

class CAServiceDialogController : public QDialog
{
    Q_OBJECT
public:
    using Done = std::function<void(const std::optional<Person> &person)>;

    explicit CAServiceDialogController(QWidget *parent = nullptr);

    // Fills the form and shows it on `window`; `done` gets the person on OK, nothing on Cancel.
    void openDialog(const AddressRecord &record, QWidget *window, Done done);

    // Each field's text becomes the record's value under its key ("Prefix", …, "Country").
    void initFormWithDictionary(const AddressRecord &record);
    // The person of the form as it stands; empty fields give empty values, not missing ones.
    Person initDictionarWithForm() const;

    // The edit field of a record key; null for another key.
    QLineEdit *editField(const QString &key) const;
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    void close(int tag);

    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    std::array<QLineEdit *, 11> m_fields{};
    Done m_done;
};

} // namespace lw
