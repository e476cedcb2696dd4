/*
 * Runs the assistant window, in which the user picks a template design or an empty layout and gets
 * a new document from it. showDialog builds the window on first use, and m_viewIndex then says
 * which page counts: 0 for the designs, 1 to 3 for the label, envelope and postcard choosers.
 * Choosing makes the document in createDocument or createBlankDocument and hands it to the
 * application through the hooks that installAssistant sets. Each way out hides the window before
 * it acts and calls saveParameters afterwards, which also clears the template matrix.
 */
#include "CAAssistantController.h"

#include "ApplicationDelegate.h"
#include "CADocument.h"
#include "CADocumentController.h"
#include "CALayoutControllerWithPreview.h"
#include "CASheetController.h"
#include "LayoutEditorPane.h"
#include "CFTADocument.h"
#include "UndoManager.h"
#include "CAAssistantDesingController.h"
#include "CASenderList.h"
#include "CATemplateView.h"
#include "DocumentPrompts.h"
#include "RecentDocuments.h"
#include "Strings.h"
#include "TemplateCatalog.h"
#include "TemplateDocument.h"
#include "UserDefaults.h"
#include "WindowFrame.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lw {

namespace {

// A layout chooser of the assistant: Create New, Create Custom and Edit open the layout editor
// the layout sheet uses, in the assistant's own pages; OK lists the layout, both buttons come
// back to the chooser.
class AssistantLayoutChooser : public CALayoutControllerWithPreview
{
public:
    // The stack is the chooser's parent and also the place where the editor page is added. The
    // chooser must itself be a page of it, since both editor buttons return to it with
    // setCurrentWidget.
    explicit AssistantLayoutChooser(QStackedWidget *pages)
        : CALayoutControllerWithPreview(pages), m_pages(pages)
    {
    }
    ~AssistantLayoutChooser() override
    {
        // The pages own the editor's view; the editor goes first.
        m_editor.reset();
    }

protected:
    void startEditor(std::shared_ptr<CATemplateFormat> layout, bool createNew) override
    {
        // The editor is made on first use and kept, so its page is added and its callbacks are set
        // once.
        if (!m_editor) {
            m_editor = CASheetController::makeEditor(docType());
            if (m_editor && m_editor->view()) {
                m_pages->addWidget(m_editor->view());
                m_editor->onOK = [this](bool asNew) {
                    m_pages->setCurrentWidget(this);
                    if (const auto edited = m_editor->getFormat()) {
                        chooser().addLayout(*edited, asNew);
                        // The new layout is shown selected where it is listed, ready to use.
                        chooser().setCurrentTab(LayoutChooser::CustomTab);
                    }
                };
                m_editor->onCancel = [this] { m_pages->setCurrentWidget(this); };
            }
        }
        // With no editor for this type, or one without a view, the base class handles the request.
        if (!m_editor || !m_editor->view()) {
            CALayoutControllerWithPreview::startEditor(std::move(layout), createNew);
            return;
        }
        m_pages->setCurrentWidget(m_editor->view());
        m_editor->setFormat(std::move(layout), createNew);
    }

private:
    QStackedWidget *m_pages;
    std::unique_ptr<LayoutEditorPane> m_editor;
};

} // namespace


// Holds the view index, 0 to 3, of the page last picked through selectLabelType.
const QString CAAssistantController::kRecentViewKey = QStringLiteral("RecentDesignView");
const QString CAAssistantController::kDefaultCategory = QStringLiteral("Labels_Return_Address");

namespace {

// The assistant's window: its close box acts as Cancel.
class AssistantWindow : public QWidget
{
public:
    // Set by build to call cancel(). Escape reaches it too, because keyPressEvent calls close(),
    // which leads to closeEvent.
    std::function<void()> closing;

protected:
    // Escape is Cancel; an editor shown in the window takes its own Escape first.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        // Cancel hides the window itself; the close only has to be accepted.
        if (closing) {
            closing();
        }
        event->accept();
    }
};

} // namespace

CAAssistantController::CAAssistantController(const TemplateCatalog &catalog, QObject *parent)
    : QObject(parent)
    , m_catalog(catalog)
{
    m_hooks.defaultSender = [] { return CASenderList::getDefaultPerson(); };
}

CAAssistantController::~CAAssistantController()
{
    // The window is made without a parent, so it has to be deleted here; its pages and buttons go
    // with it as children.
    delete m_window;
}

CAAssistantController &CAAssistantController::sharedWizard()
{
    // Held by a pointer that isn't deleted here, so no static destructor takes down its widgets
    // after QApplication has gone.
    static CAAssistantController *wizard = new CAAssistantController(TemplateCatalog::shared());
    return *wizard;
}

void CAAssistantController::build()
{
    auto *window = new AssistantWindow;
    window->closing = [this] { cancel(); };
    m_window = window;
    window->setWindowTitle(Strings::vm(QStringLiteral("Assistant")));
    WindowFrame::resizeWithinScreen(*window, QSize(840, 580));

    auto *column = new QVBoxLayout(window);
    auto *switches = new QHBoxLayout;
    m_switch = new QButtonGroup(window);
    m_switch->setExclusive(true);
    const QString titles[] = {QStringLiteral("Designs"), QStringLiteral("Labels"),
                              QStringLiteral("Envelopes"), QStringLiteral("Postcards")};
    switches->addStretch();
    // The button id is the page index in m_stack, so both must keep the same order: 0 for the
    // designs, then 1 to 3 for the choosers added below. Editor pages are added later and go to
    // the end, which leaves these four indexes alone.
    for (int view = 0; view < 4; ++view) {
        auto *button = new QToolButton(window);
        button->setText(Strings::vm(titles[view]));
        button->setCheckable(true);
        button->setAutoRaise(false);
        m_switch->addButton(button, view);
        switches->addWidget(button);
    }
    switches->addStretch();
    column->addLayout(switches);

    m_stack = new QStackedWidget(window);
    m_design = new CAAssistantDesingController(m_catalog, m_stack);
    m_stack->addWidget(m_design);
    // The layout side: one chooser each for labels, envelopes and postcards.
    const documentType types[] = {documentTypeLabel, documentTypeEnvelope, documentTypePostcard};
    // types[i] lands on page i + 1: envelopes are types[1] and page 2, as chooser() expects.
    for (int i = 0; i < 3; ++i) {
        auto *chooser = new AssistantLayoutChooser(m_stack);
        chooser->setupFromAssistant(types[i]);
        m_choosers[i] = chooser;
        m_stack->addWidget(chooser);
        connect(chooser, &CALayoutController::selectionChanged, this,
                &CAAssistantController::updateNextButton);
        // A double click in a layout table acts as Choose.
        connect(chooser, &CALayoutController::layoutActivated, this,
                &CAAssistantController::buttonChoose);
    }
    column->addWidget(m_stack, 1);

    // The window's own buttons give way to a layout editor's while one is shown.
    auto *buttonRow = new QWidget(window);
    // Adding a widget to this layout makes it a child of buttonRow, so hiding the row hides its
    // buttons too.
    auto *buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_openButton = new QToolButton(window);
    m_openButton->setText(Strings::vm(QStringLiteral("Open")));
    m_openButton->setPopupMode(QToolButton::InstantPopup);
    m_recentMenu = new QMenu(m_openButton);
    m_openButton->setMenu(m_recentMenu);
    buttons->addWidget(m_openButton);
    buttons->addStretch();
    auto *cancelButton = new QPushButton(Strings::cc(QStringLiteral("Cancel")), window);
    m_chooseButton = new QPushButton(Strings::vm(QStringLiteral("Choose")), window);
    m_chooseButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(m_chooseButton);
    column->addWidget(buttonRow);
    connect(m_stack, &QStackedWidget::currentChanged, buttonRow, [this, buttonRow] {
        QWidget *page = m_stack->currentWidget();
        // The flag ends up true for the design page and the three choosers. An editor page matches
        // none of them, so the row disappears while it is shown.
        bool own = page == m_design;
        for (CALayoutController *chooser : m_choosers) {
            own = own || page == chooser;
        }
        buttonRow->setVisible(own);
    });

    // idClicked comes from clicks and not from setChecked, so the code can check a button without
    // calling selectLabelType again.
    connect(m_switch, &QButtonGroup::idClicked, this, &CAAssistantController::selectLabelType);
    connect(m_chooseButton, &QPushButton::clicked, this, &CAAssistantController::buttonChoose);
    connect(cancelButton, &QPushButton::clicked, this, &CAAssistantController::cancel);
    connect(m_design, &CAAssistantDesingController::designSelectionChanged, this,
            &CAAssistantController::updateNextButton);
    connect(m_design, &CAAssistantDesingController::chooseRequested, this,
            &CAAssistantController::buttonChoose);
}

// Shows the window without blocking and returns -1 at once. A given category opens the designs
// page there; otherwise the last page, category and design are brought back.
int CAAssistantController::showDialog(const QString &category)
{
    if (!m_window) {
        build();
    }
    fillRecentDocumentPopUpMenu();
    m_design->setFirst(false);
    UserDefaults &defaults = UserDefaults::shared();
    int view = 0;
    if (!category.isEmpty()) {
        m_design->selectCategoryWithName(category);
    } else {
        view = int(defaults.integer(kRecentViewKey, 0));
        // The stored number may be out of range, and it is used below as an index for pages and
        // buttons; 7, for instance, becomes 0.
        if (view < 0 || view > 3) {
            view = 0;
        }
        // The default is stored, not just used, as the lines below read the category back from the
        // settings.
        if (defaults.string(CAAssistantDesingController::kRecentCategoryKey).isEmpty()) {
            defaults.setString(CAAssistantDesingController::kRecentCategoryKey, kDefaultCategory);
            defaults.save();
        }
        m_design->selectCategoryWithName(
            defaults.string(CAAssistantDesingController::kRecentCategoryKey));
        m_design->selectRecentDesing();
    }
    // The page is set directly and not through selectLabelType, which would store it: opening for
    // a category thus leaves the user's last page as it was.
    m_viewIndex = view;
    m_stack->setCurrentIndex(view);
    m_switch->button(view)->setChecked(true);
    m_choosers[0]->selectPopups();
    updateNextButton();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Return in the matrix or a layout table chooses, as a double click does.
    if (view == 0) {
        m_design->matrix()->setFocus();
    }
    return -1;
}

bool CAAssistantController::isVisible() const
{
    return m_window && m_window->isVisible();
}

void CAAssistantController::selectLabelType(int view)
{
    if (view < 0 || view > 3 || !m_window) {
        return;
    }
    m_viewIndex = view;
    m_stack->setCurrentIndex(view);
    m_switch->button(view)->setChecked(true);
    UserDefaults::shared().setInteger(kRecentViewKey, view);
    UserDefaults::shared().save();
    updateNextButton();
}

bool CAAssistantController::isChooseEnabled() const
{
    return m_chooseButton && m_chooseButton->isEnabled();
}

void CAAssistantController::updateNextButton()
{
    if (!m_chooseButton) {
        return;
    }
    // Judged by the page in use, whichever page sent the signal: a selection change in another
    // chooser doesn't affect the button.
    m_chooseButton->setEnabled(m_viewIndex == 0 ? m_design->isDesignSelected()
                                                : chooser() && chooser()->getSelectedFormat());
}

void CAAssistantController::fillRecentDocumentPopUpMenu()
{
    // clear() also deletes the old entries with their connections, so reopening the window doesn't
    // pile them up.
    m_recentMenu->clear();
    const QStringList paths = RecentDocuments::shared().list();
    const QStringList titles = RecentDocuments::titles(paths);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        // Menu text: a single "&" would be taken for a shortcut mark.
        QAction *item = m_recentMenu->addAction(QString(titles[i]).replace(
            QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(path);
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, [this, path] { openRecentDocument(path); });
    }
    m_recentMenu->addSeparator();
    QAction *file = m_recentMenu->addAction(Strings::vm(QStringLiteral("File")) + QChar(0x2026));
    connect(file, &QAction::triggered, this, &CAAssistantController::open);
}

std::unique_ptr<CADocument> CAAssistantController::createDocument()
{
    // No chosen design gives null without a message; a template that can't be read gives null
    // after an error prompt.
    const QString path = m_design ? m_design->getCurrentDocPath() : QString();
    if (path.isEmpty()) {
        return nullptr;
    }
    QString error;
    std::unique_ptr<CADocument> document = TemplateDocument::create(
        path, m_hooks.defaultSender ? m_hooks.defaultSender() : std::nullopt, &error);
    if (!document) {
        DocumentPrompts::shared().showError(
            nullptr,
            QStringLiteral("The template \"%1\" could not be opened.")
                .arg(QFileInfo(path).completeBaseName()),
            error);
    }
    return document;
}

void CAAssistantController::showDocument(std::unique_ptr<CADocument> document)
{
    // With no hook set the document is destroyed on return, as this method owns it.
    if (document && m_hooks.showDocument) {
        m_hooks.showDocument(std::move(document));
    }
}

void CAAssistantController::buttonChoose()
{
    if (m_viewIndex != 0) {
        newBlank();
        return;
    }
    if (!m_design->isDesignSelected()) {
        return;
    }
    setPopups();
    hide();
    std::unique_ptr<CADocument> document = createDocument();
    // Noted before the move, after which document is null in either case.
    const bool made = document != nullptr;
    showDocument(std::move(document));
    saveParameters();
    // A template that cannot be read leaves no window; without any document open the
    // assistant comes back rather than leaving the program with nothing on screen.
    if (!made && m_hooks.hasDocuments && !m_hooks.hasDocuments()) {
        showDialog();
    }
}

// Views 1, 2 and 3 give index 0, 1 and 2. View 0 gives 0 as well, so a blank document made while
// the designs are shown takes its layout from the label chooser.
CALayoutController *CAAssistantController::chooser() const
{
    // The envelope chooser for view 2, the postcard one for 3, the label one otherwise.
    return m_choosers[m_viewIndex >= 2 ? m_viewIndex - 1 : 0];
}

void CAAssistantController::setPopups()
{
    for (CALayoutController *chooser : m_choosers) {
        if (chooser) {
            chooser->setPopups();
        }
    }
}

std::unique_ptr<CADocument> CAAssistantController::createBlankDocument()
{
    CALayoutController *layouts = chooser();
    if (!layouts) {
        return nullptr;
    }
    auto document = std::make_unique<CADocument>(layouts->docType());
    // Registration is off while the layout and the address panel are set up, so the user can't
    // undo the new document's starting state. It must be switched on again before the document
    // leaves this method.
    UndoManager &undo = document->undoManager();
    undo.disableUndoRegistration();
    if (layouts->getSelectedFormat()) {
        layouts->applyForDocument(*document);
    }
    if (CFTADocument *core = document->appDocument()) {
        core->arrangeAddressPanel();
    }
    undo.enableUndoRegistration();
    return document;
}

void CAAssistantController::newBlank()
{
    setPopups();
    hide();
    showDocument(createBlankDocument());
    saveParameters();
}

void CAAssistantController::cancel()
{
    // With no document open, cancelling makes a blank one, so the program isn't left without a
    // window; newBlank does the hiding and saving itself. An unset hook counts as documents being
    // open.
    if (m_hooks.hasDocuments && !m_hooks.hasDocuments()) {
        newBlank();
        return;
    }
    hide();
    saveParameters();
}

void CAAssistantController::open()
{
    hide();
    if (m_hooks.openPanel) {
        m_hooks.openPanel();
    }
    saveParameters();
}

void CAAssistantController::openRecentDocument(const QString &path)
{
    if (path.isEmpty()) {
        return;
    }
    hide();
    if (m_hooks.openDocument) {
        m_hooks.openDocument(path);
    }
    saveParameters();
}

void CAAssistantController::hide()
{
    if (m_window) {
        m_window->hide();
    }
}

void CAAssistantController::saveParameters()
{
    if (m_design) {
        m_design->saveSplitPosition();
        // Clearing has to wait until createDocument has read the chosen path from the design page.
        m_design->clearTemplateMatrix();
    }
}

// The handlers keep references to the delegate, and the assistant is held by a static pointer, so
// the delegate must outlive their use.
void installAssistant(ApplicationDelegate &delegate)
{
    CAAssistantController &wizard = CAAssistantController::sharedWizard();
    CAAssistantController::Hooks hooks;
    hooks.showDocument = [&delegate](std::unique_ptr<CADocument> document) {
        return delegate.showNewDocument(std::move(document)) != nullptr;
    };
    hooks.openDocument = [&delegate](const QString &path) { delegate.openDocument(path); };
    hooks.openPanel = [&delegate] { delegate.openDocumentWithPanel(); };
    hooks.hasDocuments = [&delegate] { return !delegate.documentController().documents().isEmpty(); };
    // This is a fresh set handed over whole, so the sender given in the constructor has to be in
    // it again.
    hooks.defaultSender = [] { return CASenderList::getDefaultPerson(); };
    wizard.setHooks(std::move(hooks));
    delegate.documentController().setShowAssistantHandler([&wizard] {
        // showDialog returns -1, so this handler answers true.
        return wizard.showDialog() != 0;
    });
    delegate.setAssistantRunner([&wizard] { wizard.showDialog(); });
    // The Services entry "new document from selection" shows the assistant.
    delegate.documentController().setAssistantHandler(
        [&wizard](const AddressRecord &) { wizard.showDialog(); });
}

} // namespace lw
