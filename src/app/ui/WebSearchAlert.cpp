/*
 * Starts a web image search and reports a failure as a warning. startWebImageSearch opens the
 * search at once or, while the notice is still wanted, from the answer to that notice; a failed
 * opening goes on to sayWebSearchNotOpened, which picks its explanation by the validity of the
 * address.
 */
#include "WebSearchAlert.h"

#include "CCEnvironment.h"
#include "ModalPresenter.h"
#include "Strings.h"

#include <QPointer>

namespace lw {

void sayWebSearchNotOpened(QWidget *window, const QUrl &address, const QString &hostSetting)
{
    AlertRequest request;
    request.style = AlertRequest::Style::Warning;
    request.message = Strings::cc(QStringLiteral("The search could not be opened."));
    if (!address.isValid()) {
        request.informativeText =
            Strings::cc(QStringLiteral("No search host is set up: the setting \"%1\" does not "
                                       "name a usable host."))
                .arg(hostSetting);
    } else {
        request.informativeText =
            Strings::cc(QStringLiteral("No web browser is set up to open %1. Choose a default "
                                       "web browser in the desktop's settings and try again."))
                .arg(address.toDisplayString());
    }
    // The alert only informs, so the answer is dropped.
    ModalPresenter::current().presentAlert(window, request, [](const AlertAnswer &) {});
}

void startWebImageSearch(QWidget *window, const QString &text)
{
    // The answer to the notice may come after the window is gone; the pointer is then null instead
    // of dangling.
    QPointer<QWidget> alive = window;
    const auto open = [alive, text] {
        if (!CCEnvironment::openGoogleImageSearch(text)) {
            // The address is built again just for the message, where it shows which of the two
            // causes applies.
            sayWebSearchNotOpened(alive, CCEnvironment::googleImageSearchUrl(text),
                                  QStringLiteral("FTImageSearchHost"));
        }
    };
    if (!CCEnvironment::needShowGoogleImageSearchAlert()) {
        open();
        return;
    }
    const ImageSearchAlert notice = CCEnvironment::imageSearchAlert();
    AlertRequest request;
    request.style = AlertRequest::Style::Informational;
    request.message = notice.messageText;
    request.informativeText = notice.informativeText;
    request.buttons = {notice.buttonTitle};
    request.showsSuppression = true;
    request.suppressionTitle = notice.suppressionTitle;
    // The lambda is copied into the handler, since this function may return before the answer
    // arrives.
    ModalPresenter::current().presentAlert(window, request, [open](const AlertAnswer &answer) {
        // Stored before the search is tried, so the choice holds even if the opening fails.
        if (answer.suppressed) {
            CCEnvironment::setNeedShowGoogleImageSearchAlert(false);
        }
        open();
    });
}

} // namespace lw
