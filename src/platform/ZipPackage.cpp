/*
 * Writes a flat zip archive into memory and reads one back from disk piece by piece, with libzip
 * handling the format. Writing first registers the entries; their bytes are pulled only when the
 * archive is closed, and content made on the fly crosses from a producer thread through a bounded
 * queue under one mutex. Opening for reading checks names, kinds and declared sizes before the
 * archive is kept. Later reads measure what really comes out against the declared sizes and a
 * running total. The whole-package read builds on both, keeping one record and passing the other
 * listed files to the caller.
 */
#include "ZipPackage.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lw {

// build writes this entry first, and Reader leaves it out of names() while contains() and readTo()
// still find it.
const QString ZipPackage::kMimeTypeEntry = QStringLiteral("mimetype");

namespace {

void setZipError(QString *error, const QString &message)
{
    if (error) {
        *error = message;
    }
}

// Copies libzip's text into a QString, so the result stays usable after the caller has called
// zip_error_fini.
QString zipReason(zip_error_t *zipError)
{
    return QString::fromLocal8Bit(zip_error_strerror(zipError));
}

// Entry times are no news to anyone and would make every save of the same document differ.
time_t fixedEntryTime()
{
    std::tm when{};
    when.tm_year = 100; // 2000-01-01 12:00 in local time: the stored DOS time is the same anywhere
    when.tm_mon = 0;
    when.tm_mday = 1;
    when.tm_hour = 12;
    // With -1 mktime works out summer time itself. With 0, a zone where January is summer would
    // take noon as standard time and the entry would read 13:00.
    when.tm_isdst = -1;
    return std::mktime(&when);
}

// A package holds files only, under plain names; anything else in an archive was not written
// by us and could reach past the folder its files are unpacked into.
bool isPlainEntryName(const QString &name)
{
    // "a.png" passes; "img/a.png", "..", and the empty name that Reader::open makes of an
    // unreadable one do not.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(u'\0'));
}

// Discarding drops the archive without writing anything, which suits reading; every early return
// in Reader::open after zip_fdopen succeeds relies on it to release the file.
struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

// The bytes of an entry made by a producer on its own thread and read by libzip as they come,
// through a short queue of pieces.
class ProducedSource
{
public:
    // Nothing runs yet: the producer is started by libzip's first open, so an entry that is added
    // but never written costs no thread.
    explicit ProducedSource(std::function<bool(const ZipPackage::Sink &)> produce)
        : m_produce(std::move(produce))
    {
        zip_error_init(&m_error);
    }
    ~ProducedSource()
    {
        // The thread uses the mutex, queue and conditions of this object, so it must have ended
        // before they are destroyed; destroying a joinable std::thread would also end the program.
        stop();
        zip_error_fini(&m_error);
    }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<ProducedSource *>(state)->handle(data, length, command);
    }

private:
    // A full queue holds eight pieces of about 1 MiB each, besides the one being filled and the
    // one being read, so an entry of any length needs only some 10 MiB here as long as the
    // producer hands over small runs of bytes.
    static constexpr qsizetype kPiece = 1 << 20;
    static constexpr size_t kPiecesAhead = 8;

    // libzip calls this on the thread that closes the archive. m_started, m_error, m_current and
    // m_offset are touched only from that side, while the queue and the stopped, finished and
    // failed flags are shared with run() under m_mutex.
    zip_int64_t handle(void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            // Seeking is not among the supported commands, so libzip treats the source as a stream
            // to be read once from front to back.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        case ZIP_SOURCE_STAT: {
            auto *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat); // the size is known only at the end
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN:
            if (m_started) { // made once: a second reading cannot be served
                zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
            }
            m_started = true;
            m_thread = std::thread([this] { run(); });
            return 0;
        case ZIP_SOURCE_READ:
            return read(static_cast<char *>(data), length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_FREE:
            // libzip sends this when the last reference to the source goes, so the object owns
            // itself once zip_source_function has succeeded, and nobody else may delete it.
            delete this;
            return 0;
        default:
            zip_error_set(&m_error, ZIP_ER_INVAL, 0);
            return -1;
        }
    }

    // Body of the producer thread. It gathers the producer's bytes into pieces and queues them;
    // runs of 600 KiB, for example, leave as pieces of 1200 KiB, since a piece is sent once it
    // reaches 1 MiB and is not split.
    void run()
    {
        QByteArray piece;
        piece.reserve(kPiece);
        const auto push = [this](QByteArray &bytes) {
            std::unique_lock lock(m_mutex);
            // Waiting here holds the producer back to libzip's pace. m_stopped is part of the
            // condition so that stop() can wake a producer facing a full queue that nobody will
            // empty.
            m_room.wait(lock, [this] { return m_stopped || m_pieces.size() < kPiecesAhead; });
            if (m_stopped) {
                return false;
            }
            // The exchange leaves the caller's piece empty, ready to be filled again, without
            // copying the bytes.
            m_pieces.push_back(std::exchange(bytes, QByteArray()));
            m_ready.notify_one();
            return true;
        };
        const bool made = m_produce([&](const char *bytes, qsizetype size) {
            piece.append(bytes, size);
            if (piece.size() < kPiece) {
                return true;
            }
            const bool pushed = push(piece);
            piece.reserve(kPiece);
            // False tells the producer that its bytes are no longer wanted, and it should return
            // soon, because stop() joins this thread.
            return pushed;
        });
        // The rest, shorter than a full piece, is queued only if the producer succeeded. An entry
        // with no bytes queues nothing and still counts as made.
        const bool last = made && (piece.isEmpty() || push(piece));
        std::lock_guard lock(m_mutex);
        // Both flags change under the lock and before the notice, so a reader that wakes to an
        // empty queue can tell a proper end from a failure.
        m_failed = !last;
        m_finished = true;
        m_ready.notify_one();
    }

    // Fills libzip's buffer across piece borders, blocking until it is full or the producer ends.
    // A short count, or 0, therefore means the end of the entry, and -1 a failed producer.
    zip_int64_t read(char *out, zip_uint64_t length)
    {
        zip_uint64_t done = 0;
        std::unique_lock lock(m_mutex);
        while (done < length) {
            // True at the very first call too, when both are 0, so the first piece is fetched the
            // same way as later ones.
            if (m_offset == m_current.size()) {
                m_ready.wait(lock, [this] { return !m_pieces.empty() || m_finished; });
                // Pieces still queued are handed out before the end or a failure is looked at, so
                // nothing made before the finish is lost.
                if (m_pieces.empty()) {
                    if (m_failed) {
                        // Failing the read makes zip_close fail, so a half-made entry never ends
                        // up in a package that build reports as good.
                        zip_error_set(&m_error, ZIP_ER_WRITE, 0);
                        return -1;
                    }
                    break; // the end
                }
                m_current = std::move(m_pieces.front());
                m_pieces.pop_front();
                m_offset = 0;
                m_room.notify_one();
            }
            const auto take = std::min<zip_uint64_t>(length - done, zip_uint64_t(m_current.size() - m_offset));
            std::memcpy(out + done, m_current.constData() + m_offset, take);
            m_offset += qsizetype(take);
            done += take;
        }
        return zip_int64_t(done);
    }

    // Wakes a producer waiting for room, then waits for it to return. The lock is released before
    // the join, as run() needs it to finish. If the source was never opened there is no thread to
    // join.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
            m_room.notify_all();
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    std::function<bool(const ZipPackage::Sink &)> m_produce;
    zip_error_t m_error;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<QByteArray> m_pieces;
    QByteArray m_current;
    qsizetype m_offset = 0;
    bool m_started = false;
    bool m_stopped = false;
    bool m_finished = false;
    bool m_failed = false;
};

} // namespace

bool ZipPackage::looksLikeZip(const QString &path)
{
    // Non-blocking, so that opening a named pipe with no writer returns at once.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    char magic[4] = {};
    // The checks run in order, so nothing is read unless the file is a regular one. A file shorter
    // than four bytes gives false, and so does a zip with no entries, which begins with a
    // different signature.
    const bool zip = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                     ::read(fd, magic, sizeof magic) == ssize_t(sizeof magic) &&
                     std::memcmp(magic, "PK\3\4", 4) == 0;
    ::close(fd);
    return zip;
}

// The data of mimeType and entries is referred to, not copied, so it must stay unchanged until
// zip_close has read it. On success out holds the whole archive.
bool ZipPackage::build(const QByteArray &mimeType, const std::vector<Entry> &entries,
                       QByteArray *out, QString *error)
{
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    if (!target) {
        setZipError(error, zipReason(&zipError));
        zip_error_fini(&zipError);
        return false;
    }
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &zipError);
    if (!archive) {
        setZipError(error, zipReason(&zipError));
        zip_error_fini(&zipError);
        // A failed open does not take over the target, so it is freed here; after a successful one
        // the archive owns a reference.
        zip_source_free(target);
        return false;
    }
    zip_error_fini(&zipError);
    zip_source_keep(target); // it outlives the archive: the bytes are read from it after closing

    const time_t entryTime = fixedEntryTime();
    // Registers one entry and its settings. A producer, if given, is used in place of data.
    // zip_file_add is called without the overwrite flag, so a repeated name, or an entry called
    // "mimetype", makes the build fail.
    const auto add = [&](const QString &name, const QByteArray &data, bool deflate,
                         const std::function<bool(const Sink &)> &produce = {}) {
        zip_source_t *source = nullptr;
        if (produce) {
            auto *state = new ProducedSource(produce);
            source = zip_source_function(archive, &ProducedSource::callback, state);
            if (!source) {
                // With no source made, libzip will not send the free command, so the state is
                // deleted by hand. From here on, freeing the source deletes it.
                delete state;
            }
        } else {
            source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        }
        if (!source) {
            return false;
        }
        const zip_int64_t index =
            zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // Only a successful add hands the source to the archive; after a failed one it is
            // still ours to free.
            zip_source_free(source);
            return false;
        }
        const auto at = zip_uint64_t(index);
        // Level 1 is the fastest deflate. The mode goes into the upper 16 bits: 0100644 is 0x81A4,
        // stored as 0x81A40000, and Reader::open shifts it back to see a regular file.
        return zip_set_file_compression(archive, at, deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                        deflate ? 1 : 0) == 0 &&
               zip_file_set_mtime(archive, at, entryTime, 0) == 0 &&
               zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX,
                                                zip_uint32_t(S_IFREG | 0644) << 16) == 0;
    };
    // Added first and uncompressed, so the type stands as plain text near the start of the
    // archive, where it can be recognised without unpacking.
    bool added = add(kMimeTypeEntry, mimeType, false);
    for (auto it = entries.begin(); added && it != entries.end(); ++it) {
        added = add(it->name, it->data, it->deflate, it->produce);
    }
    // The producers run and the data is compressed inside zip_close. When it fails the archive
    // stays open, which is why its error text can be read before it is discarded. When it succeeds
    // the archive is gone and only target remains.
    if (!added || zip_close(archive) != 0) {
        setZipError(error, QString::fromLocal8Bit(zip_strerror(archive)));
        zip_discard(archive);
        zip_source_free(target);
        return false;
    }

    bool read = false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_open(target) == 0) {
        // The size is taken after closing, when the archive is complete, and a read that yields
        // fewer bytes counts as failure.
        if (zip_source_stat(target, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
            out->resize(qsizetype(stat.size));
            read = zip_source_read(target, out->data(), stat.size) == zip_int64_t(stat.size);
        }
        zip_source_close(target);
    }
    if (!read) {
        setZipError(error, QString::fromLocal8Bit(zip_error_strerror(zip_source_error(target))));
        out->clear();
    }
    zip_source_free(target);
    return read;
}

// Exists only after a successful open, so a null m_state is what a closed reader looks like and
// each accessor checks for it.
struct ZipPackage::Reader::State
{
    ArchiveHandle archive;
    QStringList names;                    // mimetype left out, archive order
    QHash<QString, zip_uint64_t> indexes; // name → entry
    // Size of the file on disk, the packed side of the ratio for the archive as a whole.
    qint64 archiveSize = 0;
    // Grows with each piece read and is not reset between entries, so reading one entry twice
    // counts twice.
    qint64 unpacked = 0;
};

ZipPackage::Reader::Reader() = default;
ZipPackage::Reader::~Reader() = default;

bool ZipPackage::Reader::isOpen() const
{
    return m_state && m_state->archive;
}

QStringList ZipPackage::Reader::names() const
{
    return m_state ? m_state->names : QStringList();
}

bool ZipPackage::Reader::contains(const QString &name) const
{
    return m_state && m_state->indexes.contains(name);
}

qint64 ZipPackage::Reader::unpackedBytes() const
{
    return m_state ? m_state->unpacked : 0;
}

namespace {

QString tooLargeReason()
{
    return QStringLiteral("it would unpack to more than %1 GB, more than any real document holds")
        .arg(ZipPackage::kMaxUnpackedTotal / (qint64(1) << 30));
}

QString overCompressedReason(const QString &name)
{
    return QStringLiteral("its entry \"%1\" is packed more tightly than any real document's "
                          "(over %2 to 1): it looks built to fill the disk")
        .arg(name)
        .arg(ZipPackage::kMaxRatio);
}

// Amounts up to kRatioFloor are exempt, since small repetitive files pack very tightly by nature.
// The division drops the fraction, so 250 bytes from 100 count as 2 to 1, and a packed size of 0
// is taken as 1 to avoid dividing by zero.
bool overRatio(qint64 unpacked, qint64 packed)
{
    return unpacked > ZipPackage::kRatioFloor &&
           unpacked / std::max<qint64>(packed, 1) > ZipPackage::kMaxRatio;
}

} // namespace

// Accepts the archive only as a whole: one bad entry refuses it, and the reader is then left
// closed, even if it had another archive open before.
bool ZipPackage::Reader::open(const QString &path, QString *error)
{
    m_state.reset();
    // Non-blocking: a named pipe given as a document must not hang the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        setZipError(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info {};
    // The open descriptor is examined, not the path, so the file checked is the file read.
    // Blocking mode is restored once it is known to be regular.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        setZipError(error, QStringLiteral("it is not a regular file"));
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int code = 0;
    // On success libzip takes over the descriptor; on failure it stays ours and is closed below.
    ArchiveHandle archive(zip_fdopen(fd, ZIP_CHECKCONS, &code));
    if (!archive) {
        ::close(fd);
        if (code == ZIP_ER_EXISTS) {
            setZipError(error, QStringLiteral("it holds two files of the same name, so which "
                                              "one belongs to the document cannot be told; it "
                                              "was not written by Labelwright or was changed "
                                              "since"));
            return false;
        }
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        setZipError(error, QStringLiteral("it is not a readable document archive (%1)")
                               .arg(zipReason(&zipError)));
        zip_error_fini(&zipError);
        return false;
    }

    auto state = std::make_unique<State>();
    state->archiveSize = qint64(info.st_size);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > kMaxEntries) {
        setZipError(error, QStringLiteral("it holds %1 files, more than the %2 a document may "
                                          "hold")
                               .arg(count)
                               .arg(kMaxEntries));
        return false;
    }
    qint64 declaredTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        const char *rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        // A name that libzip cannot give becomes an empty one, which the next check refuses.
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        if (!isPlainEntryName(name)) {
            setZipError(error, QStringLiteral("its entry \"%1\" is not a plain file name").arg(name));
            return false;
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive.get(), index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            const mode_t mode = mode_t(attributes >> 16);
            // A mode without type bits passes, as do entries from other systems, whose attributes
            // mean something else. A mode of 0xA1FF, from attributes 0xA1FF0000, is 0120777 and is
            // reported as a link.
            if ((mode & S_IFMT) != 0 && !S_ISREG(mode)) {
                setZipError(error, QStringLiteral("its entry \"%1\" is %2")
                                       .arg(name, S_ISLNK(mode) ? QStringLiteral("a link")
                                                                : QStringLiteral("not a file")));
                return false;
            }
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE)) {
            setZipError(error, QStringLiteral("its entry \"%1\" cannot be read").arg(name));
            return false;
        }
        // Compared unsigned, before any conversion: a size of 2^63 or more would turn negative as
        // qint64 and slip under the limit.
        if (stat.size > zip_uint64_t(kMaxEntrySize)) {
            setZipError(error, QStringLiteral("its entry \"%1\" is too large").arg(name));
            return false;
        }
        if (overRatio(qint64(stat.size), qint64(stat.comp_size))) {
            setZipError(error, overCompressedReason(name));
            return false;
        }
        declaredTotal += qint64(stat.size);
        // Checked after each addition, with each size already bounded, so the sum stops just past
        // the limit and cannot overflow.
        if (declaredTotal > kMaxUnpackedTotal) {
            setZipError(error, tooLargeReason());
            return false;
        }
        if (state->indexes.contains(name)) {
            continue; // libzip refuses these at opening; kept as the first wins, as when writing
        }
        state->indexes.insert(name, index);
        if (name != kMimeTypeEntry) {
            state->names.append(name);
        }
    }
    // Moved in last, so the reader becomes open only when every entry has passed.
    state->archive = std::move(archive);
    m_state = std::move(state);
    return true;
}

// Unpacks one entry into the sink in pieces of at most 256 KiB. A late failure comes after the
// sink has already had earlier pieces, so the caller must throw those away on false.
bool ZipPackage::Reader::readTo(const QString &name, const Sink &sink, QString *error)
{
    if (!isOpen() || !m_state->indexes.contains(name)) {
        setZipError(error, QStringLiteral("it holds no \"%1\"").arg(name));
        return false;
    }
    zip_t *archive = m_state->archive.get();
    const zip_uint64_t index = m_state->indexes.value(name);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) {
        setZipError(error, QStringLiteral("its entry \"%1\" cannot be read").arg(name));
        return false;
    }
    // The reason lies with the entry once it is open, and with the archive if opening it failed,
    // hence the null argument for the latter.
    const auto damaged = [&](zip_file_t *file) {
        setZipError(error, QStringLiteral("its entry \"%1\" is damaged (%2)")
                               .arg(name, QString::fromLocal8Bit(file ? zip_file_strerror(file)
                                                                      : zip_strerror(archive))));
        return false;
    };
    EntryHandle file(zip_fopen_index(archive, index, 0));
    if (!file) {
        return damaged(nullptr);
    }
    constexpr qsizetype kPiece = 256 * 1024;
    std::unique_ptr<char[]> piece(new char[kPiece]);
    qint64 done = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), piece.get(), zip_uint64_t(kPiece));
        if (got < 0) {
            return damaged(file.get());
        }
        if (got == 0) {
            break; // libzip checks the entry's checksum at its end
        }
        done += got;
        m_state->unpacked += got;
        // The bytes really unpacked count, not the sizes the archive declares.
        if (done > qint64(stat.size)) {
            setZipError(error, QStringLiteral("its entry \"%1\" is damaged (it is longer than "
                                              "it says)")
                                   .arg(name));
            return false;
        }
        if (overRatio(done, qint64(stat.comp_size))) {
            setZipError(error, overCompressedReason(name));
            return false;
        }
        // Measures the entries together: many small ones, each below kRatioFloor and so exempt
        // alone, can still exceed the ratio as a sum.
        if (m_state->unpacked > kMaxUnpackedTotal ||
            overRatio(m_state->unpacked, m_state->archiveSize)) {
            setZipError(error, m_state->unpacked > kMaxUnpackedTotal
                                   ? tooLargeReason()
                                   : overCompressedReason(name));
            return false;
        }
        // No message is set here; a sink that refuses has to record its own reason.
        if (!sink(piece.get(), qsizetype(got))) {
            return false;
        }
    }
    // Only a shorter entry can reach this point unequal, since a longer one was stopped inside the
    // loop.
    if (done != qint64(stat.size)) {
        setZipError(error, QStringLiteral("its entry \"%1\" is damaged (it is shorter than it "
                                          "says)")
                               .arg(name));
        return false;
    }
    return true;
}

// Holds the whole entry in memory. The pieces collected before a failure are cleared, so out is
// either complete or empty.
bool ZipPackage::Reader::readAll(const QString &name, QByteArray *out, QString *error)
{
    out->clear();
    const bool read = readTo(name, [out](const char *bytes, qsizetype size) {
        out->append(bytes, size);
        return true;
    }, error);
    if (!read) {
        out->clear();
    }
    return read;
}

// Files reach store in archive order, and some may do so before record is filled. What store
// accepted before a later failure is not undone here, so the caller has to clean up on false.
bool ZipPackage::read(const QString &path, const QString &recordName, QByteArray *record,
                      const std::function<bool(const QString &, const QByteArray &, QString *)>
                          &store,
                      QString *error)
{
    Reader reader;
    if (!reader.open(path, error)) {
        return false;
    }
    // Asked before the loop, so an archive without the record is refused before store has been
    // called at all.
    if (!reader.contains(recordName)) {
        setZipError(error, QStringLiteral("it holds no \"%1\"").arg(recordName));
        return false;
    }
    for (const QString &name : reader.names()) {
        QByteArray bytes;
        if (!reader.readAll(name, &bytes, error)) {
            return false;
        }
        if (name == recordName) {
            *record = std::move(bytes);
        } else if (!store(name, bytes, error)) {
            return false;
        }
    }
    return true;
}

} // namespace lw
