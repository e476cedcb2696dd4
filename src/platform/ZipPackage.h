#pragma once
// The one-file form of a document package: a zip archive (libzip) whose first entry, stored
// uncompressed, is "mimetype" holding the document's MIME type, as OpenDocument files do, so
// that shared-mime-info knows the file by its content. Every other entry is one file of the
// package under its plain name; there are no folders in a package.

#include <QByteArray>
#include <QString>

#include <QStringList>

#include <functional>
#include <memory>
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

    // What one document may unpack to. Pictures are stored as they are (a photo does not
    // shrink when deflated) and a record deflates about 10 to 30 times, so the ratio only
    // stops archives built to blow up: deflate's worst case is about 1,000 to 1.
    static constexpr qint64 kMaxEntrySize = qint64(1) << 30;       // one entry
    static constexpr qint64 kMaxUnpackedTotal = qint64(4) << 30;   // all entries together
    static constexpr qint64 kMaxRatio = 200;                        // unpacked / packed bytes
    static constexpr qint64 kRatioFloor = qint64(16) << 20;         // ratio checked above this
    static constexpr qint64 kMaxEntries = 10000;                    // a picture per entry

    // An open archive whose entries are read one at a time, on use, in pieces: nothing is
    // held whole but the record. Opening checks every entry's name, kind and declared size;
    // reading counts the bytes really unpacked against the limits above, so an archive that
    // lies about its sizes is stopped as well.
    class Reader
    {
    public:
        Reader();
        ~Reader();
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;

        // Refused with a reason in *error: no regular file, no zip archive, two entries of one
        // name, a name that is not a plain file name, a link entry, too many entries, an entry
        // larger or more compressed than the limits allow.
        bool open(const QString &path, QString *error);
        bool isOpen() const;
        // The entries' names, "mimetype" left out, in the archive's order.
        QStringList names() const;
        bool contains(const QString &name) const;
        // The whole entry, for the record.
        bool readAll(const QString &name, QByteArray *out, QString *error);
        // The entry handed to `sink` in pieces.
        bool readTo(const QString &name, const Sink &sink, QString *error);
        // Bytes unpacked so far by this reader.
        qint64 unpackedBytes() const;

    private:
        struct State;
        std::unique_ptr<State> m_state;
    };

    // Reads the archive at `path` through a Reader: the entry `recordName` into *record, every
    // other entry handed to `store(name, bytes)` (false stops the reading with the error it
    // set). Refused as Reader::open and Reader::readTo refuse, and when the record is missing.
    static bool read(const QString &path, const QString &recordName, QByteArray *record,
                     const std::function<bool(const QString &, const QByteArray &, QString *)>
                         &store,
                     QString *error);
};

} // namespace lw
