#pragma once
// The process-wide table of named images: pictures register themselves under names that say
// where they came from ("PREFIX_FILE…", "FULLSIZE_…") and code that needs a picture again
// looks the name up before loading it.
//
// Images shipped under <resources>/images/ (Paths::resourcesDir(), subfolders included) are
// found by file name, with or without the extension ("arrow" or "arrow.png"), and registered
// on their first lookup. Removing such a name forgets the registered copy; the next lookup
// reads the file again. Names are case-sensitive. The table holds its own (implicitly shared)
// copies; every function is safe to call from any thread.

#include <QImage>
#include <QString>
#include <QStringList>

namespace lw {

class ImageRegistry
{
public:
    ImageRegistry() = delete;

    // The image registered under `name`, else the resource image of that name (now registered),
    // else a null image.
    static QImage image(const QString &name);
    // Registers `image` under `name`, replacing what was there; a null image removes the name.
    static void setImage(const QString &name, const QImage &image);
    // True when image(name) would answer an image (a resource file counts without loading it).
    static bool contains(const QString &name);
    static void remove(const QString &name);
    // The registered names, sorted; resource images appear once they have been looked up.
    static QStringList names();

    // Forgets every registered image and the list of resource files, so the next lookup scans
    // the (possibly changed) resources folder again.
    static void reset();
};

} // namespace lw
