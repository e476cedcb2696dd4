#pragma once
// PhotoLibraryChooser: the "Choose…" of a photo library (Photos helper, iPhoto or Aperture
// library folder), shared by the pictures pane and the preferences window. Qt's own file
// dialog, shown through ModalPresenter; a place that is no such library is said in an alert
// and not kept. Main thread only.

#include <QString>

#include <functional>

class QWidget;

namespace lw {

// Asks for the place of `source` (PictureSources::kPhotos, kiPhoto, kAperture), starting at
// the kept one. `done` runs once, with true when a new place was kept (the reader dropped).
void choosePhotoLibrary(QWidget *window, const QString &source, std::function<void(bool)> done);

} // namespace lw
