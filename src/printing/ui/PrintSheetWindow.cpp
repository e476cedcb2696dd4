/*
 * Builds the dialog that previews a print sheet and edits its settings, while a controller holds
 * the state. build() makes optional widgets just for the settings the controller has at that
 * moment; the others stay null pointers. A user's change is written into the controller's controls
 * and followed by the matching controller method, both inside act(), which then closes the dialog
 * if there is a return code or calls refresh(). refresh() copies the controls back into the
 * widgets without setting off their handlers again. Zooming goes straight to the preview pane and
 * leaves the controller out.
 */
#include "PrintSheetWindow.h"

#include "CAPrintViewController.h"
#include "CAScrollView.h"
#include "CCHelpButton.h"
#include "Person.h"
#include "PersonName.h"
#include "Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lw {

namespace {

// Rebuilds the box from the controller's menu. Separators take up an index of their own, so
// selectedIndex counts them, as does the index the box hands back: for "A", separator, "B",
// choosing "B" gives 2. A null box, for a pop-up that build() left out, is skipped.
void showPopUp(QComboBox *box, const PrintSheetPopUp &popUp)
{
    if (!box) {
        return;
    }
    // Emptying and refilling the box changes its current index several times; the blocker keeps
    // these steps from reaching listeners.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const PrintSheetMenuItem &item : popUp.items) {
        if (item.separator) {
            box->insertSeparator(box->count());
        } else {
            box->addItem(item.title, item.tag);
        }
    }
    box->setCurrentIndex(popUp.selectedIndex);
    box->setEnabled(popUp.enabled);
    box->setVisible(!popUp.hidden);
}

// An empty value leaves the box as it is. The signal is blocked because the boxes listen to
// toggled, which setChecked() also emits; otherwise showing a state would run the controller's
// action and refresh again.
void showCheck(QCheckBox *box, const std::optional<bool> &value)
{
    if (box && value) {
        const QSignalBlocker blocker(box);
        box->setChecked(*value);
    }
}

// The limits come from the stepper and the number from the field, so both have to be up to date in
// the controls before a refresh. The blocker stops valueChanged from being taken for a user's
// entry.
void showNumber(QSpinBox *box, const PrintSheetField &field, const PrintSheetStepper &stepper)
{
    if (!box) {
        return;
    }
    const QSignalBlocker blocker(box);
    // The range goes first because a spin box clamps its value: with an old range of 1 to 10,
    // setting 15 before the new range of 1 to 20 would leave 10. A maximum below the minimum is
    // raised to it, so 1 and 0 give the range 1 to 1.
    box->setRange(stepper.minimum, std::max(stepper.minimum, stepper.maximum));
    box->setValue(field.value);
}

// The row text for a person: the composed name or, when that is empty, the organization. With
// neither, the row is blank but still stands for a person in the count.
QString personTitle(const Person &person)
{
    const QString name = composedPersonName(person.stringValue(kABFirstNameProperty),
                                            person.stringValue(kABLastNameProperty));
    return name.isEmpty() ? person.stringValue(kABOrganizationProperty) : name;
}

} // namespace

PrintSheetWindow::PrintSheetWindow(CAPrintViewController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    // build() comes first because refresh() uses the preview pane, the page count and several
    // labels without a null check.
    build();
    refresh();
}

// Makes the widgets once and wires them up; their values come from refresh(). Which optional rows
// exist is decided here from the controls as they are now, so a setting that becomes present later
// gets no widget. Handlers fetch m_controller.controls() anew when they run.
void PrintSheetWindow::build()
{
    const PrintSheetControls &c = m_controller.controls();
    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    // The preview with its zoom and page.
    auto *previewColumn = new QVBoxLayout;
    m_pane = new CAScrollView(this);
    m_pane->setMinimumSize(360, 420);
    m_pane->drawBackground(true);
    previewColumn->addWidget(m_pane, 1);
    // Asked at each paint: the controller replaces its print view when the sheet starts again.
    m_pane->setPrintViewSource([this] { return m_controller.printView(); });
    auto *pageRow = new QHBoxLayout;
    m_zoom = new QSlider(Qt::Horizontal, this);
    m_zoom->setAccessibleName(Strings::vm(QStringLiteral("Zoom")));
    m_zoom->setRange(25, 400);
    m_zoom->setValue(100);
    // Connected after the range and the start value are set; earlier, setRange() would send 25 and
    // setValue() 100 to the pane during building.
    connect(m_zoom, &QSlider::valueChanged, this,
            [this](int value) { m_pane->setZoomByValue(value); });
    auto *zoomOut = new QPushButton(QStringLiteral("\u2212"), this);
    auto *zoomIn = new QPushButton(QStringLiteral("+"), this);
    for (QPushButton *button : {zoomOut, zoomIn}) {
        // Push buttons in a dialog are auto-default, so Return would press a zoom button that has
        // the focus instead of the default button.
        button->setAutoDefault(false);
        button->setToolTip(Strings::vm(button == zoomIn ? QStringLiteral("Zoom In") : QStringLiteral("Zoom Out")));
        // As wide as its preferred height, which makes the button roughly square.
        button->setFixedWidth(button->sizeHint().height());
    }
    // The pane keeps the exact product; the slider shows it rounded.
    connect(zoomIn, &QPushButton::clicked, this, [this] {
        // Starts from the pane's zoom, not the slider's, so that repeated steps don't add up
        // rounding errors. The slider's maximum, 400, is passed as the limit.
        const double zoom = CAScrollView::zoomedIn(m_pane->zoom(), m_zoom->maximum());
        // Without the blocker the slider would first send its rounded value to the pane, and the
        // exact one would follow as a second zoom.
        const QSignalBlocker blocker(m_zoom);
        m_zoom->setValue(qRound(zoom));
        m_pane->setZoomByValue(zoom);
    });
    connect(zoomOut, &QPushButton::clicked, this, [this] {
        // The mirror of zooming in, with the slider's minimum, 25, as the limit.
        const double zoom = CAScrollView::zoomedOut(m_pane->zoom(), m_zoom->minimum());
        const QSignalBlocker blocker(m_zoom);
        m_zoom->setValue(qRound(zoom));
        m_pane->setZoomByValue(zoom);
    });
    pageRow->addWidget(zoomOut);
    pageRow->addWidget(m_zoom, 1);
    pageRow->addWidget(zoomIn);
    pageRow->addWidget(new QLabel(Strings::vm(QStringLiteral("Page")) + QLatin1Char(':'), this));
    m_page = new QSpinBox(this);
    m_page->setAccessibleName(Strings::vm(QStringLiteral("Page")));
    // The page number is stored in the field before currentPage() is called, since that call takes
    // no argument. refresh() blocks this signal when it writes the page back.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int value) {
        act([this, value] {
            m_controller.controls().pageField.value = value;
            m_controller.currentPage();
        });
    });
    pageRow->addWidget(m_page);
    pageRow->addWidget(new QLabel(Strings::vm(QStringLiteral("of")), this));
    m_pageCount = new QLabel(this);
    pageRow->addWidget(m_pageCount);
    previewColumn->addLayout(pageRow);
    columns->addLayout(previewColumn, 3);

    auto *settings = new QVBoxLayout;
    columns->addLayout(settings, 2);
    auto *form = new QFormLayout;
    settings->addLayout(form);

    m_layoutText = new QLabel(this);
    form->addRow(m_layoutText);
    if (c.printer.present) {
        m_printer = new QComboBox(this);
        // activated comes from a user's choice and not from setCurrentIndex(), so refresh() can
        // select an entry without choosing a printer again.
        connect(m_printer, &QComboBox::activated, this, [this](int index) {
            act([this, index] {
                m_controller.controls().printer.selectedIndex = index;
                m_controller.setPrinter();
            });
        });
        form->addRow(Strings::vm(QStringLiteral("Printer")) + QLatin1Char(':'), m_printer);
    }
    if (c.side.present) {
        m_side = new QComboBox(this);
        // Kept in a member because refresh() has to hide the caption together with its pop-up.
        m_sideCaption = new QLabel(Strings::vm(QStringLiteral("Print Side")) + QLatin1Char(':'),
                                   this);
        connect(m_side, &QComboBox::activated, this, [this](int index) {
            act([this, index] {
                m_controller.controls().side.selectedIndex = index;
                m_controller.sidePopUpButton();
            });
        });
        form->addRow(m_sideCaption, m_side);
    }

    m_copies = new QSpinBox(this);
    m_pieceCaption = new QLabel(this);
    m_pieceCaption->setBuddy(m_copies);
    auto *copiesRow = new QHBoxLayout;
    copiesRow->addWidget(m_copies, 1);
    // A new count goes into the stepper's value, while refresh() shows the field's value. The
    // number that stays in the box is therefore the one found in the field after copiesStep().
    connect(m_copies, &QSpinBox::valueChanged, this, [this](int value) {
        act([this, value] {
            m_controller.controls().copiesStepper.value = value;
            m_controller.copiesStep();
        });
    });
    m_fill = new QPushButton(Strings::vm(QStringLiteral("Fill Sheet")), this);
    m_fill->setToolTip(c.fillToolTip);
    connect(m_fill, &QPushButton::clicked, this,
            [this] { act([this] { m_controller.fillCopiesButton(); }); });
    copiesRow->addWidget(m_fill);
    // Only sheets have labels to fill.
    m_fill->setVisible(c.startField.present);
    form->addRow(m_pieceCaption, copiesRow);

    if (c.startField.present) {
        m_start = new QSpinBox(this);
        m_startCaption = new QLabel(this);
        m_startCaption->setBuddy(m_start);
        // Works like the copies box: the entry goes in through startStepper, and the shown number
        // comes back from startField.
        connect(m_start, &QSpinBox::valueChanged, this, [this](int value) {
            act([this, value] {
                m_controller.controls().startStepper.value = value;
                m_controller.startFromStep();
            });
        });
        form->addRow(m_startCaption, m_start);
    }

    auto addCheck = [this, form](const QString &title, std::optional<bool> PrintSheetControls::*member,
                                 void (CAPrintViewController::*action)()) -> QCheckBox * {
        // An empty optional means the sheet lacks this option. The null pointer returned ends up
        // in the member, and showCheck() skips it at each refresh.
        if (!(m_controller.controls().*member)) {
            return nullptr;
        }
        auto *box = new QCheckBox(title, this);
        // The two member pointers tie a box to its setting and its action, so one handler serves
        // the whole set of check boxes. The setting is written first because the action takes no
        // argument.
        connect(box, &QCheckBox::toggled, this, [this, member, action](bool on) {
            act([this, member, action, on] {
                m_controller.controls().*member = on;
                (m_controller.*action)();
            });
        });
        form->addRow(box);
        return box;
    };
    m_cutLines = addCheck(QLatin1Char('&') + Strings::vm(QStringLiteral("Cut lines")),
                          &PrintSheetControls::cutLines,
                          &CAPrintViewController::cutLines);
    m_dotMarks = addCheck(Strings::vm(QStringLiteral("Dotted marks")),
                          &PrintSheetControls::dottedMarks, &CAPrintViewController::dotMarks);
    m_suppressCountry = addCheck(Strings::vm(QStringLiteral("Suppress Country Field")),
                                 &PrintSheetControls::suppressCountryField,
                                 &CAPrintViewController::suppressCountryFieldCheck);
    m_fitAddress = addCheck(Strings::vm(QStringLiteral("KEY_ADDRESS_AUTORESIZE_PRINT_DLG")),
                            &PrintSheetControls::fitAddressBlocks,
                            &CAPrintViewController::fitAddressPanelCheck);
    m_hideCommas = addCheck(Strings::vm(QStringLiteral("Hide Separating Commas")),
                            &PrintSheetControls::hideSeparatingCommas,
                            &CAPrintViewController::commaDelimitedCheck);
    m_tray = addCheck(Strings::vm(QStringLiteral("Load from envelope tray*")),
                      &PrintSheetControls::loadFromEnvelopeTray,
                      &CAPrintViewController::printerSettings);
    // What the "*" stands for, said beside it and in the tool tip.
    const QString trayNote =
        Strings::vm(QStringLiteral("* Only where the printer has an envelope tray; otherwise the "
                                   "envelope is fed as the printer's settings say."));
    if (m_tray) {
        m_tray->setToolTip(trayNote);
        m_trayNote = new QLabel(trayNote, this);
        m_trayNote->setObjectName(QStringLiteral("trayNote"));
        m_trayNote->setWordWrap(true);
        QFont small = m_trayNote->font();
        // Nine tenths of the label's font size, for example 9 points for a 10 point font.
        small.setPointSizeF(small.pointSizeF() * 0.9);
        m_trayNote->setFont(small);
        form->addRow(m_trayNote);
    }

    if (c.alignmentTag) {
        m_alignment = new QComboBox(this);
        // The position in this list is the alignment tag itself: 0 for Left, 1 for Center, 2 for
        // Right. The handler stores the index as the tag and refresh() uses the tag as the index,
        // so the order must stay.
        for (const char *title : {"Left", "Center", "Right"}) {
            m_alignment->addItem(Strings::vm(QString::fromLatin1(title)));
        }
        connect(m_alignment, &QComboBox::activated, this, [this](int index) {
            act([this, index] {
                m_controller.controls().alignmentTag = index;
                m_controller.align();
            });
        });
        form->addRow(Strings::vm(QStringLiteral("Paper Feed")) + QLatin1Char(':'), m_alignment);
    }
    if (c.hasRotateButtons) {
        auto *row = new QHBoxLayout;
        m_rotateLeft = new QPushButton(Strings::vm(QStringLiteral("Left")), this);
        m_rotateRight = new QPushButton(Strings::vm(QStringLiteral("Right")), this);
        connect(m_rotateLeft, &QPushButton::clicked, this, [this] {
            act([this] { m_controller.rotate(CAPrintViewController::kRotateLeftTag); });
        });
        connect(m_rotateRight, &QPushButton::clicked, this, [this] {
            act([this] { m_controller.rotate(CAPrintViewController::kRotateRightTag); });
        });
        row->addWidget(m_rotateLeft);
        row->addWidget(m_rotateRight);
        form->addRow(Strings::vm(QStringLiteral("Rotate")) + QLatin1Char(':'), row);
    }
    // The roll printer's settings: the quality on "General"; the Twin Turbo's two rolls on a
    // tab of their own, which comes to the front when such a printer is chosen.
    auto addRollPopUp = [this](QFormLayout *page, const QString &caption,
                               PrintSheetPopUp PrintSheetControls::*member,
                               void (CAPrintViewController::*action)()) -> QComboBox * {
        // Checked once, while building; a roll setting that is not present gets neither a box nor
        // a caption, and showPopUp() passes over the null pointer.
        if (!(m_controller.controls().*member).present) {
            return nullptr;
        }
        auto *box = new QComboBox(this);
        connect(box, &QComboBox::activated, this, [this, member, action](int index) {
            act([this, member, action, index] {
                (m_controller.controls().*member).selectedIndex = index;
                (m_controller.*action)();
            });
        });
        // The ampersand makes the caption's first letter a shortcut, and the buddy sends it to the
        // box: with "Quality", Alt+Q moves the focus there.
        auto *label = new QLabel(QLatin1Char('&') + caption + QLatin1Char(':'), this);
        label->setBuddy(box);
        page->addRow(label, box);
        return box;
    };
    if (c.hasSettingsView) {
        m_settingsTabs = new QTabWidget(this);
        auto *general = new QWidget(m_settingsTabs);
        auto *twinTurbo = new QWidget(m_settingsTabs);
        auto *generalForm = new QFormLayout(general);
        auto *twinTurboForm = new QFormLayout(twinTurbo);
        m_rollQuality = addRollPopUp(generalForm, Strings::vm(QStringLiteral("Quality")),
                                     &PrintSheetControls::rollQuality,
                                     &CAPrintViewController::rollPrintQualityPopUpButton);
        m_rollSource = addRollPopUp(twinTurboForm, Strings::vm(QStringLiteral("Label Roll")),
                                    &PrintSheetControls::rollSource,
                                    &CAPrintViewController::rollLabelSourcePopUpButton);
        // The order of the two tabs matters: refresh() turns to index 1 for "TwinTurbo" and to
        // index 0 for another non-empty name.
        m_settingsTabs->addTab(general, Strings::vm(QStringLiteral("General")));
        m_settingsTabs->addTab(twinTurbo, Strings::vm(QStringLiteral("Twin Turbo")));
        // The controller turns to "General" for any other printer and leaves a Twin Turbo
        // alone, so the sheet starts on the Twin Turbo's tab.
        m_settingsTabs->setCurrentIndex(1);
        form->addRow(m_settingsTabs);
    }

    // Persons.
    if (c.hasPersonSource) {
        auto *box = new QGroupBox(this);
        auto *persons = new QVBoxLayout(box);
        // Both radio buttons have the group box as parent, which makes them exclude each other
        // without a button group.
        m_onePerson = new QRadioButton(Strings::vm(QStringLiteral("Print for One Person")), box);
        m_merge = new QRadioButton(Strings::vm(QStringLiteral("Merge Printing")) + QLatin1Char(':'),
                                   box);
        auto source = [this](int tag) {
            act([this, tag] {
                m_controller.controls().personSourceTag = tag;
                m_controller.personSourceRadio();
            });
        };
        // clicked, unlike toggled, is not emitted by setChecked(), so refresh() can set the two
        // buttons without a blocker. Tag 0 stands for one person, tag 1 for merge printing.
        connect(m_onePerson, &QRadioButton::clicked, this, [source] { source(0); });
        connect(m_merge, &QRadioButton::clicked, this, [source] { source(1); });
        persons->addWidget(m_onePerson);
        auto *mergeRow = new QHBoxLayout;
        mergeRow->addWidget(m_merge);
        m_personList = new QComboBox(box);
        m_personList->setAccessibleName(Strings::vm(QStringLiteral("Print List")));
        connect(m_personList, &QComboBox::activated, this, [this](int index) {
            act([this, index] {
                m_controller.controls().personList.selectedIndex = index;
                m_controller.personListButton();
            });
        });
        mergeRow->addWidget(m_personList, 1);
        persons->addLayout(mergeRow);
        m_personTable = new QListWidget(box);
        m_personTable->setAccessibleName(Strings::vm(QStringLiteral("People")));
        // The table just shows who is on the list; the choice is made in the pop-up above it.
        m_personTable->setSelectionMode(QAbstractItemView::NoSelection);
        persons->addWidget(m_personTable, 1);
        m_peopleText = new QLabel(box);
        persons->addWidget(m_peopleText);
        settings->addWidget(box, 1);
    }
    settings->addStretch();

    auto *buttons = new QHBoxLayout;
    // The help page of what is printed (labels, postcards or envelopes).
    const QString helpPage = m_controller.controls().helpPage;
    // The controller's own page wins; when it names none, the variant decides between the envelope
    // page and the label page.
    auto *help = new CCHelpButton(!helpPage.isEmpty() ? helpPage
                                  : m_controller.variant() == PrintSheetVariant::Envelope
                                      ? QStringLiteral("printing_envelopes.html")
                                      : QStringLiteral("printing_labels.html"),
                                  this);
    help->setObjectName(QStringLiteral("help"));
    buttons->addWidget(help);
    buttons->addStretch();
    m_cancelButton = new QPushButton(Strings::vm(QStringLiteral("Cancel")), this);
    m_cancelButton->setAutoDefault(false);
    m_printButton = new QPushButton(Strings::vm(QStringLiteral("Next")), this);
    // Return presses this button, and Cancel gives up auto-default so that it can't take that role
    // when focused.
    m_printButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this,
            [this] { act([this] { m_controller.cancel(); }); });
    connect(m_printButton, &QPushButton::clicked, this,
            [this] { act([this] { m_controller.print(); }); });
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_printButton);
    outer->addLayout(buttons);
}

// Copies the controller's state into the widgets. It runs at the end of building and after an
// action that didn't end the sheet, so a controller method may change other settings than its own
// and still have them shown.
void PrintSheetWindow::refresh()
{
    const PrintSheetControls &c = m_controller.controls();
    showNumber(m_copies, c.copiesField, c.copiesStepper);
    showNumber(m_start, c.startField, c.startStepper);
    showNumber(m_page, c.pageField, c.pageStepper);
    // Pages count from 1 even when the controller has none yet: a maximum of 0 and a value of 0
    // show as page 1 in a range of 1 to 1. Signals are blocked, so the corrected number is not
    // written back to the controls.
    if (m_page) {
        const QSignalBlocker blocker(m_page);
        m_page->setRange(1, std::max(1, c.pageStepper.maximum));
        m_page->setValue(std::max(1, c.pageField.value));
    }
    m_pageCount->setText(c.pageCountText);
    // The ampersand makes the first letter of the caption the shortcut for the copies box, its
    // buddy.
    m_pieceCaption->setText(QLatin1Char('&') + c.pieceCaption);
    if (m_startCaption) {
        m_startCaption->setText(QLatin1Char('&') + c.startCaption);
    }
    m_layoutText->setText(c.layoutText);
    showCheck(m_cutLines, c.cutLines);
    showCheck(m_dotMarks, c.dottedMarks);
    showCheck(m_suppressCountry, c.suppressCountryField);
    showCheck(m_hideCommas, c.hideSeparatingCommas);
    showCheck(m_fitAddress, c.fitAddressBlocks);
    showCheck(m_tray, c.loadFromEnvelopeTray);
    showPopUp(m_side, c.side);
    if (m_sideCaption) {
        m_sideCaption->setVisible(!c.side.hidden);
    }
    showPopUp(m_printer, c.printer);
    showPopUp(m_personList, c.personList);
    showPopUp(m_rollSource, c.rollSource);
    showPopUp(m_rollQuality, c.rollQuality);
    if (m_settingsTabs && !c.settingsTab.isEmpty()) {
        // Only the printer choice turns the tab; a tab the user picked stays otherwise.
        const int tab = c.settingsTab == QLatin1String("TwinTurbo") ? 1 : 0;
        // Compares with the tab last asked for by the controller, not the one in front. If that
        // was 1 and the user turns to "General", later refreshes with "TwinTurbo" change nothing;
        // a printer that yields 0 is recorded, and going back to a Twin Turbo then brings its tab
        // forward again.
        if (tab != m_shownSettingsTab) {
            m_shownSettingsTab = tab;
            m_settingsTabs->setCurrentIndex(tab);
        }
    }
    if (m_alignment && c.alignmentTag) {
        const QSignalBlocker blocker(m_alignment);
        m_alignment->setCurrentIndex(*c.alignmentTag);
    }
    if (m_onePerson) {
        // Qt ignores unchecking the checked button of an exclusive pair. Going from tag 0 to 1,
        // this line has no effect and the next one moves the mark; going from 1 to 0, this line
        // moves it.
        m_onePerson->setChecked(c.personSourceTag == 0);
        m_merge->setChecked(c.personSourceTag == 1);
        // The rows are still filled in below while the table is disabled, so the list stays
        // readable when printing for one person.
        m_personTable->setEnabled(c.personTableEnabled && c.personSourceTag == 1);
        m_personTable->clear();
        for (qsizetype i = 0; i < c.personTable.size(); ++i) {
            m_personTable->addItem(personTitle(c.personTable.at(i)));
        }
        // Merge printing counts the list's persons; one person counts one.
        const qsizetype people = c.personSourceTag == 1 ? c.personTable.size() : 1;
        // With merge printing, three rows give "3 people", one gives "1 person" and an empty list
        // "0 people". For one person the controller's text is shown as it stands.
        m_peopleText->setText(
            c.personSourceTag == 1
                ? QStringLiteral("%1 %2").arg(people).arg(Strings::vm(
                      people == 1 ? QStringLiteral("person") : QStringLiteral("people")))
                : c.peopleCountText);
    }
    // Comes last and tells the pane that its content may have changed; the pane then gets the
    // current print view through the source set in build().
    m_pane->printViewChanged();
}

// The path by which the handlers reach the controller. It runs the action, then looks for a return
// code: with one, the dialog ends with that code; without one, the widgets are refreshed. New
// handlers should go through here too, or their effects won't be shown and an end of the sheet
// goes unnoticed.
void PrintSheetWindow::act(const std::function<void()> &action)
{
    if (m_ended) {
        return;
    }
    action();
    if (const std::optional<int> code = m_controller.returnCode()) {
        // Set before done(), so that a call to act() or reject() while the dialog is closing does
        // nothing and the sheet can't end twice.
        m_ended = true;
        done(*code);
        return;
    }
    refresh();
}

void PrintSheetWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        // A window can be shown again after being hidden; the flag limits the activation call and
        // the choice of focus to the first time.
        m_activated = true;
        act([this] { m_controller.windowDidBecomeKey(); });
        // Whom to print for comes first: the list, else the piece count.
        if (m_personList && m_personList->isEnabled()) {
            m_personList->setFocus(Qt::OtherFocusReason);
        } else {
            m_copies->setFocus(Qt::OtherFocusReason);
        }
    }
}

// Doesn't call QDialog::reject(): the controller's cancel() has to supply a return code, with
// which act() closes the dialog. Without one the sheet stays open. Once the sheet has ended,
// nothing happens here.
void PrintSheetWindow::reject()
{
    // Escape and the window's close box cancel the sheet.
    if (!m_ended) {
        act([this] { m_controller.cancel(); });
    }
}

} // namespace lw
