/*
 * Shows the application's settings in one fixed-size window whose toolbar switches between three
 * stacked panes. Check boxes and pop-ups hand a change to the controller as soon as it is made,
 * while the fonts, folders and mail codes go through window-modal dialogs whose results arrive in
 * callbacks. Read-only fields and labels are then filled again from the stored values. Switching
 * panes and showing the window both end in fitToPane(), which sizes the window to the current pane
 * and the screen.
 */
#include "CAPreferencesWindow.h"

#include "CAOneCodeSettingsSheet.h"
#include "CAPreferencesController.h"
#include "CCEnvironment.h"
#include "ModalPresenter.h"
#include "PhotoLibraryChooser.h"
#include "PhotoLibraryPlaces.h"
#include "PictureSources.h"
#include "QuitKey.h"
#include "Strings.h"
#include "WindowFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace lw {

namespace {

QString vm(const char *key)
{
    return Strings::vm(QString::fromLatin1(key));
}

QString titled(const QString &title)
{
    return title + QLatin1Char(':');
}

// A row title whose first letter, with Alt, moves to the row's control.
QString keyTitled(const QString &title)
{
    return QLatin1Char('&') + titled(title);
}

// A smaller, wrapped explanation under a control: a 10 pt font becomes 8.5 pt, and the left margin
// of 22 sets the text in from the pane's edge.
QLabel *noteLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setContentsMargins(22, 0, 0, 6);
    return label;
}

// A pop-up over a value list: shows the labels, writes the chosen entry's number.
QComboBox *valuePopup(const QString &name, const QList<CAPreferencesController::ValueItem> &items,
                      int current, std::function<void(int)> write)
{
    auto *popup = new QComboBox;
    popup->setObjectName(name);
    for (const auto &item : items) {
        popup->addItem(item.lname, item.id);
    }
    // findData() gives -1 for a number that isn't in the list; the first entry is then shown, but
    // nothing is written until the user picks one.
    popup->setCurrentIndex(std::max(0, popup->findData(current)));
    // activated fires only on the user's choice, so filling the pop-up and setting its index above
    // don't write the setting. The lambda holds its own copy of write because it outlives this
    // call.
    QObject::connect(popup, &QComboBox::activated, popup,
                     [popup, write](int index) { write(popup->itemData(index).toInt()); });
    return popup;
}

} // namespace

// Made on the first call and kept for the rest of the process, as nothing deletes it. The first
// call needs a running QApplication, since it creates widgets.
CAPreferencesWindow &CAPreferencesWindow::shared()
{
    static CAPreferencesWindow *window =
        new CAPreferencesWindow(CAPreferencesController::sharedPreferencesController());
    return *window;
}

// The order of the steps matters. The toolbar actions and the panes must exist before
// openPanelTabWithIndex() uses both, and the printing pane's labels and the sheet must exist
// before syncOneCodeParams() fills them.
CAPreferencesWindow::CAPreferencesWindow(CAPreferencesController &controller, QWidget *parent)
    : QWidget(parent, Qt::Window), m_controller(controller)
{
    setObjectName(QStringLiteral("Preferences"));
    addQuitKey(this);
    auto *layout = new QVBoxLayout(this);
    // The layout holds the window at its size hint, so the user can't resize it; its size changes
    // only through its contents, which fitToPane() sets.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_toolBar = new QToolBar(QStringLiteral("Preferences toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("Preferences toolbar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMovable(false);
    layout->addWidget(m_toolBar);
    m_panes = new QStackedWidget(this);
    // A pane taller than the screen (at 200 % on a small one) scrolls instead of running off it.
    m_paneScroll = new QScrollArea(this);
    m_paneScroll->setObjectName(QStringLiteral("preferencesPaneScroll"));
    m_paneScroll->setFrameShape(QFrame::NoFrame);
    m_paneScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_paneScroll->setWidgetResizable(true);
    m_paneScroll->setWidget(m_panes);
    layout->addWidget(m_paneScroll);

    // Indexed by the pane's position, so there must be an icon for each identifier, and the
    // identifiers must be in the order in which the panes are added to the stack below.
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ComputerIcon,
                                            QStyle::SP_FileDialogContentsView,
                                            QStyle::SP_DialogSaveButton};
    // An action group is exclusive by default: checking one pane's action unchecks the previous
    // one.
    auto *group = new QActionGroup(this);
    const QStringList panes = CAPreferencesController::paneIdentifiers();
    for (int i = 0; i < panes.size(); ++i) {
        QAction *action = m_toolBar->addAction(style()->standardIcon(icons[i]),
                                               Strings::vm(panes[i]));
        action->setObjectName(panes[i]);
        action->setToolTip(Strings::vm(panes[i]));
        action->setCheckable(true);
        group->addAction(action);
        // triggered comes from the user's click and not from setChecked(), so the setChecked() in
        // openPanelTabWithIndex() doesn't call it again.
        connect(action, &QAction::triggered, this, [this, i] { openPanelTabWithIndex(i); });
        m_paneActions.append(action);
    }
    m_panes->addWidget(makeGeneralPane());
    m_panes->addWidget(makeAddressPane());
    m_panes->addWidget(makePrintingPane());
    // One sheet is made here and reused for every change of the codes. As a child it goes with the
    // window, and being window-modal it blocks this window but not the application's other ones.
    m_sheet = new CAOneCodeSettingsSheet(this);
    m_sheet->setWindowModality(Qt::WindowModal);
    syncOneCodeParams();
    openPanelTabWithIndex(0);
    auto *close = new QAction(this);
    // The shortcut goes through close(), so it reaches closeEvent() just as the title bar's button
    // does.
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

// The lambdas below capture c by reference; it names the controller itself and not a local copy,
// so they stay valid after this method returns as long as the controller lives.
QWidget *CAPreferencesWindow::makeGeneralPane()
{
    auto *pane = new QWidget;
    auto *form = new QFormLayout(pane);
    CAPreferencesController &c = m_controller;
    form->addRow(keyTitled(vm("Open on Start-Up")),
                 valuePopup(QStringLiteral("startingDocument"),
                            CAPreferencesController::startingDocumentValues(),
                            c.startingDocument(), [&c](int v) { c.setStartingDocument(v); }));
    form->addRow(keyTitled(vm("Autosave modified documents")),
                 valuePopup(QStringLiteral("autosavingDelay"),
                            CAPreferencesController::autosavingDelayIntervals(),
                            c.autosavingDelay(), [&c](int v) { c.setAutosavingDelay(v); }));
    auto *snap = new QVBoxLayout;
    addCheck(snap, vm("object edges"), {}, c.edgeSnap(), &CAPreferencesController::setEdgeSnap);
    addCheck(snap, vm("object centers"),
             vm("Objects are aligned automatically to the centers or edges of other objects "
                "when moved or resized."),
             c.centerSnap(), &CAPreferencesController::setCenterSnap);
    // A row made of a layout gets no buddy for its label, so this title carries no Alt letter; the
    // check boxes are reached by themselves.
    form->addRow(titled(vm("Snap to")), snap);
    auto *font = new QHBoxLayout;
    m_fontField = new QLineEdit(CAPreferencesController::fontDescription(CCEnvironment::defaultFont()));
    m_fontField->setObjectName(QStringLiteral("defaultFont"));
    m_fontField->setReadOnly(true);
    m_fontField->setMinimumWidth(180);
    auto *set = new QPushButton(vm("Set") + QChar(0x2026));
    connect(set, &QPushButton::clicked, this, [this] {
        // The dialog lives on the heap because its result comes in a callback, which may run after
        // this handler has returned. The callback deletes it whether it was accepted or cancelled,
        // and deleteLater() waits until the dialog's own code has finished.
        auto *dialog = new QFontDialog(CCEnvironment::defaultFont(), this);
        dialog->setWindowModality(Qt::WindowModal);
        ModalPresenter::current().presentSheet(dialog, [this, dialog](int result) {
            if (result == QDialog::Accepted) {
                const QFont chosen = dialog->selectedFont();
                changeDefaultFont(&chosen);
            }
            dialog->deleteLater();
        });
    });
    font->addWidget(m_fontField);
    font->addWidget(set);
    form->addRow(titled(vm("Font")), font);
    form->addRow(keyTitled(vm("Measurement Units")),
                 valuePopup(QStringLiteral("measurementUnits"),
                            CAPreferencesController::measurementUnitsValues(),
                            c.measurementUnits(), [&c](int v) { c.setMeasurementUnits(v); }));
    auto *folderRow = new QHBoxLayout;
    m_contactsFolderField = new QLineEdit(CAPreferencesController::addressBookFolder());
    m_contactsFolderField->setObjectName(QStringLiteral("contactsFolder"));
    m_contactsFolderField->setReadOnly(true);
    m_contactsFolderField->setMinimumWidth(230);
    auto *choose = new QPushButton(QLatin1Char('&') + vm("Choose") + QChar(0x2026));
    choose->setObjectName(QStringLiteral("chooseContactsFolder"));
    connect(choose, &QPushButton::clicked, this, &CAPreferencesWindow::chooseContactsFolder);
    folderRow->addWidget(m_contactsFolderField);
    folderRow->addWidget(choose);
    form->addRow(titled(vm("Contacts folder")), folderRow);
    // What the Contacts source reads, said where the folder is chosen; short, so that the pane
    // stays within the screen at 200 %.
    m_contactsFolderField->setToolTip(
        vm("The vCard files of this folder, as khard, vdirsyncer or KDE keep them."));
    auto *contactsNote = noteLabel(vm("vCard files, and the desktop's address books while "
                                      "they run."));
    contactsNote->setContentsMargins(0, 0, 0, 6);
    form->addRow(QString(), contactsNote);
    // Where the photo libraries of the pictures pane are; each kept only once it reads.
    for (const QString &source : {PictureSources::kPhotos, PictureSources::kiPhoto,
                                  PictureSources::kAperture}) {
        // Each turn builds one row: a read-only field with the stored place, and a button that
        // changes it.
        auto *row = new QHBoxLayout;
        auto *place = new QLineEdit(PhotoLibraryPlaces::place(source));
        place->setObjectName(PhotoLibraryPlaces::settingKey(source));
        place->setReadOnly(true);
        place->setMinimumWidth(230);
        place->setPlaceholderText(vm("None"));
        auto *chooseLibrary = new QPushButton(vm("Choose") + QChar(0x2026));
        chooseLibrary->setObjectName(QStringLiteral("choose-") + source);
        connect(chooseLibrary, &QPushButton::clicked, this, [this, source, place] {
            // The place is read again and not taken from the dialog, so the field shows what was
            // stored; when nothing was chosen, the old text stays.
            choosePhotoLibrary(this, source, [place, source](bool chosen) {
                if (chosen) {
                    place->setText(PhotoLibraryPlaces::place(source));
                }
            });
        });
        row->addWidget(place);
        row->addWidget(chooseLibrary);
        const QString title = PhotoLibraryPlaces::isFolder(source) ? vm("%1 library")
                                                                   : vm("%1 helper");
        // Alt with the row's letter goes to its Choose… (the field is read-only); the letters
        // are clear of the pane's others.
        QString keyed = titled(title.arg(PhotoLibraryPlaces::libraryName(source)));
        // The mark goes before the first letter except for kAperture, where it goes before the
        // first "l". A title "Aperture library:" has that letter at index 9 and becomes "Aperture
        // &library:", so Alt+L reaches the row.
        keyed.insert(source == PictureSources::kAperture ? keyed.indexOf(QLatin1Char('l')) : 0,
                     QLatin1Char('&'));
        // The label is made by hand because the row's field is a layout, for which the form sets
        // no buddy; without one the marked letter would have nothing to move to.
        auto *label = new QLabel(keyed);
        label->setBuddy(chooseLibrary);
        form->addRow(label, row);
    }
    return pane;
}

QWidget *CAPreferencesWindow::makeAddressPane()
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    auto *form = new QFormLayout;
    auto *country = new QComboBox;
    country->setObjectName(QStringLiteral("defaultCountry"));
    // As wide as most names, not the longest: the pane stays on the screen at 200 %; the list
    // that opens is as wide as its names.
    country->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    country->setMinimumContentsLength(24);
    for (const auto &[code, name] : CAPreferencesController::countryChoices()) {
        country->addItem(name, code);
    }
    // A list with a single entry already shows it. In a longer one, a default name that isn't
    // found gives -1 and falls back to the first entry.
    if (country->count() > 1) {
        country->setCurrentIndex(std::max(0, country->findText(CAPreferencesController::defaultCountryName())));
    }
    // The controller gets the country's displayed name and not the code kept as the item's data,
    // matching the lookup by name above.
    connect(country, &QComboBox::activated, this,
            [this, country](int index) { m_controller.changeCountry(country->itemText(index)); });
    form->addRow(keyTitled(vm("Default address format")), country);
    layout->addLayout(form);
    layout->addWidget(noteLabel(vm("This format is used when the program is unable to "
                                   "determine the country automatically.")));
    CAPreferencesController &c = m_controller;
    addCheck(layout, vm("Set street field in a line"), {}, c.isConvertToLinearAddress(),
             &CAPreferencesController::setConvertToLinearAddress);
    addCheck(layout, vm("Suppress Country Field"),
             vm("Hide the Country field when the Recipient is in the same country as the "
                "Sender."),
             c.suppressCountryField(), &CAPreferencesController::setSuppressCountryField);
    // The box says the opposite of the value read: it starts ticked when addresses are not
    // comma-delimited. Its setter receives the box's own state, so only the starting value is
    // negated here.
    addCheck(layout, vm("Hide Separating Commas"), vm("Hide commas between the address panel fields."),
             !c.isCommaDelimitedAddress(), &CAPreferencesController::setHideSeparatingCommas);
    addCheck(layout, vm("KEY_ADDRESS_AUTORESIZE_PREF_DLG"),
             vm("Reduce address panel size to make it fit the label."), c.addressAutoResize(),
             &CAPreferencesController::setAddressAutoResize);
    layout->addStretch();
    return pane;
}

// Lets the user pick the folder the contacts are read from, and shows it in the general pane's
// field. Cancelling leaves both the setting and the field alone.
void CAPreferencesWindow::chooseContactsFolder()
{
    // A folder not made yet (nothing has read the book) starts the dialog in the home.
    QString start = CAPreferencesController::addressBookFolder();
    if (!QFileInfo(start).isDir()) {
        start = QDir::homePath();
    }
    auto *dialog = new QFileDialog(this, vm("Choose the contacts folder"), start);
    dialog->setObjectName(QStringLiteral("contactsFolderPanel"));
    // Qt's own dialog, as the pictures pane's folder panel.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setLabelText(QFileDialog::Accept, vm("Choose"));
    dialog->setWindowModality(Qt::WindowModal);
    ModalPresenter::current().presentSheet(dialog, [this, dialog](int result) {
        // The selection is copied before the dialog is released. An accepted dialog with an empty
        // list counts as no choice, which also keeps front() off an empty list.
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty()) {
            CAPreferencesController::setAddressBookFolder(chosen.front());
            // Read back from the controller, so the field shows the folder as it is now kept, not
            // merely as it was picked.
            m_contactsFolderField->setText(CAPreferencesController::addressBookFolder());
        }
        dialog->deleteLater();
    });
}

QWidget *CAPreferencesWindow::makePrintingPane()
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    CAPreferencesController &c = m_controller;
    // Another reversed pair: the box is ticked when vector printing is off, and the setter takes
    // the box's raster sense.
    addCheck(layout, vm("Print document as raster image"),
             vm("Slows down printing process but helps to avoid printing issues on InkJet "
                "printers."),
             !c.vectorPrinting(), &CAPreferencesController::setPrintAsRasterImage);
    addCheck(layout, vm("Remember last printed serial number"),
             vm("Replace current serial number with last printed number."),
             CAPreferencesController::rememberLastSerialNumber(),
             &CAPreferencesController::setRememberLastSerialNumber);
    auto *box = new QGroupBox(vm("Intelligent Mail Barcode"));
    auto *form = new QFormLayout(box);
    // The order of these titles is the order of m_oneCodeLabels, and syncOneCodeParams() fills the
    // labels by position. A title moved or added here needs the same change in the array there, or
    // values land beside the wrong titles or are read past its end.
    for (const char *title : {"Barcode ID", "Service Type", "Mailer ID", "Current Serial No."}) {
        auto *value = new QLabel;
        value->setObjectName(QString::fromLatin1(title));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(titled(vm(title)), value);
        m_oneCodeLabels.append(value);
    }
    auto *change = new QPushButton(vm("Change") + QChar(0x2026));
    change->setObjectName(QStringLiteral("changeOneCode"));
    connect(change, &QPushButton::clicked, this,
            &CAPreferencesWindow::changeOneCodeBarcodeSettings);
    form->addRow(QString(), change);
    layout->addWidget(box);
    layout->addStretch();
    return pane;
}

// Adds a check box bound to one of the controller's bool setters, with an optional note under it.
// The setter is a member pointer called on m_controller, so one lambda serves every box, and an
// empty note adds no label.
QCheckBox *CAPreferencesWindow::addCheck(QVBoxLayout *layout, const QString &title,
                                         const QString &note, bool ticked,
                                         void (CAPreferencesController::*setter)(bool))
{
    auto *check = new QCheckBox(title);
    check->setObjectName(title);
    // Set before the connection is made: toggled also fires for changes made by code, so the other
    // order would write a ticked starting value straight back to the controller.
    check->setChecked(ticked);
    connect(check, &QCheckBox::toggled, this,
            [this, setter](bool on) { (m_controller.*setter)(on); });
    layout->addWidget(check);
    if (!note.isEmpty()) {
        layout->addWidget(noteLabel(note));
    }
    return check;
}

// Brings the window up with fresh mail codes, and may be called again while it is already open.
// Only the first call centres it; later ones keep the place where the user left it, apart from
// pulling it back onto the screen.
void CAPreferencesWindow::showWindow()
{
    syncOneCodeParams();
    if (!m_placed) {
        // The first showing: in the middle of the screen, as dialogs open.
        m_placed = true;
        if (const QScreen *screen = WindowFrame::screenOf(*this)) {
            // The rectangle includes the expected title bar and borders, since move() places a
            // window by its outer frame. Centring the contents alone would leave the whole window
            // off centre by part of the frame.
            QRect frame(pos(), size().grownBy(WindowFrame::decoration()));
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    WindowFrame::keepInsideScreen(*this);
    show();
    // Measured again with its own frame, known once shown.
    fitToPane();
    raise();
    activateWindow();
}

void CAPreferencesWindow::openPanelTabWithIndex(int index)
{
    // The controller turns the requested index into the pane's, and that result must be a valid
    // position in both the action list and the stack, as neither access is checked here.
    const int pane = CAPreferencesController::paneIndex(index);
    m_paneActions[pane]->setChecked(true);
    m_panes->setCurrentIndex(pane);
    setWindowTitle(m_paneActions[pane]->text());
    fitToPane();
}

int CAPreferencesWindow::currentPane() const
{
    return m_panes->currentIndex();
}

// Sizes the scroll area to the pane on show, then shortens it when the window would be taller than
// the screen. It runs after each pane switch and again after showing, when the real frame can be
// measured.
void CAPreferencesWindow::fitToPane()
{
    // Only the page on show counts towards the window's size.
    for (int i = 0; i < m_panes->count(); ++i) {
        // Ignored applies to the height only. The stack's hint still takes the widest of all
        // panes, so the window keeps its width when the pane changes, while the height follows the
        // current one.
        m_panes->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == m_panes->currentIndex()
                                                                      ? QSizePolicy::Preferred
                                                                      : QSizePolicy::Ignored);
    }
    ensurePolished(); // sizes as they will be shown
    const QSize pane(m_panes->sizeHint().width(), m_panes->currentWidget()->sizeHint().height());
    // The stack keeps its full height even when the scroll area around it is made shorter below;
    // that difference is what can be scrolled.
    m_panes->setFixedHeight(pane.height());
    m_paneScroll->setFixedSize(pane);
    adjustSize();
    // Taller than the screen: the pane scrolls, shortened by what the window has too much.
    if (const QScreen *screen = WindowFrame::screenOf(*this)) {
        // The margins are the distances between the outer frame and the contents on each side.
        // Before the window is visible there is no real frame to measure, so an expected one is
        // used.
        const QMargins frame =
            isVisible() ? QMargins(geometry().left() - frameGeometry().left(),
                                   geometry().top() - frameGeometry().top(),
                                   frameGeometry().right() - geometry().right(),
                                   frameGeometry().bottom() - geometry().bottom())
                        : WindowFrame::decoration();
        // With a hint of 900, a frame of 30 above and 5 below, and 800 available, over is 135, so
        // a pane 820 high gets a scroll area of 685. Zero or less means that the window fits.
        const int over = sizeHint().height() + frame.top() + frame.bottom() -
                         screen->availableGeometry().height();
        if (over > 0) {
            // The width grows by that of the scroll bar, which would otherwise cover part of the
            // pane, and the horizontal bar is switched off. The height never falls below 1, even
            // when the toolbar and frame alone fill the screen.
            m_paneScroll->setFixedSize(
                pane.width() + m_paneScroll->verticalScrollBar()->sizeHint().width(),
                std::max(pane.height() - over, 1));
            // The window was already sized for the full pane, so it has to be fitted again to the
            // shortened one.
            adjustSize();
        }
    }
    // A taller pane grows the window downwards: it stays on the screen.
    if (isVisible()) {
        WindowFrame::keepInsideScreen(*this);
    }
}

// Copies the stored codes to the printing pane's labels and to the sheet's fields, so both start
// from the same values. Anything typed in the sheet but not saved is overwritten.
void CAPreferencesWindow::syncOneCodeParams()
{
    const auto fields = CAPreferencesController::oneCodeValues();
    const QString values[] = {fields.barcodeIdentifier, fields.serviceTypeIdentifier,
                              fields.mailerIdentifier, fields.serialNumber};
    for (int i = 0; i < m_oneCodeLabels.size(); ++i) {
        m_oneCodeLabels[i]->setText(values[i]);
    }
    m_sheet->setFields(fields);
}

// The sheet is filled before it opens because it is reused and could still hold older text. Only
// acceptance saves; the second sync then shows the new values, or after a rejection puts the
// previous ones back into the sheet.
void CAPreferencesWindow::changeOneCodeBarcodeSettings()
{
    syncOneCodeParams();
    ModalPresenter::current().presentSheet(m_sheet, [this](int result) {
        if (result == QDialog::Accepted) {
            m_controller.saveOneCodeParams(m_sheet->fields());
        }
        syncOneCodeParams();
    });
}

// The caller's pointer refers to a local of the dialog's callback, so it is good only during this
// call. The field is then described from the environment's default font, not from the argument,
// and so shows what is in effect.
void CAPreferencesWindow::changeDefaultFont(const QFont *font)
{
    m_controller.changeDefaultFont(font);
    m_fontField->setText(CAPreferencesController::fontDescription(CCEnvironment::defaultFont()));
}

// The controller is told before the base class handles the event. Qt only hides a closed window
// unless WA_DeleteOnClose is set, so showWindow() can bring the same shared window back with its
// place and pane.
void CAPreferencesWindow::closeEvent(QCloseEvent *event)
{
    m_controller.windowWillClose();
    QWidget::closeEvent(event);
}

} // namespace lw
