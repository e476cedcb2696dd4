#pragma once
// GeneratorCommands: the answers to the generators browser's buttons. Add
// ("generatorsBrowserViewGenerateAddButton:") copies the picture of every selected picture
// object into the user's "Image Depot" as a PNG file; Generate
// ("generatorsBrowserViewGenerateButton:") runs the image-effects plug-in's generator and keeps
// its picture there. Both then post "GeneratorsNeedsReloadData Notification", so the browser
// lists the new pictures. New files never replace existing ones ("Picture 2.png", ...).
// Without the plug-in, Generate beeps. Main thread only.

#include "WindowCommandSet.h"

#include <QImage>
#include <QStringList>

namespace lw {

class GeneratorCommands : public WindowCommandSet
{
public:
    explicit GeneratorCommands(CCMainWindowController &window) : WindowCommandSet(window) {}

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // The files written; empty when nothing was.
    QStringList addSelectedPictures();
    QString generatePicture();

private:
    // Writes the image as a new PNG file "NAME.png" (or "NAME N.png") in the user's depot.
    static QString keep(const QImage &image, const QString &name);
};

} // namespace lw
