/*
 * Lets the user correct the parts of a recognised address and makes a person from the result. One
 * table, kForm, gives the order of the edit fields, their captions and the record keys that fill
 * them. openDialog() fills the form and stores the callback; both buttons and any other end of the
 * sheet lead to close(), which calls it once.
 */
#include "CAServiceDialogController.h"

#include "ModalPresenter.h"
#include "MultiValue.h"
#include "Strings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lw {

namespace {

// The form's fields in order: label (strings table "vm") and record key.
struct FormField {
    const char *label;
    const char *key;
};

// Caption and key may differ: the field captioned "Street Address" is filled from the key
// "Street". The number of rows must equal the size of m_fields in the header.
constexpr std::array<FormField, 11> kForm{{
    {"Prefix", "Prefix"},
    {"First Name", "First Name"},
    {"Last Name", "Last Name"},
    {"Suffix", "Suffix"},
    {"Company", "Company"},
    {"Department", "Department"},
    {"Street Address", "Street"},
    {"City", "City"},
    {"State / Province / Prefecture", "State"},
    {"ZIP/Postal Code", "Zip"},
    {"Country", "Country"},
}};

// Indexes into kForm and m_fields, so the order must match the table: City is 7 in both. A row
// added or moved there has to be added or moved here.
enum { Prefix, FirstName, LastName, Suffix, Company, Department, Street, City, State, Zip, Country };

} // namespace

CAServiceDialogController::CAServiceDialogController(QWidget *parent) : QDialog(parent)
{
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setObjectName(QString::fromLatin1(kForm[i].key));
        form->addRow(Strings::vm(QString::fromLatin1(kForm[i].label)), m_fields[i]);
    }
    m_okButton = new QPushButton(Strings::vm(QStringLiteral("OK")), this);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(Strings::vm(QStringLiteral("Cancel")), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    connect(m_okButton, &QPushButton::clicked, this, [this] { close(1); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { close(0); });
}

void CAServiceDialogController::openDialog(const AddressRecord &record, QWidget *window,
                                           Done done)
{
    initFormWithDictionary(record);
    m_done = std::move(done);
    // The Dialog flag keeps it a window of its own under the new parent.
    if (window && parentWidget() != window) {
        setParent(window, windowFlags() | Qt::Dialog);
    }
    ModalPresenter::current().presentSheet(this, [this](int result) {
        if (m_done) {
            close(result == QDialog::Accepted ? 1 : 0);
        }
    });
}

// Tag 1 is OK, another tag is Cancel. m_done is emptied before QDialog::done(), so the presenter's
// callback does not enter here a second time; the person is read from the fields afterwards, which
// still hold their text.
void CAServiceDialogController::close(int tag)
{
    Done done = std::move(m_done);
    m_done = {};
    if (isVisible()) {
        QDialog::done(tag == 1 ? QDialog::Accepted : QDialog::Rejected);
    }
    if (done) {
        done(tag == 1 ? std::optional<Person>(initDictionarWithForm()) : std::nullopt);
    }
}

void CAServiceDialogController::initFormWithDictionary(const AddressRecord &record)
{
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        m_fields[i]->setText(record.value(QString::fromLatin1(kForm[i].key)));
    }
}

// Takes the record key, not the caption, and compares it exactly, with case.
QLineEdit *CAServiceDialogController::editField(const QString &key) const
{
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        if (key == QLatin1String(kForm[i].key)) {
            return m_fields[i];
        }
    }
    return nullptr;
}

Person CAServiceDialogController::initDictionarWithForm() const
{
    auto text = [this](int field) { return m_fields[std::size_t(field)]->text(); };
    Person person;
    person.setValue(text(FirstName), kABFirstNameProperty);
    person.setValue(text(LastName), kABLastNameProperty);
    person.setValue(text(Company), kABOrganizationProperty);
    person.setValue(text(Department), kABDepartmentProperty);
    // The prefix, such as "Dr.", is stored as the title property; the form has no job title.
    person.setValue(text(Prefix), kABTitleProperty);
    person.setValue(text(Suffix), kABSuffixProperty);
    QVariantMap address;
    address.insert(kABAddressStreetKey, text(Street));
    address.insert(kABAddressCityKey, text(City));
    address.insert(kABAddressStateKey, text(State));
    address.insert(kABAddressZIPKey, text(Zip));
    address.insert(kABAddressCountryKey, text(Country));
    // The address property holds a list of labelled addresses, so even this single one is wrapped,
    // under the work label.
    MultiValue addresses;
    addresses.addValue(address, kABAddressWorkLabel);
    person.setValue(QVariant::fromValue(addresses), kABAddressProperty);
    return person;
}

} // namespace lw
