#pragma once
// ImageEffectsCommands: the window's key "openImageEditorDialog" (Format > Image > Edit…, the
// canvas's context menu, a double click on a picture): no value (the item enabled) while one
// picture with an image is selected and the image-effects plug-in is there, else the
// not-applicable marker; setting any value edits that picture through the plug-in
// (CCImageEditorController). The plug-in's result replaces the picture's image in the same
// frame as one undoable step; its crop is cleared, or set to the part the plug-in chose.
// The key "openImageGenerator" (Insert > Image > Generate Random) is off without the plug-in;
// setting it asks the plug-in for a new picture (400 x 400), which every selected object that
// takes a picture gets ("Replace": a shape as its picture fill); when none took it, it is
// inserted at the centre of the side ("Insert"). A cancelled generator changes nothing.

#include "WindowCommandSet.h"

#include <QRectF>

#include <optional>

namespace lw {

class CFTPicture;

class ImageEffectsCommands : public WindowCommandSet
{
public:
    explicit ImageEffectsCommands(CCMainWindowController &window);

    bool respondsToKey(const QString &key) const override;
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    QStringList selectionKeys() const override;

    // The one selected picture with an image; null otherwise.
    CFTPicture *selectedPicture() const;
    // True when the plug-in gave an image and the picture took it.
    bool editSelectedPicture();
    // True when the plug-in made a picture and it was placed.
    bool generateImage();

private:
    // Undoable: the picture's crop (none: the whole image) and frame.
    void setCrop(CFTPicture *picture, const std::optional<QRectF> &crop, const QRectF &frame);
};

} // namespace lw
