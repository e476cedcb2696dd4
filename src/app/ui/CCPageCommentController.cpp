/*
 * Shows the current page's comment of the followed document window in a text view and sends the
 * user's edits back to that page. setMainWindowController finds the window's PageNavigatorHost and
 * hands it to setHost, which connects the host's signals to updateControls, so pages, undo and
 * redo refresh the text. In the other direction, typing reaches textDidChange, which calls
 * setPageComment on the host. The m_updating flag separates the two directions, so a refresh is
 * not mistaken for typing. The window frame and the typing colour and font go through
 * UserDefaults.
 */
#include "CCPageCommentController.h"

#include "CCMainWindowController.h"
#include "CFTCoreDoc.h"
#include "KeyedArchiveCodec.h"
#include "PageNavigatorCommands.h"
#include "PageNavigatorHost.h"
#include "QuitKey.h"
#include "Strings.h"
#include "UserDefaults.h"
#include "WindowFrame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace lw {

namespace {

const QString kColorKey = QStringLiteral("CommentTextViewTypingAttributesColor");
const QString kFontKey = QStringLiteral("CommentTextViewTypingAttributesFont");
const QString kFrameKeyPageCommentController = QStringLiteral("DocumentPagesCommentWindowFrame");

// A QPointer turns null by itself when the panel is deleted, so the accessors below test it
// without keeping a dangling address.
QPointer<CCPageCommentController> &sharedInstance()
{
    static QPointer<CCPageCommentController> shared;
    return shared;
}

} // namespace

CCPageCommentController *CCPageCommentController::sharedPageCommentController()
{
    if (!sharedInstance()) {
        auto *panel = new CCPageCommentController;
        sharedInstance() = panel;
        // Gone with the application, before the widgets' application is.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                         [] { delete sharedInstance().data(); });
    }
    return sharedInstance();
}

CCPageCommentController *CCPageCommentController::existingSharedController()
{
    return sharedInstance();
}

bool CCPageCommentController::isSharedWindowVisible()
{
    return sharedInstance() && sharedInstance()->windowVisible();
}

// The text view must exist before applyStoredTypingAttributes and updateControls run, since both
// use it without a check. With no host yet, the closing updateControls leaves the panel empty and
// read-only.
CCPageCommentController::CCPageCommentController(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("pageCommentPanel"));
    addQuitKey(this);
    setWindowTitle(Strings::cc(QStringLiteral("Page Comment")));
    m_commentTextView = new QPlainTextEdit(this);
    m_commentTextView->setObjectName(QStringLiteral("commentTextView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_commentTextView);
    resize(260, 180);
    applyStoredTypingAttributes();
    connect(m_commentTextView, &QPlainTextEdit::textChanged, this,
            &CCPageCommentController::textDidChange);
    updateControls();
}

CCPageCommentController::~CCPageCommentController()
{
    // Cuts the host's signals while the text view, a child that ~QWidget deletes later, still
    // exists; setHost ends in updateControls, which touches it.
    setHost(nullptr);
}

// The place is chosen on the first show only; later shows keep the geometry the widget already
// has. The followed window should therefore be set before the first show, or there is nothing to
// open beside.
void CCPageCommentController::setWindowVisible(bool visible)
{
    if (!visible) {
        hide();
        return;
    }
    if (!m_frameRestored) {
        m_frameRestored = true;
        bool placed = false;
        // The stored form is "x y width height". With nothing stored the split gives one empty
        // part, so the count test fails and the panel counts as not placed.
        const QStringList parts = UserDefaults::shared().string(kFrameKeyPageCommentController).split(QLatin1Char(' '));
        if (parts.size() == 4) {
            const QRect frame(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(),
                              parts[3].toInt());
            // A frame off every screen (a screen since removed) is not restored.
            const QScreen *screen = QGuiApplication::screenAt(frame.center());
            // Parts that are no numbers become 0 and fail the size test. For example, "100 80 260
            // 180" has its centre at (229, 169) and is used if some screen contains that point.
            if (frame.width() > 50 && frame.height() > 50 && screen) {
                setGeometry(frame);
                placed = true;
            }
        }
        // Without a stored place it opens beside its document window, not over the menu bar.
        if (!placed && m_mainWindowController && m_mainWindowController->window()) {
            WindowFrame::placeBeside(*this, *m_mainWindowController->window());
        }
    }
    show();
    raise();
    activateWindow();
    updateControls();
}

void CCPageCommentController::setMainWindowController(CCMainWindowController *window)
{
    // Setting the same window again is skipped unless its host is still missing; then the lookup
    // is repeated, because the window may have gained its page navigator since.
    if (window == m_mainWindowController && (!window || m_host)) {
        return;
    }
    m_mainWindowController = window;
    auto *commands = window ? window->commandSet<PageNavigatorCommands>() : nullptr;
    setHost(commands ? commands->host() : nullptr);
}

// Old connections are cut before the new host is taken, so the panel does not react to two hosts,
// nor twice to one. Null is allowed and leaves the panel empty and read-only. The destroyed
// connection returns to this state when the host goes first.
void CCPageCommentController::setHost(PageNavigatorHost *host)
{
    for (const QMetaObject::Connection &c : std::as_const(m_hostConnections)) {
        disconnect(c);
    }
    m_hostConnections.clear();
    m_host = host;
    if (host) {
        m_hostConnections << connect(host, &PageNavigatorHost::pagesChanged, this,
                                     &CCPageCommentController::updateControls)
                          << connect(host, &PageNavigatorHost::currentPageChanged, this,
                                     &CCPageCommentController::updateControls)
                          // An undone or redone comment shows at once.
                          << connect(host, &PageNavigatorHost::contentOfPagesChanged, this,
                                     &CCPageCommentController::updateControls)
                          << connect(host, &QObject::destroyed, this, [this] { setHost(nullptr); });
    }
    updateControls();
}

// The text stays empty without a host, in master-page mode, or when the current side is out of
// range. Having a host outside master-page mode is enough to make the view editable; textDidChange
// checks the page again before storing.
void CCPageCommentController::updateControls()
{
    QString text;
    bool editable = false;
    if (m_host && !m_host->masterPageMode()) {
        editable = true;
        const CFTCoreDoc *document = m_host->coreDocument();
        const int current = m_host->currentSide();
        if (document && current >= 0 && current < int(document->getSidesCount(false))) {
            text = document->getPage(unsigned(current), false)->getComment().getData();
        }
    }
    m_updating = true;
    // An edit stored by textDidChange can come back here through the host's signals. Setting equal
    // text again would reset the cursor and the undo history of the view in the middle of typing,
    // so it is skipped.
    if (m_commentTextView->toPlainText() != text) {
        m_commentTextView->setPlainText(text);
    }
    m_commentTextView->setReadOnly(!editable);
    m_updating = false;
}

void CCPageCommentController::textDidChange()
{
    // setPlainText in updateControls also emits textChanged. Without the m_updating test, merely
    // turning to another page would store its comment again as an edit.
    if (m_updating || !m_host || m_host->masterPageMode()) {
        return;
    }
    const CFTCoreDoc *document = m_host->coreDocument();
    const int current = m_host->currentSide();
    // Edits are not stored when there is no page to take them.
    if (!document || current < 0 || current >= int(document->getSidesCount(false))) {
        return;
    }
    m_host->setPageComment(current, m_commentTextView->toPlainText());
}

// The view is updated by reading the settings back, so it shows what a later start will decode.
void CCPageCommentController::setTypingAttributes(const QColor &color, const QFont &font)
{
    UserDefaults &defaults = UserDefaults::shared();
    defaults.setData(kColorKey, KeyedArchiveCodec::encodeColor(color));
    defaults.setData(kFontKey, KeyedArchiveCodec::encodeFont(font));
    defaults.save();
    applyStoredTypingAttributes();
}

// A setting that is absent or cannot be decoded leaves the view's present colour or font alone;
// the two are handled independently.
void CCPageCommentController::applyStoredTypingAttributes()
{
    UserDefaults &defaults = UserDefaults::shared();
    if (defaults.contains(kColorKey)) {
        if (const auto color = KeyedArchiveCodec::decodeColor(defaults.data(kColorKey))) {
            QPalette palette = m_commentTextView->palette();
            palette.setColor(QPalette::Text, *color);
            m_commentTextView->setPalette(palette);
        }
    }
    if (defaults.contains(kFontKey)) {
        if (const auto font = KeyedArchiveCodec::decodeFont(defaults.data(kFontKey))) {
            m_commentTextView->setFont(*font);
        }
    }
}

void CCPageCommentController::hideEvent(QHideEvent *event)
{
    storeFrame();
    QWidget::hideEvent(event);
}

// Stores geometry(), the area without the window frame, which matches the setGeometry call that
// restores it; storing the outer frame instead would shift the panel at each restore.
void CCPageCommentController::storeFrame()
{
    const QRect frame = geometry();
    UserDefaults::shared().setString(kFrameKeyPageCommentController, QStringLiteral("%1 %2 %3 %4")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height()));
}

} // namespace lw
