#pragma once
// The one-file form of a document package: a zip archive (libzip) whose first entry, stored
// uncompressed, is "mimetype" holding the document's MIME type, as OpenDocument files do, so
// that shared-mime-info knows the file by its content. Every other entry is one file of the
// package under its plain name; there are no folders in a package.

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace lw {

class ZipPackage
{
public:
    ZipPackage() = delete;

    static const QString kMimeTypeEntry; // "mimetype"

    // Whether the file at `path` begins as a zip archive does ("PK\3\4").
    static bool looksLikeZip(const QString &path);

    // Hands the bytes of an entry on in pieces; false when the sink refused them.
    using Sink = std::function<bool(const char *, qsizetype)>;
    struct Entry
    {
        QString name;
        QByteArray data;
        bool deflate = false; // pictures are stored as they are, the record deflated
        // When set, the entry's bytes come from here instead of `data`, made on a thread of
        // their own while they are compressed: a large record is written out and deflated at
        // the same time.
        std::function<bool(const Sink &)> produce;
    };
    // The archive's bytes: "mimetype" first, then `entries` in their order. Entry times are
    // fixed, so the same package always gives the same bytes.
    static bool build(const QByteArray &mimeType, const std::vector<Entry> &entries,
                      QByteArray *out, QString *error);

    // Reads the archive at `path`: the entry `recordName` into *record, every other entry
    // handed to `store(name, bytes)` (false stops the reading with the error it set). Refused
    // with a message in *error: a file that is no regular file or no zip archive, an entry
    // whose name is not a plain file name (a folder, "..", an absolute name), a link entry,
    // an entry larger than the limit, a missing record, and damaged data.
    static bool read(const QString &path, const QString &recordName, QByteArray *record,
                     const std::function<bool(const QString &, const QByteArray &, QString *)>
                         &store,
                     QString *error);

    // The largest entry read (the record of a 1,000-page document is under 100 MB).
    static constexpr qint64 kMaxEntrySize = qint64(1) << 30;
};

} // namespace lw
