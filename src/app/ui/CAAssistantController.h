#pragma once
// CAAssistantController: the new-document assistant window, one for the process. A four-way
// switch shows the design side (the template browser, CAAssistantDesingController) or one of
// the layout sides (a layout chooser each for labels, envelopes and postcards); "Choose" makes a
// document from the selected template (TemplateDocument: the stored layout, the default sender
// filled in) or a blank one with the chosen layout; the "Open" pop-up lists the recent documents and the Open panel. Every way
// of leaving hides the window, stores the split widths and empties the matrix; leaving while
// no document is open makes a blank document, so the application never stands without one.
// The remembered switch ("RecentDesignView") and category ("VMRecentDesignCategory",
// "Labels_Return_Address" at first) come back at the next showing. Main thread only.

#include "Person.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace lw {

class ApplicationDelegate;
class CADocument;
class CAAssistantDesingController;
class CALayoutController;
class TemplateCatalog;

class CAAssistantController : public QObject
{
    Q_OBJECT
public:
    static const QString kRecentViewKey;        // "RecentDesignView"
    static const QString kDefaultCategory;      // "Labels_Return_Address"

    // What the assistant asks of the application.
    struct Hooks {
        // Shows a new document in a window; false when it was not shown.
        std::function<bool(std::unique_ptr<CADocument>)> showDocument;
        std::function<void(const QString &)> openDocument;
        std::function<void()> openPanel;
        std::function<bool()> hasDocuments;
        // The sender new documents from templates take (the default sender).
        std::function<std::optional<Person>()> defaultSender;
    };

    // The catalogue is not owned and must outlive the controller.
    explicit CAAssistantController(const TemplateCatalog &catalog, QObject *parent = nullptr);
    ~CAAssistantController() override;

    // The process's assistant over the shared catalogue, made on first use.
    static CAAssistantController &sharedWizard();
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Shows the window (not modal) on the remembered view and category, or with `category`
    // on the design side. Answers -1 (shown).
    int showDialog(const QString &category = QString());
    QWidget *window() const { return m_window; }
    bool isVisible() const;

    // 0 designs, 1 labels, 2 envelopes, 3 postcards.
    int viewIndex() const { return m_viewIndex; }
    void selectLabelType(int view);
    bool isChooseEnabled() const;

    // The actions of the window's controls.
    void buttonChoose();
    void newBlank();
    void cancel();
    void open();
    void openRecentDocument(const QString &path);

    // The document the selected template gives; null without one or when it cannot be read.
    std::unique_ptr<CADocument> createDocument();
    // A blank document of the layout side's kind with the chooser's layout.
    std::unique_ptr<CADocument> createBlankDocument();
    // The layout chooser of the view on show (labels for the design side).
    CALayoutController *chooser() const;

    CAAssistantDesingController *designController() const { return m_design; }
    QPushButton *chooseButton() const { return m_chooseButton; }
    QToolButton *openButton() const { return m_openButton; }
    QMenu *recentMenu() const { return m_recentMenu; }
    void fillRecentDocumentPopUpMenu();

private:
    void build();
    void updateNextButton();
    void hide();
    void saveParameters();
    void setPopups();
    void showDocument(std::unique_ptr<CADocument> document);

    const TemplateCatalog &m_catalog;
    Hooks m_hooks;
    QPointer<QWidget> m_window;
    CAAssistantDesingController *m_design = nullptr;
    QStackedWidget *m_stack = nullptr;
    QButtonGroup *m_switch = nullptr;
    QPushButton *m_chooseButton = nullptr;
    QToolButton *m_openButton = nullptr;
    QMenu *m_recentMenu = nullptr;
    CALayoutController *m_choosers[3] = {};
    int m_viewIndex = 0;
};

// Installs the shared assistant on the application: the start-up rule, "runAssistant:" and
// the documents the assistant makes.
void installAssistant(ApplicationDelegate &delegate);

} // namespace lw
