/*
 * Keeps one program-wide pointer to the installed prompts and falls back to a built-in object when
 * it is null; that default asks through Qt's file dialog and reports a refusal as a warning alert
 * whose answer is ignored.
 */
#include "PicturePrompts.h"

#include "ModalPresenter.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStringList>

namespace lw {

namespace {

PicturePrompts *&installedPicturePrompts()
{
    static PicturePrompts *prompts = nullptr;
    return prompts;
}

} // namespace

PicturePrompts &PicturePrompts::shared()
{
    static PicturePrompts fallback;
    // The pointer is read on each call, so setShared() takes effect at the next one.
    return installedPicturePrompts() ? *installedPicturePrompts() : fallback;
}

void PicturePrompts::setShared(PicturePrompts *prompts)
{
    installedPicturePrompts() = prompts;
}

QList<QUrl> PicturePrompts::askPictureFiles(QWidget *window)
{
    // Built from the formats Qt can read at run time: "png" gives "*.png".
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    patterns << QStringLiteral("*.pdf") << QStringLiteral("*.eps");
    return QFileDialog::getOpenFileUrls(
        window, QString(), QUrl(),
        QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))));
}

void PicturePrompts::showRefusal(QWidget *window, const QString &message, const QString &reason)
{
    AlertRequest request;
    request.style = AlertRequest::Style::Warning;
    request.message = message;
    request.informativeText = reason;
    ModalPresenter::current().presentAlert(window, request, [](const AlertAnswer &) {});
}

} // namespace lw
