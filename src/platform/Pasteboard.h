#pragma once
// Pasteboard: the system clipboard, or the data of one drag, read and written in the terms the
// editing code uses: typed data, file names, a web address, a colour. The clipboard's formats
// are declared at once and made when a reader asks (LazyMimeData), so copying many objects
// costs nothing until something is pasted; the PDF and PNG forms are for other programs.
//
// Types are MIME types. Ours carry the data of design objects (the document's XML record of
// them), the name of a catalog picture, the file path behind a picture, and contacts (vCard);
// the drag-start point (global screen coordinates, so that it means the same in every window)
// and the text-frame flag of drags out of a canvas are numbers as text. File names and web
// addresses travel as "text/uri-list".
//
// general() works over QGuiApplication's clipboard (nothing to read and nothing written
// without a GUI application); what this process still owns is made in full when the application
// is about to quit. A pasteboard made over drag data only reads it; the data must
// outlive it. Main thread only.

#include "LazyMimeData.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QMimeData;

namespace lw {

class Pasteboard
{
public:
    // Our types.
    static const QString kObjectsType;        // design objects: the XML record of the objects
    static const QString kNamedImageType;     // the name of a catalog picture (UTF-8)
    static const QString kDataRefType;        // the file path behind a photo (UTF-8)
    static const QString kPersonsType;        // contacts as vCard 3.0 text
    static const QString kDragStartXType;     // where a drag out of a canvas began (screen)
    static const QString kDragStartYType;
    static const QString kDragTextFrameType;  // "1": place at the drop point, size to the page
    // Types shared with other programs.
    static const QString kPdfType;            // "application/pdf"
    static const QString kPngType;            // "image/png"
    static const QString kTiffType;           // "image/tiff"
    static const QString kTextType;           // "text/plain"
    static const QString kRtfType;            // "text/rtf"
    static const QString kUriListType;        // "text/uri-list"
    static const QString kColorType;          // "application/x-color"

    // The system clipboard.
    static Pasteboard &general();
    // A reader of drag or test data (not owned).
    explicit Pasteboard(const QMimeData *data);
    Pasteboard(const Pasteboard &) = delete;
    Pasteboard &operator=(const Pasteboard &) = delete;

    // Reading ---------------------------------------------------------------------------------

    // The data read now; null when there is none.
    const QMimeData *mimeData() const;
    QStringList types() const;
    bool hasType(const QString &type) const;
    // The first of `types` offered; empty when none is.
    QString availableType(const QStringList &types) const;
    QByteArray data(const QString &type) const;
    // The data of `type` as UTF-8 text ("text/plain" also from Qt's other text forms).
    QString string(const QString &type) const;
    // Any text: plain, or RTF.
    bool hasText() const;
    // The local files of the URI list, in order (only absolute paths of file URLs).
    QStringList fileNames() const;
    bool hasFileNames() const { return !fileNames().isEmpty(); }
    // The first address of the URI list (or of a browser's link data) that is not a local file;
    // an invalid URL when there is none.
    QUrl url() const;
    // A colour, when one is offered.
    std::optional<QColor> color() const;
    // Whether image data of a format Qt reads is offered (the picture itself is made by
    // createImageWithPasteboard of the drawing library).
    bool hasImage() const;

    // Writing (the system clipboard only) -------------------------------------------------------

    // Replaces the clipboard's contents by `types`, each made by `provider` when a reader asks.
    // `guard` (may be null) is the object the provider reads (see LazyMimeData). `lostOwnership`
    // (may be empty) runs once when the contents are replaced afterwards, by us or by another
    // program. Answers the data now on the clipboard, or null when there is no clipboard.
    const LazyMimeData *declareTypes(const QStringList &types, LazyMimeData::Provider provider,
                                     const QObject *guard = nullptr,
                                     std::function<void()> lostOwnership = {});
    // Replaces the contents by `data` (ownership passes to the clipboard).
    void setMimeData(QMimeData *data);
    // How often this process replaced the contents.
    int changeCount() const { return m_changeCount; }

    // Encoders for data being built (drags, tests) ----------------------------------------------

    static void setFileNames(QMimeData *data, const QStringList &paths);
    static void setUrl(QMimeData *data, const QUrl &url);
    static void setColor(QMimeData *data, const QColor &colour);

private:
    Pasteboard() = default;
    void clipboardChanged();

    const QMimeData *m_data = nullptr;
    bool m_general = false;
    bool m_connected = false;
    const QMimeData *m_owned = nullptr;
    std::function<void()> m_lostOwnership;
    int m_changeCount = 0;
};

} // namespace lw
