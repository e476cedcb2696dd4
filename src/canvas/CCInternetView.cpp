/*
 * Shows one web address as a label and hands clicked links to the desktop's browser.
 * selectionChanged picks the address out of the selection and builds the label's text. A click
 * comes back through linkActivated to the handler set up in the constructor, which parses the link
 * again before opening it.
 */
#include "CCInternetView.h"

#include "CFTComponent.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>

namespace lw {

CCInternetView::CCInternetView(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("internetView"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setFrameShape(QFrame::StyledPanel);
    m_URLField = new QLabel(this);
    m_URLField->setObjectName(QStringLiteral("urlField"));
    m_URLField->setTextFormat(Qt::RichText);
    m_URLField->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this off the label emits linkActivated instead of opening links itself, so every click
    // passes the scheme test below.
    m_URLField->setOpenExternalLinks(false);
    connect(m_URLField, &QLabel::linkActivated, this, [](const QString &link) {
        const QUrl url(link, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))) {
            QDesktopServices::openUrl(url);
        }
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_URLField, 1);
}

void CCInternetView::selectionChanged(const std::vector<CFTComponent *> &selection)
{
    QString address;
    for (const CFTComponent *object : selection) {
        if (object && !object->getWebSiteURL().isEmpty()) {
            address = object->getWebSiteURL();
            break;
        }
    }
    // m_strURL changes only together with the label, so an equal address needs no new text.
    if (address.isEmpty() || address == m_strURL) {
        return;
    }
    m_strURL = address;
    // The address is outside text: escaped, and a link only when it is a web address.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = url.isValid() && !url.host().isEmpty() &&
                     (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
    const QString shown = address.toHtmlEscaped();
    // The two-argument arg() fills both places in one pass. Chained calls would take a "%20"
    // inside the encoded address for another place marker.
    m_URLField->setText(web ? QStringLiteral("<a href=\"%1\">%2</a>")
                                  .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), shown)
                            : shown);
}

} // namespace lw
