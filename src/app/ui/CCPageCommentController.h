#pragma once
// CCPageCommentController: the one floating panel of the application in which the user reads
// and edits the comment of the page shown in the main document window. It follows whichever
// document window is main (none: empty and read-only), shows the comment of that window's
// current page, and stores every edit as that page's comment through the window's page
// commands, which count it as a change of the document; the page navigator's comment field
// follows at once. In master-page mode the panel is empty and read-only (master pages carry no
// comment). The text colour and font typed with are kept in the settings
// "CommentTextViewTypingAttributesColor" and "CommentTextViewTypingAttributesFont"; the frame
// under "DocumentPagesCommentWindowFrame".
//
// One shared instance, made on first use, living until the process ends. Main thread only.

#include "CCMainWindowController.h"
#include "PageNavigatorHost.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;

namespace lw {




class CCPageCommentController : public QWidget
{
    Q_OBJECT
public:
    static CCPageCommentController *sharedPageCommentController();
    // The shared panel when it was made already (asks nothing into being), else null.
    static CCPageCommentController *existingSharedController();
    // Whether the shared panel exists and shows.
    static bool isSharedWindowVisible();

    explicit CCPageCommentController(QWidget *parent = nullptr);
    ~CCPageCommentController() override;

    bool windowVisible() const { return isVisible(); }
    // Shows the panel in front (and refreshes it) or hides it.
    void setWindowVisible(bool visible);
    void toggleWindowVisible() { setWindowVisible(!windowVisible()); }

    // The document window followed (its page navigator's host); null follows none.
    void setMainWindowController(CCMainWindowController *window);
    CCMainWindowController *mainWindowController() const { return m_mainWindowController; }
    void setHost(PageNavigatorHost *host);
    PageNavigatorHost *host() const { return m_host; }

    // Shows the comment of the followed window's current page.
    void updateControls();
    // The colour and font typed with; stored in the settings at once.
    void setTypingAttributes(const QColor &color, const QFont &font);

    QPlainTextEdit *commentTextView() const { return m_commentTextView; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void textDidChange();
    void applyStoredTypingAttributes();
    void storeFrame();

    QPointer<CCMainWindowController> m_mainWindowController;
    QPointer<PageNavigatorHost> m_host;
    QPlainTextEdit *m_commentTextView = nullptr;
    QList<QMetaObject::Connection> m_hostConnections;
    bool m_updating = false;
    bool m_frameRestored = false;
};

} // namespace lw
