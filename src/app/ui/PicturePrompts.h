#pragma once
// PicturePrompts: the open panel for picture files and the message shown when a drop or paste
// makes no picture. The picture commands ask through this seam, so tests answer with a fake
// and never run a modal loop; the default uses the platform's file dialog and an alert of the
// ModalPresenter (which does not wait). Main thread only.

#include <QList>
#include <QString>
#include <QUrl>

class QWidget;

namespace lw {

class PicturePrompts
{
public:
    virtual ~PicturePrompts() = default;

    // The prompts in use: the installed ones, else the default.
    static PicturePrompts &shared();
    // Installs prompts (not owned); null brings the default back.
    static void setShared(PicturePrompts *prompts);

    // The picture files chosen in the open panel; empty when cancelled.
    virtual QList<QUrl> askPictureFiles(QWidget *window);
    // Something the user gave could not become a picture.
    virtual void showRefusal(QWidget *window, const QString &message, const QString &reason);
};

} // namespace lw
