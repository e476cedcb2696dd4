#pragma once
// ImageEffectsPlugIn: finds and loads the optional image-effects plug-in ("CoreImageFilter.so",
// an ICoreImageFilter) and passes the editing window's calls to it.
//
// The plug-in is looked for only where the program ships one or the user installs one:
// "plugins" beside the binary, "../lib/labelwright/plugins" of an installed program, then
// "plugins" in the user's data folder. A build tree's test plug-ins are never found by
// themselves. The old setting "CIFPlugInPath" is not followed (it would let any library run
// inside the program); it is logged and ignored.
//
// CCImageEditorController (one shared) edits the picture of a selected object through the
// plug-in; without one it logs "Failed to load Fotarni plug-in.", beeps and answers false.
// Main thread only.

#include "ICoreImageFilter.h"

#include <QStringList>

#include <functional>

namespace lw {

class ImageEffectsPlugIn
{
public:
    ImageEffectsPlugIn() = delete;

    static const QString kFileName; // "CoreImageFilter.so"

    // The folders searched, in order; tests may replace them (empty: the program's own).
    static QStringList plugInFolders();
    static void setPlugInFoldersForTesting(const QStringList &folders);
    // The first existing plug-in file of the folders; empty when there is none.
    static QString plugInCIFPath();
    // The plug-in's object when the file loads and implements the interface; else null.
    static ICoreImageFilter *createCIFPlugInInstance();
    // The environment's plug-in object, kept once made; tried again while none was made.
    static ICoreImageFilter *sharedCIFInstance();
};

class CCImageEditorController
{
public:
    static CCImageEditorController &sharedImageEditor();

    // The held plug-in object, loaded on first use.
    ICoreImageFilter *createCIFPlugInInstance();
    // Shows the plug-in's editor for the image; false without a plug-in or when cancelled.
    bool startEditor(const QImage &image, bool useSelection, const QRectF &rect,
                     const QSizeF &sourceSize);
    QRectF getSelectedRect();
    bool isSelected();
    // Null without a plug-in.
    QImage outputImage();

    // The system beep (the widgets layer installs it).
    static std::function<void()> &beep();
    // Drops the held plug-in object (tests change the folders).
    void reset() { _CIFPlugInInstance = nullptr; }

private:
    ICoreImageFilter *_CIFPlugInInstance = nullptr;
};

} // namespace lw
