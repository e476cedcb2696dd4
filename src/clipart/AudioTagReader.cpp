/*
 * Reads the tag of an audio file into a map with text keys such as "Name" or "Total Time". The two
 * functions taking a path choose a parser from the file's bytes, testing for "ID3" at the start,
 * "ftyp" at byte 4 and "TAG" 128 bytes before the end, in that order. For ID3v2 a loop cuts the
 * tag into frames, a frame parser maps the id to a Field, and applyFrame writes the map. The MP4
 * parser searches for box names instead. Separate helpers at the end convert durations and sizes
 * to and from text.
 */
#include "AudioTagReader.h"

#include "Strings.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStringDecoder>
#include <QStringList>

#include <array>

namespace lw::audiotags {

namespace {

// The position in this table is the genre number stored in tags, 17 being "Rock", so entries must
// not be sorted, removed or inserted in the middle.
const std::array<const char *, 126> kGenres = {"Blues",
                                               "Classic Rock",
                                               "Country",
                                               "Dance",
                                               "Disco",
                                               "Funk",
                                               "Grunge",
                                               "Hip-Hop",
                                               "Jazz",
                                               "Metal",
                                               "New Age",
                                               "Oldies",
                                               "Other",
                                               "Pop",
                                               "R&B",
                                               "Rap",
                                               "Reggae",
                                               "Rock",
                                               "Techno",
                                               "Industrial",
                                               "Alternative",
                                               "Ska",
                                               "Death Metal",
                                               "Pranks",
                                               "Soundtrack",
                                               "Euro-Techno",
                                               "Ambient",
                                               "Trip-Hop",
                                               "Vocal",
                                               "Jazz+Funk",
                                               "Fusion",
                                               "Trance",
                                               "Classical",
                                               "Instrumental",
                                               "Acid",
                                               "House",
                                               "Game",
                                               "Sound Clip",
                                               "Gospel",
                                               "Noise",
                                               "AlternRock",
                                               "Bass",
                                               "Soul",
                                               "Punk",
                                               "Space",
                                               "Meditative",
                                               "Instrumental Pop",
                                               "Instrumental Rock",
                                               "Ethnic",
                                               "Gothic",
                                               "Darkwave",
                                               "Techno-Industrial",
                                               "Electronic",
                                               "Pop-Folk",
                                               "Eurodance",
                                               "Dream",
                                               "Southern Rock",
                                               "Comedy",
                                               "Cult",
                                               "Gangsta",
                                               "Top 40",
                                               "Christian Rap",
                                               "Pop/Funk",
                                               "Jungle",
                                               "Native American",
                                               "Cabaret",
                                               "New Wave",
                                               "Psychadelic",
                                               "Rave",
                                               "Showtunes",
                                               "Trailer",
                                               "Lo-Fi",
                                               "Tribal",
                                               "Acid Punk",
                                               "Acid Jazz",
                                               "Polka",
                                               "Retro",
                                               "Musical",
                                               "Rock & Roll",
                                               "Hard Rock",
                                               "Folk",
                                               "Folk-Rock",
                                               "National Folk",
                                               "Swing",
                                               "Fast Fusion",
                                               "Bebob",
                                               "Latin",
                                               "Revival",
                                               "Celtic",
                                               "Bluegrass",
                                               "Avantgarde",
                                               "Gothic Rock",
                                               "Progressive Rock",
                                               "Psychedelic Rock",
                                               "Symphonic Rock",
                                               "Slow Rock",
                                               "Big Band",
                                               "Chorus",
                                               "Easy Listening",
                                               "Acoustic",
                                               "Humour",
                                               "Speech",
                                               "Chanson",
                                               "Opera",
                                               "Chamber Music",
                                               "Sonata",
                                               "Symphony",
                                               "Booty Bass",
                                               "Primus",
                                               "Porn Groove",
                                               "Satire",
                                               "Slow Jam",
                                               "Club",
                                               "Tango",
                                               "Samba",
                                               "Folklore",
                                               "Ballad",
                                               "Power Ballad",
                                               "Rhythmic Soul",
                                               "Freestyle",
                                               "Duet",
                                               "Punk Rock",
                                               "Drum Solo",
                                               "A capella",
                                               "Euro-House",
                                               "Dance Hall"};

// The bytes from `pos`, at most `len` of them (all when negative), clamped to the view.
QByteArrayView sub(QByteArrayView b, qint64 pos, qint64 len = -1)
{
    // A position outside the view gives an empty view rather than an assertion, so callers can
    // slice first and check the size later. From 10 bytes, position 8 with length 5 gives the last
    // 2.
    if (pos < 0 || pos >= b.size()) {
        return {};
    }
    const qint64 available = b.size() - pos;
    return b.sliced(pos, len < 0 ? available : std::min(len, available));
}

quint8 byteAt(QByteArrayView b, qsizetype i)
{
    // The cast matters because char may be signed: without it a byte such as 0xFF would be
    // negative in comparisons and shifts.
    return quint8(b.at(i));
}

quint32 bigEndian32(QByteArrayView b, qsizetype at)
{
    // Reads four bytes from the given position without checking, so callers must have made sure
    // that they lie inside the view.
    return (quint32(byteAt(b, at)) << 24) | (quint32(byteAt(b, at + 1)) << 16) |
           (quint32(byteAt(b, at + 2)) << 8) | quint32(byteAt(b, at + 3));
}

bool isUpper(quint8 c)
{
    return c >= 'A' && c <= 'Z';
}

bool isUpperOrDigit(quint8 c)
{
    return isUpper(c) || (c >= '0' && c <= '9');
}

// Texts a reader found are empty rather than null; null means "not found".
QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

bool isTrimmed(QChar c)
{
    // NUL counts as blank here because tag texts are often closed or padded with it.
    return c == QChar(0) || c == u' ' || c == u'\r' || c == u'\n' || c == u'\t';
}

QString trimmedText(const QString &text)
{
    // Both loops stop when the ends meet, so a text made up entirely of blanks becomes empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text.at(start))) {
        ++start;
    }
    while (end > start && isTrimmed(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

// Null when the bytes are not valid in the encoding.
QString decode(QByteArrayView bytes, TextCoding coding)
{
    switch (coding) {
    case TextCoding::Latin1:
        return nonNull(QString::fromLatin1(bytes.data(), bytes.size()));
    case TextCoding::Utf8: {
        // A stateless decoder reports a sequence cut off at the end as an error instead of holding
        // it back for a next call, so truncated text comes out as null.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion runs when the result is stored in the QString, so hasError tells
        // something only after this line.
        QString text = decoder(bytes);
        return decoder.hasError() ? QString() : nonNull(text);
    }
    case TextCoding::Utf16WithBom:
    case TextCoding::Utf16BigEndian: {
        // Big-endian is the starting point for both codings. Only the coding with a byte order
        // mark looks at the first two bytes: FF FE switches to little-endian, FE FF keeps the
        // order, and either mark is dropped. Without a mark the text is read as big-endian.
        auto encoding = QStringDecoder::Utf16BE;
        if (coding == TextCoding::Utf16WithBom && bytes.size() >= 2) {
            if (byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xFE) {
                encoding = QStringDecoder::Utf16LE;
                bytes = sub(bytes, 2);
            } else if (byteAt(bytes, 0) == 0xFE && byteAt(bytes, 1) == 0xFF) {
                bytes = sub(bytes, 2);
            }
        }
        // An odd last byte is half a code unit; left in, it would make the stateless decoder
        // report an error and lose the whole text.
        bytes = bytes.first(bytes.size() - bytes.size() % 2);
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        QString text = decoder(bytes);
        return decoder.hasError() ? QString() : nonNull(text);
    }
    }
    return {};
}

QImage decodePicture(QByteArrayView bytes)
{
    if (bytes.isEmpty()) {
        return {};
    }
    return QImage::fromData(bytes); // decoding copies; the picture keeps nothing of the tag
}

void appendPicture(QVariantMap &dict, const QImage &picture)
{
    // The map hands out a copy of the list, so the longer list has to be inserted again. A missing
    // key yields an empty list, which makes the first picture no special case.
    QVariantList images = dict.value(QStringLiteral("Images")).toList();
    images.append(picture);
    dict.insert(QStringLiteral("Images"), images);
}

// From the description's start: the picture bytes after the description's terminator.
QImage pictureAfterDescription(QByteArrayView data, qsizetype start)
{
    // This byte must exist; both callers check the size of the data before they come here.
    const qint8 encoding = qint8(byteAt(data, 0));
    qsizetype i = start;
    // The bound keeps the byte after i readable. A start at or past the end skips the loop.
    while (i < data.size() - 2) {
        if (byteAt(data, i) == 0 && (encoding <= 0 || byteAt(data, i + 1) != 0)) {
            break;
        }
        ++i;
    }
    qsizetype begin = i + (encoding != 0 ? 2 : 1);
    if (begin < data.size() && byteAt(data, begin) == 0) {
        ++begin;
    }
    // Reached, for one, when the start handed in already lay past the data; the null image then
    // means that there is no picture.
    if (begin >= data.size()) {
        return {};
    }
    return decodePicture(sub(data, begin));
}

void splitPair(const QString &text, const QString &firstKey, const QString &secondKey,
               QVariantMap &dict)
{
    // "3/12" gives "3" and "12", a plain "3" gives "3" and an empty second value, and anything
    // after a second slash is dropped.
    const QStringList parts = text.split(u'/');
    dict.insert(firstKey, parts.value(0, QStringLiteral("")));
    dict.insert(secondKey, parts.value(1, QStringLiteral("")));
}

// What a frame means, whichever tag version it came from; the frame parsers translate three- and
// four-letter ids to these values. YearV4 is separate because version 2.4 stores a timestamp, and
// Ignored marks ids that are known but write nothing.
enum class Field {
    Name,
    Artist,
    Album,
    Composer,
    Year,
    YearV4,
    Genre,
    Ignored,
    Bpm,
    Disc,
    Track,
    Comment,
    Picture
};

// Writes one decoded frame into the map. When a frame occurs twice, the later one overwrites the
// earlier. Name, artist, album, composer, BPM, genre and comment get an empty text when the frame
// cannot be decoded, while year, disc and track leave the map alone in that case.
void applyFrame(Field field, QByteArrayView data, QVariantMap &dict)
{
    auto textOrEmpty = [&data] {
        const QString text = parseTextFrameV20(data);
        return text.isNull() ? QStringLiteral("") : text;
    };
    switch (field) {
    case Field::Name:
        dict.insert(QStringLiteral("Name"), textOrEmpty());
        break;
    case Field::Artist:
        dict.insert(QStringLiteral("Artist"), textOrEmpty());
        break;
    case Field::Album:
        dict.insert(QStringLiteral("Album"), textOrEmpty());
        break;
    case Field::Composer:
        dict.insert(QStringLiteral("Composer"), textOrEmpty());
        break;
    case Field::Bpm:
        dict.insert(QStringLiteral("BPM"), textOrEmpty());
        break;
    case Field::Year: {
        const QString text = parseTextFrameV20(data);
        // An empty year is not stored, so the key stays absent or keeps an earlier value.
        if (!text.isEmpty()) {
            dict.insert(QStringLiteral("Year"), text);
        }
        break;
    }
    case Field::YearV4: {
        // The year is the part before the first dash: "2004-05-12" gives 2004. It is stored as an
        // integer, while Field::Year stores text, so code that reads the map has to convert the
        // value.
        const QString year = parseTextFrameV20(data).section(u'-', 0, 0);
        if (!year.isEmpty()) {
            dict.insert(QStringLiteral("Year"), year.toInt());
        }
        break;
    }
    case Field::Genre: {
        const QString genre = getGenresFromStringV20(parseTextFrameV20(data));
        dict.insert(QStringLiteral("Genre"), genre.isNull() ? QStringLiteral("") : genre);
        break;
    }
    case Field::Disc:
    case Field::Track: {
        const QString text = parseTextFrameV20(data);
        // An undecodable frame leaves both keys of the pair untouched; an empty but valid one sets
        // both to empty text.
        if (!text.isNull()) {
            if (field == Field::Disc) {
                splitPair(text, QStringLiteral("DiscNumber"), QStringLiteral("TotalDiscs"), dict);
            } else {
                splitPair(text, QStringLiteral("TrackNumber"), QStringLiteral("TotalTracks"), dict);
            }
        }
        break;
    }
    case Field::Comment: {
        const QString comment = parseCommentFrameV20(data);
        dict.insert(QStringLiteral("Comment"), comment.isNull() ? QStringLiteral("") : comment);
        break;
    }
    case Field::Ignored:
    // The frame parsers handle pictures themselves before they call this function, so there is
    // nothing left to do.
    case Field::Picture:
        break;
    }
}

void setEmpty(QVariantMap &dict, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        dict.insert(QString::fromLatin1(key), QStringLiteral(""));
    }
}

QByteArray readFile(const QString &path, bool *ok)
{
    // The flag separates a file that could not be opened from one that is merely empty, as both
    // give empty bytes.
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// The size and frame start of an ID3v2 header (10 bytes at least).
struct Id3v2Header {
    // The major version: 2, 3 or 4 for ID3v2.2, 2.3 and 2.4.
    int version = 0;
    // Counts the bytes after the ten-byte header, so the tag ends at 10 + size in the file.
    qint64 size = 0; // S
    qint64 frameStart = 10;
    qint64 frameLength = 0; // S - E
};

// Works out where the frames lie. A size of 200 with an extended header length of 20 puts them at
// byte 30 with a length of 180.
Id3v2Header id3v2Header(QByteArrayView head)
{
    Id3v2Header h;
    h.version = byteAt(head, 3);
    h.size = packedLengthFrom(sub(head, 6, 4));
    qint64 extended = 0;
    // Bit 0x40 announces an extended header only from version 2.3 on, which is why the version is
    // tested with it. Its length field ends at byte 14, so a shorter view counts as having none.
    if ((h.version == 3 || h.version == 4) && (byteAt(head, 5) & 0x40) && head.size() >= 14) {
        extended = packedLengthFrom(sub(head, 10, 4));
    }
    h.frameStart = 10 + extended;
    // An extended length greater than the tag would make this negative; zero makes the caller see
    // no frames.
    h.frameLength = std::max<qint64>(0, h.size - extended);
    return h;
}

void parseId3v2Frames(QByteArrayView frames, const Id3v2Header &h, QVariantMap &dict,
                      bool readPictures)
{
    // Version 2.2 has three-letter frame ids and six-byte frame headers, versions 2.3 and 2.4 have
    // four letters and ten bytes. Higher versions are not parsed and add nothing to the map.
    if (h.version < 3) {
        parseID3FramesV20(frames, dict, readPictures);
    } else if (h.version <= 4) {
        parseID3FramesV23(frames, dict, h.version, readPictures);
    }
}

// The bytes from `start`, at most `length` of them, within the view.
QByteArrayView clampedMid(QByteArrayView bytes, qint64 start, qint64 length)
{
    // Unlike in sub, a negative length means nothing here rather than everything, so a computed
    // length can be passed on directly.
    if (start >= bytes.size() || length <= 0) {
        return {};
    }
    return sub(bytes, start, std::min<qint64>(length, bytes.size() - start));
}

} // namespace

QString genreName(int number)
{
    // Numbers outside the table, such as 255 in a tag without a genre, become "Other".
    return number >= 0 && number < int(kGenres.size()) ? QString::fromLatin1(kGenres[number])
                                                       : QStringLiteral("Other");
}

// Reads the ID3v2 length form that uses seven bits of each byte, most significant first: 00 00 02
// 01 is 2 * 128 + 1 = 257. Fewer than four bytes count as 0.
qint64 packedLengthFrom(QByteArrayView b)
{
    if (b.size() < 4) {
        return 0;
    }
    const qint64 value =
        ((qint64(byteAt(b, 0)) * 128 + byteAt(b, 1)) * 128 + byteAt(b, 2)) * 128 + byteAt(b, 3);
    // Four well-formed bytes stay below 2^28. Bytes with the high bit set are not masked and could
    // go beyond it, so the result is capped.
    return std::min<qint64>(value, qint64(1) << 28);
}

// Reads a fixed-width Latin-1 field: it is cut at the first NUL, so leftovers behind the
// terminator do not show, and then trimmed. A view shorter than the width is read as far as it
// goes.
QString getString(QByteArrayView bytes, qsizetype width)
{
    QByteArrayView field = bytes.first(std::min(width, bytes.size()));
    const qsizetype nul = field.indexOf('\0');
    if (nul >= 0) {
        field = field.first(nul);
    }
    return trimmedText(QString::fromLatin1(field.data(), field.size()));
}

TextCoding convertTextCodingByte(quint8 byte)
{
    switch (byte) {
    case 1:
        return TextCoding::Utf16WithBom;
    case 2:
        return TextCoding::Utf16BigEndian;
    case 3:
        return TextCoding::Utf8;
    // Zero means Latin-1, and unknown values are treated the same way.
    default:
        return TextCoding::Latin1;
    }
}

// Reads the fixed 128-byte ID3v1 layout, where each field has its own offset counted from the
// "TAG" mark. A shorter view changes nothing in the map.
void parseID3FramesV10(QByteArrayView tag, QVariantMap &dict)
{
    if (tag.size() < 128) {
        return;
    }
    dict.insert(QStringLiteral("Name"), getString(sub(tag, 3), 30));
    dict.insert(QStringLiteral("Artist"), getString(sub(tag, 33), 30));
    dict.insert(QStringLiteral("Album"), getString(sub(tag, 63), 30));
    // ID3v1 has no place for these, but the keys are still set, to empty text.
    setEmpty(dict, {"Composer", "BPM", "DiscNumber", "TotalDiscs", "TotalTracks"});
    const QString year = getString(sub(tag, 93), 4);
    // A year that is blank, zero or not a number is left out instead of being stored.
    if (year.toInt() != 0) {
        dict.insert(QStringLiteral("Year"), year);
    }
    dict.insert(QStringLiteral("Genre"), genreName(byteAt(tag, 127)));
    // In ID3v1.1 the track number takes the last byte of the comment field and a NUL the one
    // before it, so the comment below is read with a width of 28. A tag without a track gives "0"
    // here.
    dict.insert(QStringLiteral("TrackNumber"), QString::number(byteAt(tag, 126)));
    dict.insert(QStringLiteral("Comment"), getString(sub(tag, 97), 28));
}

// Walks ID3v2.2 frames: three id characters, a three-byte size and then the data. A position that
// does not look like an id is stepped over one byte at a time, which passes over zero padding and
// finds the next frame after stray bytes.
void parseID3FramesV20(QByteArrayView frames, QVariantMap &dict, bool readPictures)
{
    const qint64 length = frames.size();
    if (length < 3) {
        return;
    }
    qint64 p = 0;
    while (p < length - 2) {
        if (p + 6 <= length && isUpper(byteAt(frames, p)) &&
            isUpperOrDigit(byteAt(frames, p + 1)) && isUpperOrDigit(byteAt(frames, p + 2))) {
            // The size is a plain big-endian number that does not include the header: 00 00 0B
            // means 11 bytes, so the next frame starts 17 bytes on.
            const qint64 size = (qint64(byteAt(frames, p + 3)) << 16) |
                                (qint64(byteAt(frames, p + 4)) << 8) | byteAt(frames, p + 5);
            // A frame that claims more than the tag holds is not parsed; the advance below then
            // leaves the loop.
            if (p + 6 + size <= length) {
                parseFrameV20(sub(frames, p + 6, size), sub(frames, p, 3).toByteArray(), dict,
                              readPictures);
            }
            p += size + 6;
        } else {
            ++p;
        }
    }
}

// Walks ID3v2.3 and 2.4 frames. The ten-byte header holds four id characters, four size bytes and
// two flag bytes; the flags are not looked at. As in the version 2.2 loop, bytes that cannot start
// a frame are stepped over singly.
void parseID3FramesV23(QByteArrayView frames, QVariantMap &dict, int version, bool readPictures)
{
    const qint64 length = frames.size();
    if (length < 4) {
        return;
    }
    qint64 p = 0;
    while (p < length - 4) {
        // The first test has to come first: it guarantees that the whole header is readable before
        // the id and the size are read.
        if (p + 10 > length || !isUpper(byteAt(frames, p)) ||
            !isUpperOrDigit(byteAt(frames, p + 1)) || !isUpperOrDigit(byteAt(frames, p + 2)) ||
            !isUpperOrDigit(byteAt(frames, p + 3))) {
            ++p;
            continue;
        }
        const QByteArray id = sub(frames, p, 4).toByteArray();
        const qint64 plainSize = bigEndian32(frames, p + 4);
        // Version 2.4 stores seven bits per size byte and version 2.3 stores eight, so 00 00 02 01
        // means 257 in the one and 513 in the other.
        const qint64 size = version == 4 ? packedLengthFrom(sub(frames, p + 4, 4)) : plainSize;
        bool gotPicture = false;
        if (p + 10 + size <= length) {
            gotPicture = parseFrameV23(sub(frames, p + 10, size), id, dict, version, readPictures);
        }
        // Some writers store version 2.4 picture sizes as plain numbers: try that reading.
        if (readPictures && id == "APIC" && version == 4 && !gotPicture && plainSize != size &&
            p + 10 + plainSize <= length) {
            if (parseFrameV23(sub(frames, p + 10, plainSize), id, dict, version, readPictures)) {
                // The size that produced a picture also decides where the next frame starts;
                // moving on by the packed size would land inside the picture data.
                p += plainSize + 10;
                continue;
            }
        }
        p += size + 10;
    }
}

// Handles one ID3v2.2 frame, given its data without the header. Ids that are not in the table are
// ignored, and pictures are decoded only on request because that is costly compared with text.
void parseFrameV20(QByteArrayView data, const QByteArray &id, QVariantMap &dict, bool readPictures)
{
    static const QHash<QByteArray, Field> fields = {
        {"TT2", Field::Name},     {"TP1", Field::Artist},  {"TAL", Field::Album},
        {"TCM", Field::Composer}, {"TYE", Field::Year},    {"TCO", Field::Genre},
        {"TLE", Field::Ignored},  {"TBP", Field::Bpm},     {"TPA", Field::Disc},
        {"TRK", Field::Track},    {"COM", Field::Comment}, {"PIC", Field::Picture}};
    const auto it = fields.find(id);
    if (it == fields.end()) {
        return;
    }
    if (*it == Field::Picture) {
        if (readPictures) {
            const QImage picture = parseImageFrameV20(data);
            if (!picture.isNull()) {
                appendPicture(dict, picture);
            }
        }
        return;
    }
    applyFrame(*it, data, dict);
}

// Handles one ID3v2.3 or 2.4 frame. The result is true only when a picture was added; text frames
// return false even when they were stored. parseID3FramesV23 relies on this to decide whether to
// try a picture again with the other size.
bool parseFrameV23(QByteArrayView data, const QByteArray &id, QVariantMap &dict, int version,
                   bool readPictures)
{
    static const QHash<QByteArray, Field> fields = {
        {"TIT2", Field::Name},     {"TPE1", Field::Artist}, {"TALB", Field::Album},
        {"TCOM", Field::Composer}, {"TCON", Field::Genre},  {"TLEN", Field::Ignored},
        {"TBPM", Field::Bpm},      {"TPOS", Field::Disc},   {"TRCK", Field::Track},
        {"COMM", Field::Comment},  {"APIC", Field::Picture}};
    Field field;
    // The year ids depend on the version: TYER is accepted in 2.3 only and TDRC in 2.4 only, so
    // they are tested before the common table.
    if (id == "TYER") {
        if (version != 3) {
            return false;
        }
        field = Field::Year;
    } else if (id == "TDRC") {
        if (version != 4) {
            return false;
        }
        field = Field::YearV4;
    } else {
        const auto it = fields.find(id);
        if (it == fields.end()) {
            return false;
        }
        field = *it;
    }
    if (field == Field::Picture) {
        if (!readPictures) {
            return false;
        }
        const QImage picture = parseImageFrameV23(data);
        // Returning false here is what lets the caller try the other reading of the size.
        if (picture.isNull()) {
            return false;
        }
        appendPicture(dict, picture);
        return true;
    }
    applyFrame(field, data, dict);
    return false;
}

// Decodes a text frame: the first byte names the coding and the rest is the text. Null means an
// empty frame or bytes not valid in that coding, and applyFrame treats it differently from empty
// text for some fields.
QString parseTextFrameV20(QByteArrayView data)
{
    if (data.isEmpty()) {
        return {};
    }
    const QString text = decode(sub(data, 1), convertTextCodingByte(byteAt(data, 0)));
    if (text.isNull()) {
        return {};
    }
    // A single character whose first stored byte is not zero comes back untrimmed, so the bytes 00
    // 20 give one blank and not an empty text.
    if (text.size() == 1 && data.size() > 1 && byteAt(data, 1) != 0) {
        return text;
    }
    return trimmedText(text);
}

// Byte 0 is the coding and bytes 1 to 3 are the language; the text is taken from byte 5 on.
// Exactly five bytes give an empty text and fewer give null. Unlike text frames, the result is not
// trimmed.
QString parseCommentFrameV20(QByteArrayView data)
{
    if (data.size() < 5) {
        return {};
    }
    return decode(sub(data, 5), convertTextCodingByte(byteAt(data, 0)));
}

QImage parseImageFrameV20(QByteArrayView data)
{
    // In version 2.2 the part before the description has a fixed length: coding, three format
    // characters and the picture type, which makes five bytes.
    return data.size() > 5 ? pictureAfterDescription(data, 5) : QImage();
}

QImage parseImageFrameV23(QByteArrayView data)
{
    if (data.size() < 2) {
        return {};
    }
    // From version 2.3 on, a MIME type of variable length ended by NUL stands after the coding
    // byte. For "image/png" it fills bytes 1 to 9, the NUL is byte 10, the picture type byte 11,
    // and the description starts at byte 12.
    qsizetype i = 1;
    while (i < data.size() - 1 && byteAt(data, i) != 0) {
        ++i;
    }
    return pictureAfterDescription(data, i + 2); // past the NUL and the picture type
}

// Turns a genre text with numeric references into names joined by slashes, with the free text
// first and the numbered genres after it: "(17)Live" gives "Live/Rock" and "(4)(17)" gives
// "Disco/Rock". Null stays null, so a missing text can be told from an empty one.
QString getGenresFromStringV20(const QString &text)
{
    if (text.isNull()) {
        return {};
    }
    QStringList plain;
    QStringList numbered;
    // Version 2.4 separates values by NUL; each value may start with "(n)" references.
    for (const QString &value : text.split(QChar(0))) {
        QString rest;
        qsizetype i = 0;
        while (i < value.size()) {
            if (value.at(i) == u'(' && i + 1 < value.size() && value.at(i + 1) == u'(') {
                rest += u'('; // "((" escapes a literal parenthesis
                i += 2;
                continue;
            }
            if (value.at(i) == u'(') {
                const qsizetype close = value.indexOf(u')', i);
                bool ok = false;
                // Only digits between the parentheses make a reference. For "(Live)", or without a
                // closing parenthesis, ok stays false and the character is kept as ordinary text
                // below.
                const int number = close > i ? value.mid(i + 1, close - i - 1).toInt(&ok) : 0;
                if (ok) {
                    numbered.append(genreName(number));
                    i = close + 1;
                    continue;
                }
            }
            rest += value.at(i);
            ++i;
        }
        rest = trimmedText(rest);
        bool isNumber = false;
        const int number = rest.toInt(&isNumber);
        if (isNumber) {
            numbered.append(genreName(number)); // a bare number in version 2.4
        } else if (!rest.isEmpty()) {
            plain.append(rest);
        }
    }
    return nonNull((plain + numbered).join(u'/'));
}

// Estimates bit rate and duration from the first MPEG audio frame header in the bytes, then
// replaces both if a Xing header gives a frame count. Nothing is stored when no frame header is
// found. The bytes passed in should be the audio without its tag, as their number enters both
// results.
void fillBitRateAndDuration(QByteArrayView audio, QVariantMap &dict)
{
    // Bit rates in kbit/s, found by the four-bit index of the frame header. MPEG-1 has one row for
    // each layer; in the second table layer II and III share a row.
    static const int kMpeg1[3][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static const int kMpeg2[2][15] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    const qint64 n = audio.size();
    qint64 frame = -1;
    // The bound keeps all four header bytes readable, here and in the lines after the loop.
    for (qint64 i = 0; i + 3 < n; ++i) {
        // A frame starts with eleven set bits: one full byte and the top three bits of the next.
        if (byteAt(audio, i) == 0xFF && (byteAt(audio, i + 1) & 0xE0) == 0xE0) {
            frame = i;
            break;
        }
    }
    if (frame < 0) {
        return;
    }
    const int versionBits = (byteAt(audio, frame + 1) >> 3) & 3;
    const int layerBits = (byteAt(audio, frame + 1) >> 1) & 3;
    const int index = byteAt(audio, frame + 2) >> 4;
    const bool mono = (byteAt(audio, frame + 3) >> 6) == 3;
    const bool mpeg1 = versionBits == 3;
    qint64 c = 0;
    // Version bits 1 and layer bits 0 are reserved values; they leave the rate at 0, meaning
    // unknown.
    if (versionBits != 1 && layerBits != 0) {
        const int layer = 4 - layerBits; // 1, 2 or 3
        // Index 15 is not a valid rate and would read past the end of a table row.
        if (index == 15) {
            c = -1;
        } else {
            c = mpeg1 ? kMpeg1[layer - 1][index] : kMpeg2[layer == 1 ? 0 : 1][index];
        }
    }
    qint64 t = 0;
    if (c >= 1) {
        // Assumes one constant rate: 4,000,000 bytes at 128 kbit/s give 32,000,000 / 128,000 = 250
        // seconds.
        t = n * 8 / (c * 1000);
    }
    const qint64 xing = frame + (mpeg1 ? (mono ? 21 : 36) : (mono ? 14 : 17));
    if (xing + 12 <= n && sub(audio, xing, 4) == QByteArrayView("Xing") &&
        (byteAt(audio, xing + 7) & 1)) {
        const qint64 frames = bigEndian32(audio, xing + 8);
        if (frames > 0) { // without a count the stream's own estimate stands
            // Takes a frame as roughly 26 ms long, so 10,000 frames give 260,000 / 994 = 261
            // seconds.
            t = frames * 26 / 994;
            // The average rate over the same duration, as 7952 is 8 * 994; adding 500 rounds to
            // the nearest kbit/s. With 4,000,000 bytes and 10,000 frames this gives 122.
            c = (n * 7952 / (frames * 26) + 500) / 1000;
        }
    }
    // Unknown values are left out of the map, so a reader must expect these keys to be missing.
    if (t != 0) {
        dict.insert(QStringLiteral("Total Time Seconds"), t);
        dict.insert(QStringLiteral("Total Time"), getSecondsString(t));
    }
    if (c > 0) {
        dict.insert(QStringLiteral("BitRate"), c);
    }
}

// Finds MP4 boxes by searching for their four-letter names instead of walking the box tree. The
// duration comes from the sample table, and the texts and pictures from the "data" boxes behind
// "ilst".
void parseMP4Tag(QByteArrayView b, QVariantMap &dict)
{
    const qint64 n = b.size();
    double seconds = 0;
    const qint64 drms = b.indexOf(QByteArrayView("drms"));
    if (drms >= 0 && drms + 32 <= n) {
        // The sample rate is a 16.16 fixed-point number, hence the division by 65536.
        const double rate = bigEndian32(b, drms + 28) / 65536.0;
        const qint64 stts = b.indexOf(QByteArrayView("stts"));
        if (stts >= 0 && stts + 12 <= n && rate > 0) {
            const qint64 entries = bigEndian32(b, stts + 8);
            // The second condition ends the loop at the end of the data, whatever number of
            // entries the file claims.
            for (qint64 e = 0; e < entries && stts + 12 + e * 8 + 8 <= n; ++e) {
                const qint64 at = stts + 12 + e * 8;
                // Each entry is a sample count followed by the duration of one sample in rate
                // units: 1000 samples of 1024 at 44,100 add about 23.2 seconds.
                seconds += double(bigEndian32(b, at)) * double(bigEndian32(b, at + 4)) / rate;
            }
        }
    }
    // Always set: without a usable "drms" and "stts" pair the seconds stay 0 and the value is an
    // empty text.
    dict.insert(QStringLiteral("Total Time"), getSecondsString(qint64(seconds)));

    const qint64 meta = b.indexOf(QByteArrayView("meta"));
    if (meta < 0) {
        return;
    }
    const qint64 ilst = b.indexOf(QByteArrayView("ilst"), meta + 4);
    if (ilst < 0) {
        return;
    }
    // The literals are split after \xA9 where the name goes on with a hexadecimal digit, since the
    // compiler would otherwise read that letter as part of the escape.
    static const QHash<QByteArray, QString> textItems = {{"\xA9nam", QStringLiteral("Name")},
                                                         {"\xA9"
                                                          "ART",
                                                          QStringLiteral("Artist")},
                                                         {"\xA9"
                                                          "alb",
                                                          QStringLiteral("Album")},
                                                         {"\xA9"
                                                          "cmt",
                                                          QStringLiteral("Comment")},
                                                         {"\xA9gen", QStringLiteral("Genre")}};
    QVariantList pictures;
    for (qint64 data = b.indexOf(QByteArrayView("data"), ilst + 4); data >= 0;
         data = b.indexOf(QByteArrayView("data"), data + 4)) {
        if (data < 8) {
            continue;
        }
        // The length stands just before the word "data" and includes 16 bytes of size, name, type
        // and locale. A box of 21 bytes thus holds a payload of 5, which starts 12 bytes after the
        // word begins.
        const qint64 length = qint64(bigEndian32(b, data - 4)) - 16;
        const qint64 start = data + 12;
        if (length < 0 || start + length > n) {
            continue; // a box reaching past the file is absent
        }
        // The item's own name sits eight bytes before the word "data", as the size of the data box
        // lies between them.
        const QByteArray name = sub(b, data - 8, 4).toByteArray();
        const QByteArrayView payload = sub(b, start, length);
        const auto text = textItems.find(name);
        if (text != textItems.end()) {
            const QString value = decode(payload, TextCoding::Utf8);
            if (value.isNull()) {
                // Text that is not valid UTF-8 also removes a value stored earlier under the same
                // key.
                dict.remove(*text);
            } else {
                dict.insert(*text, value);
            }
        } else if (name == "\xA9"
                           "day") {
            const QDateTime date = QDateTime::fromString(decode(payload, TextCoding::Utf8),
                                                         QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
            // A text that does not parse in the full date and time form above is stored as "0".
            dict.insert(QStringLiteral("Year"),
                        date.isValid() ? QString::number(date.date().year()) : QStringLiteral("0"));
        }
        // Every payload is offered to the image decoder, whatever its item name; text items
        // normally give a null image and add nothing.
        const QImage picture = decodePicture(payload);
        if (!picture.isNull()) {
            pictures.append(picture);
        }
    }
    if (!pictures.isEmpty()) {
        dict.insert(QStringLiteral("Images"), pictures);
    }
}

// Loads the whole file, because the bit rate and duration need the audio part. An unreadable file
// gives an empty map, and one without a known tag gives a map with just the path.
QVariantMap getDataFromID3Tag(const QString &path)
{
    bool ok = false;
    const QByteArray bytes = readFile(path, &ok);
    QVariantMap dict;
    if (!ok) {
        return dict;
    }
    dict.insert(QStringLiteral("Path"), path);
    const QByteArrayView all(bytes);
    // The ID3v2 header takes ten bytes, and id3v2Header reads them without a check of its own.
    if (all.size() <= 9) {
        return dict;
    }
    if (all.startsWith("ID3")) {
        const Id3v2Header h = id3v2Header(all);
        parseId3v2Frames(clampedMid(all, h.frameStart, h.frameLength), h, dict, true);
        // The audio starts where the tag ends; a tag that claims to fill the file or more leaves
        // nothing to estimate from.
        if (10 + h.size < all.size()) {
            fillBitRateAndDuration(sub(all, 10 + h.size), dict);
        }
    } else if (sub(all, 4, 4) == QByteArrayView("ftyp")) {
        parseMP4Tag(all, dict);
    } else if (all.size() >= 128 && all.last(128).startsWith("TAG")) {
        // The trailing tag is left out so that its 128 bytes do not count as audio.
        fillBitRateAndDuration(all.first(all.size() - 128), dict);
        parseID3FramesV10(all.last(128), dict);
    }
    return dict;
}

// The lighter variant: it reads just the tag for ID3 files and stores no bit rate or duration for
// them. readPictures affects ID3v2 frames only; an MP4 file is read whole and its pictures are
// stored in either case.
QVariantMap getDictFromID3Tag(const QString &path, bool readPictures)
{
    QVariantMap dict;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return dict;
    }
    const qint64 size = file.size();
    if (size <= 16) {
        return dict;
    }
    dict.insert(QStringLiteral("Path"), path);
    // Sixteen bytes cover the ID3v2 header, the length of an extended header and the "ftyp" mark.
    const QByteArray head = file.read(16);
    if (head.startsWith("ID3")) {
        const Id3v2Header h = id3v2Header(head);
        // The read has to start at the file's beginning again, since frameStart counts from there.
        file.seek(0);
        const QByteArray tag = file.read(std::min<qint64>(10 + h.size, size));
        parseId3v2Frames(clampedMid(tag, h.frameStart, h.frameLength), h, dict, readPictures);
    } else if (sub(head, 4, 4) == QByteArrayView("ftyp")) {
        file.seek(0);
        parseMP4Tag(file.readAll(), dict);
    } else if (size >= 128 && file.seek(size - 128)) {
        const QByteArray tag = file.read(128);
        if (tag.startsWith("TAG")) {
            parseID3FramesV10(tag, dict);
        }
    }
    return dict;
}

// Formats whole seconds with no leading zeros on days, hours or minutes: 3725 gives "1:2:05" and
// 90061 gives "1:1:1:01". Zero gives an empty text, so an unknown duration shows nothing.
QString getSecondsString(qint64 s)
{
    if (s == 0) {
        return QStringLiteral("");
    }
    const qint64 d = s / 86400;
    const qint64 h = s % 86400 / 3600;
    const qint64 m = s % 3600 / 60;
    const qint64 x = s % 60;
    if (d > 0) {
        return QString::asprintf("%lld:%lld:%lld:%02lld", d, h, m, x);
    }
    if (h > 0) {
        return QString::asprintf("%lld:%lld:%02lld", h, m, x);
    }
    if (m > 0) {
        return QString::asprintf("%lld:%02lld", m, x);
    }
    return QString::asprintf("0:%lld", x);
}

// The argument is in milliseconds, as the divisors show: 65,500 gives "1:05". Fractions of a
// second are dropped, so 1 to 999 give "0:00" and only 0 gives an empty text.
QString getSecondsStringMicroseconds(qint64 ms)
{
    if (ms == 0) {
        return QStringLiteral("");
    }
    const qint64 d = ms / 86400000;
    const qint64 h = ms % 86400000 / 3600000;
    const qint64 m = ms % 3600000 / 60000;
    const qint64 x = ms % 60000 / 1000;
    if (d > 0) {
        return QString::asprintf("%lld:%lld:%lld:%02lld", d, h, m, x);
    }
    if (h > 0) {
        return QString::asprintf("%lld:%lld:%02lld", h, m, x);
    }
    if (m > 0) {
        return QString::asprintf("%lld:%02lld", m, x);
    }
    return QString::asprintf("0:%02lld", x);
}

// Reads the colon form back into seconds: "1:2:05" gives 3600 + 120 + 5 = 3725. Parts that are not
// numbers count as 0, and parts after the fourth are ignored.
qint64 getSecondsFromString(const QString &text)
{
    if (text.isEmpty()) {
        return 0;
    }
    const QStringList parts = text.split(u':');
    qsizetype i = 0;
    qint64 seconds = 0;
    // Each test uses up one leading part when it applies, so the index always ends on the seconds,
    // however many parts there are.
    if (parts.size() >= 4) {
        seconds += parts.at(i++).toLongLong() * 86400;
    }
    if (parts.size() >= 3) {
        seconds += parts.at(i++).toLongLong() * 3600;
    }
    if (parts.size() >= 2) {
        seconds += parts.at(i++).toLongLong() * 60;
    }
    return seconds + parts.at(i).toLongLong();
}

// Splits a byte count into groups of 1024 and prints each group as a whole number. What follows
// the decimal point is the remaining count and not a decimal fraction: 1536 is 1 and 512, shown as
// "1.512 KB" where the locale uses a point.
QString getSizeString(qint64 z, const QString &zeroText)
{
    // A null zeroText selects the translated default, while an empty one is used as given and
    // shows nothing.
    if (z == 0) {
        return zeroText.isNull() ? Strings::cc(QStringLiteral("Zero b")) : zeroText;
    }
    const QLocale locale;
    const QString dp = locale.decimalPoint();
    const QString gp = locale.groupSeparator();
    // This group is not masked, so sizes of a terabyte and more are still shown in GB.
    const qint64 g = z >> 30;
    const qint64 m = (z & ((qint64(1) << 30) - 1)) >> 20;
    const qint64 k = (z & ((qint64(1) << 20) - 1)) >> 10;
    const qint64 b = z & 1023;
    const auto n = [](qint64 v) { return QString::number(v); };
    if (g > 0) {
        const QString text =
            b > 0 ? n(g) + dp + n(m) + gp + n(k) + gp + n(b) : n(g) + dp + n(m) + gp + n(k);
        return text + u' ' + Strings::cc(QStringLiteral("GB"));
    }
    if (m > 0) {
        const QString text = b > 0 ? n(m) + dp + n(k) + gp + n(b) : n(m) + dp + n(k);
        return text + u' ' + Strings::cc(QStringLiteral("MB"));
    }
    if (k > 0) {
        return n(k) + dp + n(b) + u' ' + Strings::cc(QStringLiteral("KB"));
    }
    return n(b) + u' ' + Strings::cc(QStringLiteral("B"));
}

// Asks du for the folder's total, so the result is disk usage in whole KiB and not the sum of the
// file lengths. A failure gives 0, which callers cannot tell from a folder that takes no space.
qint64 getSizeForFolder(const QString &path)
{
    QProcess du;
    // "--" keeps a folder name that starts with "-" from being read as an option.
    du.start(QStringLiteral("/usr/bin/du"), {QStringLiteral("-k"), QStringLiteral("-d"),
                                             QStringLiteral("0"), QStringLiteral("--"), path});
    // There is no time limit: the calling thread is blocked until du has finished, which can take
    // long for a big folder.
    if (!du.waitForStarted() || !du.waitForFinished(-1)) {
        return 0;
    }
    // du prints the number, a tab and the path; only the part before the tab is used.
    const QString output = QString::fromLatin1(du.readAllStandardOutput()).section(u'\t', 0, 0);
    bool ok = false;
    const qint64 kib = output.trimmed().toLongLong(&ok);
    return ok ? kib * 1024 : 0;
}

} // namespace lw::audiotags
