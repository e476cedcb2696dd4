#pragma once
// MissingPictures: the pictures and picture masks of a document that would print as nothing: a
// reference that names no plain file inside the package ("../x", an absolute path, a link, a
// folder), a file missing from the package, a file that does not decode, or an EPS picture
// whose PostScript did not finish within its time limit; also the barcodes whose typed value
// is not complete for their symbology. Each is told in one line naming the object by its page
// and place.
// Checking loads the pictures' images (as drawing them would), so that printing does not load
// them again.

#include <QList>
#include <QString>
#include <QStringList>

namespace lw {

class CFTCoreDoc;

class MissingPictures
{
public:
    // Whether incomplete barcodes are told too: printing refuses them, while on screen they are
    // work in progress and draw as such.
    enum class Barcodes { Told, LeftAlone };
    // The problems of the given pages (0-based; every page when empty) and of their master
    // pages, one line each, in page and list order.
    static QStringList find(CFTCoreDoc &document, const QList<int> &pages = {},
                            Barcodes barcodes = Barcodes::Told);
};

} // namespace lw
