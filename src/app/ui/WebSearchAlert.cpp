#include "WebSearchAlert.h"

#include "ModalPresenter.h"
#include "Strings.h"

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
    ModalPresenter::current().presentAlert(window, request, [](const AlertAnswer &) {});
}

} // namespace lw
