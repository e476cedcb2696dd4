#include "ApplicationDelegate.h"

#include "ActionRouter.h"
#include "AutosaveStore.h"
#include "CADocument.h"
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "CAMainWindowController.h"
#include "CCFieldEditor.h"
#include "CCFieldEditorWidget.h"
#include "CCTextView.h"
#include "TextStorageOwner.h"
#include "CDDText.h"
#include "CFTComponent.h"
#include "CFTCoreDoc.h"
#include "CFTCoreView.h"
#include "CFTTextExt.h"
#include "CADocView.h"
#include "CCDocScrollView.h"
#include "DesktopRecentFiles.h"
#include "DocumentDamage.h"
#include "DocumentPrompts.h"
#include "DocumentWindow.h"
#include "MissingPictures.h"
#include "PageCommands.h"
#include "RecentDocuments.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <memory>
#include <optional>

namespace lw {

namespace {

// The program's own Open Recent list, and the desktop's recent files (file dialogs, the
// shell), which list a document file with its type.
void noteRecentDocument(const QString &absolute)
{
    RecentDocuments::shared().add(absolute);
    if (!QFileInfo(absolute).isFile()) {
        return; // a package folder of an earlier version: the desktop would not know its type
    }
    const QString command = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QString error;
    if (!DesktopRecentFiles::add(absolute, CCDocument::kMimeType,
                                 QCoreApplication::applicationName(),
                                 QStringLiteral("'%1 %u'").arg(command), &error)) {
        qWarning("The desktop's recent files are not updated: %s", qUtf8Printable(error));
    }
}

// Reads a document for a window, without the reader's log lines that the damage told below
// restates.
bool readDocument(CADocument &document, const QString &path, QString *error)
{
    const DocumentDamage::RestatedWarningsHidden hidden;
    return document.readFromPath(path, error) && document.ftDocument();
}

// A document shown with parts it could not read, or with pictures that show as nothing, says
// so once: a user must not take its blanks for the document.
void tellWhatIsLeftOut(CAMainWindowController *window, const QString &name,
                       const DocumentDamage &damage, CFTCoreDoc &document)
{
    QStringList lines = damage.partsLeftOut();
    lines += MissingPictures::find(document, {}, MissingPictures::Barcodes::LeftAlone);
    if (lines.isEmpty()) {
        return;
    }
    for (QString &line : lines) {
        line = DocumentDamage::sentence(line);
    }
    DocumentPrompts::shared().showNotice(
        window ? window->window() : nullptr,
        QStringLiteral("The document \"%1\" is shown without what could not be read.").arg(name),
        lines.join(QLatin1Char('\n')));
}

// A document that was just made or read starts without changes and without undo steps.
void startClean(CADocument &document)
{
    document.undoManager().closeOpenGroups();
    document.undoManager().removeAllActions();
    document.updateChangeCountCleared();
}

} // namespace

ApplicationDelegate::ApplicationDelegate(CADocumentController &controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    m_autosaveTimer = new QTimer(this);
    connect(m_autosaveTimer, &QTimer::timeout, this, &ApplicationDelegate::autosaveDocuments);
    m_controller.setWindowHandler([this](CADocument *document) {
        startClean(*document);
        makeWindow(document);
    });
    m_controller.setAutosaveQuestion([] { return DocumentPrompts::shared().askOpenAutosaved(); });
    m_controller.setViewValidator([this](CADocument *document) {
        if (CAMainWindowController *window = windowForDocument(document)) {
            window->updateComponents();
        }
    });
    m_controller.setAutosavingDelayListener(
        [this](double seconds) { restartAutosaveTimer(seconds); });
    ActionRouter::setApplicationTarget(this);
    installTextEditing();
}

ApplicationDelegate::~ApplicationDelegate()
{
    if (ActionRouter::applicationTarget() == this) {
        ActionRouter::setApplicationTarget(nullptr);
    }
    removeTextEditing();
    m_controller.setWindowHandler({});
    m_controller.setViewValidator({});
    m_controller.setAutosaveQuestion({});
    m_controller.setAutosavingDelayListener({});
    // Each deletion takes its window out of the list: work on a copy.
    for (CAMainWindowController *window : windows()) {
        delete window;
    }
}

int ApplicationDelegate::launch(const QStringList &documentPaths)
{
    int shown = recoverAutosavedDocuments();
    for (const QString &path : documentPaths) {
        if (openDocument(path)) {
            ++shown;
        }
    }
    if (shown == 0 && m_controller.applicationShouldOpenUntitledFile()) {
        const int starting = CAEnvironment::startingDocument();
        // Starting kinds 2 and 3 are the envelope and postcard tags 1 and 2.
        if (newDocument(starting >= 2 ? starting - 1 : 0)) {
            ++shown;
        }
    }
    m_controller.applicationDidFinishLaunching();
    restartAutosaveTimer(m_controller.autosavingDelay());
    return shown;
}

void ApplicationDelegate::reopenWithoutWindows()
{
    if (windows().isEmpty() && m_controller.applicationShouldOpenUntitledFile()) {
        const int starting = CAEnvironment::startingDocument();
        newDocument(starting >= 2 ? starting - 1 : 0);
    }
}

int ApplicationDelegate::recoverAutosavedDocuments()
{
    const QStringList copies = AutosaveStore::pendingCopies();
    if (copies.isEmpty() || !m_controller.showAutosavedAlertSheet()) {
        // "New Blank": the copies are not wanted any more.
        for (const QString &copy : copies) {
            AutosaveStore::discard(copy);
        }
        return 0;
    }
    int shown = 0;
    for (const QString &copy : copies) {
        auto document =
            std::make_unique<CADocument>(documentType(0), CADocument::ForReading{});
        const AutosaveStore::Origin origin = AutosaveStore::origin(copy);
        const QString name = origin.documentPath.isEmpty()
                                 ? QStringLiteral("Untitled")
                                 : QFileInfo(origin.documentPath).fileName();
        QString error;
        if (!readDocument(*document, copy, &error)) {
            // Kept for a later look; an unreadable copy must not block the launch.
            qWarning("Skipping the unreadable autosaved document %s: %s", qPrintable(copy),
                     qPrintable(error));
        } else if (const DocumentDamage damage(*document->ftDocument()); damage.isRefused()) {
            error = damage.refusalText();
        } else {
            // A recovered document holds changes that were never saved; it is the document it
            // was, with its own file, or untitled as it was.
            document->restoreFile(origin.documentPath, origin.fileStamp);
            document->setLoadingFilePath(QString());
            CADocument *kept = m_controller.addDocument(std::move(document));
            startClean(*kept);
            kept->updateChangeCountDone();
            CAMainWindowController *window = makeWindow(kept);
            window->setAutosaveCopyPath(copy);
            window->synchronizeWindowTitleWithDocumentName();
            tellWhatIsLeftOut(window, name, damage, *kept->ftDocument());
            ++shown;
            continue;
        }
        // The user asked for it back: saying nothing would pass its loss for a launch.
        DocumentPrompts::shared().showError(
            nullptr, QStringLiteral("The document \"%1\" could not be recovered.").arg(name),
            error.isEmpty() ? QStringLiteral("It is not a document.") : error);
    }
    return shown;
}

CAMainWindowController *ApplicationDelegate::openDocument(const QString &path)
{
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    for (CAMainWindowController *window : windows()) {
        if (window->document() && !window->document()->filePath().isEmpty() &&
            QFileInfo(window->document()->filePath()).absoluteFilePath() == absolute) {
            window->showWindow();
            return window;
        }
    }
    auto document = std::make_unique<CADocument>(documentType(0), CADocument::ForReading{});
    QString error;
    if (!info.exists() && !info.isSymLink()) {
        error = QStringLiteral("The file \"%1\" does not exist.").arg(path);
    } else if (!readDocument(*document, absolute, &error)) {
        if (error.isEmpty()) {
            error = QStringLiteral("It is not a document.");
        }
    } else if (const DocumentDamage damage(*document->ftDocument()); damage.isRefused()) {
        error = damage.refusalText();
    } else {
        CADocument *kept = m_controller.addDocument(std::move(document));
        startClean(*kept);
        CAMainWindowController *window = makeWindow(kept);
        noteRecentDocument(absolute);
        tellWhatIsLeftOut(window, info.fileName(), damage, *kept->ftDocument());
        return window;
    }
    DocumentPrompts::shared().showError(
        nullptr,
        QStringLiteral("The document \"%1\" could not be opened.").arg(info.fileName()), error);
    return nullptr;
}

CAMainWindowController *ApplicationDelegate::newDocument(int tag)
{
    return windowForDocument(m_controller.newDocument(tag));
}

void ApplicationDelegate::openDocumentWithPanel()
{
    QWidget *parent = m_mainWCController ? m_mainWCController->window() : nullptr;
    // Where the user last opened or saved a document; the home folder the first time.
    QString start = CCDocument::lastDocumentDirectory();
    if (start.isEmpty() || !QFileInfo(start).isDir()) {
        start = QDir::homePath();
    }
    for (const QString &path : DocumentPrompts::shared().askOpenPaths(parent, start)) {
        if (openDocument(path)) {
            CCDocument::setLastDocumentDirectory(QFileInfo(path).absolutePath());
        }
    }
}

CAMainWindowController *ApplicationDelegate::showNewDocument(std::unique_ptr<CADocument> document)
{
    CADocument *kept = document ? m_controller.addDocument(std::move(document)) : nullptr;
    if (!kept) {
        return nullptr;
    }
    startClean(*kept);
    return makeWindow(kept);
}

CAMainWindowController *ApplicationDelegate::makeWindow(CADocument *document)
{
    auto *window = new CAMainWindowController(document);
    m_windows.append(window);
    connect(window, &CCMainWindowController::mainWindowChanged, this,
            [this](CCMainWindowController *changed, bool isMain) {
                if (isMain) {
                    m_mainWCController = changed;
                    m_controller.setMainDocument(static_cast<CADocument *>(changed->document()));
                } else if (m_mainWCController == changed) {
                    m_mainWCController = nullptr;
                }
                emit mainWindowChanged(m_mainWCController);
            });
    connect(window, &CCMainWindowController::documentSaved, this,
            [this](CCMainWindowController *saved) {
                // Once saved under a name the recovery copy has done its work.
                AutosaveStore::discard(saved->autosaveCopyPath());
                saved->setAutosaveCopyPath(QString());
                if (saved->document()) {
                    noteRecentDocument(QFileInfo(saved->document()->filePath()).absoluteFilePath());
                }
            });
    connect(window, &CCMainWindowController::windowWillClose, this,
            [this](CCMainWindowController *closing) {
                AutosaveStore::discard(closing->autosaveCopyPath());
                closing->setAutosaveCopyPath(QString());
                if (m_mainWCController == closing) {
                    m_mainWCController = nullptr;
                    emit mainWindowChanged(nullptr);
                }
                closing->deleteLater();
            });
    connect(window, &QObject::destroyed, this, [this, document](QObject *) {
        m_windows.removeAll(nullptr);
        m_controller.removeDocument(document);
    });
    if (m_windowSetup) {
        m_windowSetup(window);
    }
    window->showWindow();
    emit windowOpened(window);
    return window;
}

QList<CAMainWindowController *> ApplicationDelegate::windows() const
{
    QList<CAMainWindowController *> list;
    for (const QPointer<CAMainWindowController> &window : m_windows) {
        if (window) {
            list.append(window.data());
        }
    }
    return list;
}

CAMainWindowController *ApplicationDelegate::windowForDocument(const CADocument *document) const
{
    if (!document) {
        return nullptr;
    }
    for (CAMainWindowController *window : windows()) {
        if (window->document() == document) {
            return window;
        }
    }
    return nullptr;
}

bool ApplicationDelegate::terminate()
{
    for (CAMainWindowController *window : windows()) {
        if (!window->close()) {
            return false;
        }
    }
    emit willQuit();
    return true;
}

CCMainWindowController *ApplicationDelegate::textEditingWindow() const
{
    // The window showing the editor in use: the rich text view's while a linked frame is
    // edited, else the field editor's.
    const CCFieldEditor *editor = CCTextView::shared()->textContainer()
                                      ? static_cast<CCFieldEditor *>(CCTextView::shared())
                                      : CDDText::sharedEditor();
    const CCFieldEditor::View *view = editor->view();
    for (CAMainWindowController *window : windows()) {
        if (view && (static_cast<const CCFieldEditor::View *>(window->fieldEditorWidget()) == view ||
                     static_cast<const CCFieldEditor::View *>(window->textViewWidget()) == view)) {
            return window;
        }
    }
    return m_mainWCController;
}

void ApplicationDelegate::installTextEditing()
{
    // Linked text frames edit in place only where a canvas shows the editor.
    CFTTextExt::setEditorProvider([](CFTTextExt *) -> TextView * {
        CCTextView *view = CCTextView::shared();
        return view->view() ? view : nullptr;
    });
    const auto windowOf = [this](const CFTTextExt *frame) -> CCMainWindowController * {
        for (CAMainWindowController *window : windows()) {
            if (window->document() &&
                window->document()->componentLaysOnSide(frame, nullptr, nullptr, nullptr)) {
                return window;
            }
        }
        return nullptr;
    };
    // Linking, unlinking (a deleted frame) and the frame's own text edits are steps of the
    // document that holds the frame.
    CFTTextExt::setUndoManagerProvider([windowOf](const CFTTextExt *frame) -> UndoManager * {
        CCMainWindowController *window = windowOf(frame);
        return window ? &window->undoManager() : nullptr;
    });
    CFTTextExt::setPlacementHooks(
        [windowOf](const CFTTextExt *frame) -> std::optional<CFTTextExt::Placement> {
            CCMainWindowController *window = windowOf(frame);
            CFTTextExt::Placement at;
            if (!window ||
                !window->document()->componentLaysOnSide(frame, &at.side, &at.backLayer,
                                                         &at.master)) {
                return std::nullopt;
            }
            return at;
        },
        [windowOf](CFTTextExt *frame, const CFTTextExt::Placement &at) {
            CCMainWindowController *window = windowOf(frame);
            CFTCoreView *view = window ? window->ftView() : nullptr;
            if (!view) {
                return;
            }
            if (auto *pages = window->commandSet<PageCommands>()) {
                pages->showSideForEditing(at.master, at.side, at.backLayer);
            } else {
                view->setMasterPageMode(at.master);
                if (at.master) {
                    view->setCurrentMasterPage(unsigned(at.side));
                } else {
                    view->setCurrentPage(unsigned(at.side));
                    window->scrollView()->setCurrentSide(at.side);
                }
                view->setBackgroundMode(at.backLayer);
                window->scrollView()->setEditBackgroundMode(at.backLayer);
            }
            view->selectOnly(frame);
            window->scrollView()->setupGeometryForDisplayCurrentPage();
            window->docView()->setNeedsDisplay();
        });
    CCFieldEditor::Hooks &hooks = CCFieldEditor::hooks();
    hooks.undoManager = [this]() -> UndoManager * {
        CCMainWindowController *window = textEditingWindow();
        return window && window->document() ? &window->undoManager() : nullptr;
    };
    // A change of a linked frame's text redraws the frames of its chain on this page (with
    // their ports, which turn to "more text" and back), not the whole canvas: on a key the
    // canvas otherwise draws every object and the desk again. Either editor may have changed
    // the text; both edited texts are redrawn.
    hooks.textDidChange = [this] {
        CCMainWindowController *window = textEditingWindow();
        if (!window) {
            return;
        }
        const CFTCoreView *view = window->ftView();
        const CFTCoreView::ComponentList objects =
            view ? view->GetCurrentComponents() : CFTCoreView::ComponentList();
        std::optional<QList<QRectF>> areas;
        for (const CCFieldEditor *editor : {static_cast<const CCFieldEditor *>(CCTextView::shared()),
                                            static_cast<const CCFieldEditor *>(CDDText::sharedEditor())}) {
            const TextStorage *storage = editor->textContainer() ? editor->textStorage() : nullptr;
            if (!storage) {
                continue;
            }
            const std::optional<QList<QRectF>> drawn = textStorageDrawnAreas(objects, *storage);
            if (!drawn) {
                areas.reset();
                break;
            }
            areas = areas ? *areas + *drawn : *drawn;
        }
        // The ports are eight pixels wide, centred on the frame's edge.
        constexpr int kPortMargin = 6;
        if (!areas) {
            window->docView()->setNeedsDisplay();
            return;
        }
        for (const QRectF &area : *areas) {
            window->docView()->setNeedsDisplayInRect(area, kPortMargin);
        }
    };
    // A text grows with what is typed into it: the owner of the changed storage fits its frame
    // again before the canvas draws it (and the editor's frame follows the object's).
    hooks.textStorageDidProcessEditing = [this](TextStorage &storage) {
        CCMainWindowController *window = textEditingWindow();
        CFTCoreView *view = window ? window->ftView() : nullptr;
        if (!view) {
            return;
        }
        if (const TextStorageOwner owner =
                markTextStorageOwnerForRefit(view->GetCurrentComponents(), storage);
            owner.listObject) {
            window->invalidateObject(owner.listObject);
        }
    };
    hooks.textDidEndEditing = [this](int movement) {
        CCMainWindowController *window = textEditingWindow();
        if (!window || !window->ftView()) {
            return;
        }
        const CFTCoreView::ComponentList selection = window->ftView()->selection();
        for (CFTComponent *component : selection) {
            if (!component->isEditing()) {
                continue;
            }
            component->endEditText();
            // What was typed into an address block or field is the current contact's now; the
            // write-back is no step of its own.
            if (CADocument *document = window->document()) {
                document->undoManager().disableUndoRegistration();
                document->updatePersonWithComponent(component);
                document->undoManager().enableUndoRegistration();
            }
            // Tab and Shift+Tab go on to the next or previous field of the block.
            if (component->getType() == 3 && (movement == CCFieldEditor::MovementTab ||
                                               movement == CCFieldEditor::MovementBacktab)) {
                unsigned along = unsigned(movement);
                component->startEditText(&along);
            }
            window->invalidateObject(component);
        }
        window->docView()->setNeedsDisplay();
    };
}

void ApplicationDelegate::removeTextEditing()
{
    CFTTextExt::setEditorProvider({});
    CFTTextExt::setUndoManagerProvider({});
    CFTTextExt::setPlacementHooks({}, {});
    CCFieldEditor::Hooks &hooks = CCFieldEditor::hooks();
    hooks.undoManager = {};
    hooks.textDidChange = {};
    hooks.textStorageDidProcessEditing = {};
    hooks.textDidEndEditing = {};
}

bool ApplicationDelegate::respondsToAction(const QString &selector) const
{
    return selector == QLatin1String("newDocument:") ||
           selector == QLatin1String("openDocument:") ||
           selector == QLatin1String("openRecentDocument:") ||
           selector == QLatin1String("terminate:") ||
           (selector == QLatin1String("runAssistant:") && m_assistantRunner) ||
           m_applicationActions.contains(selector);
}

void ApplicationDelegate::setApplicationAction(const QString &selector,
                                               std::function<void()> action)
{
    if (action) {
        m_applicationActions.insert(selector, std::move(action));
    } else {
        m_applicationActions.remove(selector);
    }
}

void ApplicationDelegate::performAction(const QString &selector, QAction *action)
{
    if (selector == QLatin1String("newDocument:")) {
        newDocument(actionTag(action));
    } else if (selector == QLatin1String("openDocument:")) {
        openDocumentWithPanel();
    } else if (selector == QLatin1String("openRecentDocument:")) {
        // The recent-documents menu is rebuilt when the list changes: the item that sent this
        // must not be deleted under its own signal, so the document opens a moment later.
        const QString path = actionRepresentedObject(action).toString();
        QTimer::singleShot(0, this, [this, path] { openDocument(path); });
    } else if (selector == QLatin1String("runAssistant:")) {
        if (m_assistantRunner) {
            m_assistantRunner();
        }
    } else if (selector == QLatin1String("terminate:")) {
        if (terminate()) {
            // Not quit(): that asks every window again, and a panel that hides instead of
            // closing (the properties panel) would keep the program running behind the help
            // window. The documents, the only windows with something to lose, agreed above.
            QCoreApplication::exit(0);
        }
    } else if (const auto it = m_applicationActions.constFind(selector);
               it != m_applicationActions.cend()) {
        const std::function<void()> run = it.value(); // the action may replace itself
        run();
    }
}

void ApplicationDelegate::autosaveDocuments()
{
    // Not in the middle of a drag: the step is still being made.
    if (QApplication::mouseButtons() != Qt::NoButton) {
        QTimer::singleShot(1000, this, &ApplicationDelegate::autosaveDocuments);
        return;
    }
    for (CAMainWindowController *window : windows()) {
        window->autosave();
    }
}

void ApplicationDelegate::restartAutosaveTimer(double seconds)
{
    if (seconds <= 0) {
        m_autosaveTimer->stop();
        return;
    }
    m_autosaveTimer->start(static_cast<int>(std::min(seconds, 86400.0) * 1000));
}

} // namespace lw
