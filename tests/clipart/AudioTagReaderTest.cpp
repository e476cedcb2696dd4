// The audio-file tag reader on small files the tests make: ID3v1, ID3v2.2/2.3/2.4, MP4 items
// and MPEG streams, including sizes that point past the bytes.

#include "AudioTagReader.h"

#include "ClipArtTestSupport.h"
#include "Strings.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace at = lw::audiotags;

namespace {

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = char(v >> (24 - 8 * i));
    }
    return b;
}

QByteArray packed(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = char((v >> (21 - 7 * i)) & 0x7F);
    }
    return b;
}

QByteArray textFrame(const QByteArray &id, const QByteArray &text, int version)
{
    const QByteArray data = '\0' + text;
    return id + (version == 4 ? packed(data.size()) : be32(data.size())) + QByteArray(2, '\0') +
           data;
}

QByteArray frame22(const QByteArray &id, const QByteArray &data)
{
    const int n = data.size();
    return id + char(n >> 16) + char(n >> 8) + char(n) + data;
}

// An ID3v2 tag of `size` bytes after the header (frames, then zero padding).
QByteArray id3v2(int version, const QByteArray &frames, int size = 0)
{
    size = std::max<int>(size, frames.size());
    return "ID3" + QByteArray(1, char(version)) + QByteArray(2, '\0') + packed(size) + frames +
           QByteArray(size - frames.size(), '\0');
}

QByteArray id3v1(const QByteArray &title, const QByteArray &year, quint8 track, quint8 genre)
{
    QByteArray tag = "TAG" + title.leftJustified(30, '\0') +
                     QByteArray("Artist").leftJustified(30, '\0') +
                     QByteArray("Album").leftJustified(30, '\0') + year.leftJustified(4, '\0') +
                     QByteArray("Note").leftJustified(28, '\0') + '\0' + char(track) + char(genre);
    return tag;
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray box(const QByteArray &type, const QByteArray &payload)
{
    return be32(8 + payload.size()) + type + payload;
}

QByteArray mp4Item(const QByteArray &name, const QByteArray &payload, quint32 type = 1)
{
    return box(name, box("data", be32(type) + be32(0) + payload));
}

QVariantMap readBytes(const QByteArray &bytes, bool whole = true)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.mp3");
    EXPECT_TRUE(lwtest::writeFile(path, bytes));
    return whole ? at::getDataFromID3Tag(path) : at::getDictFromID3Tag(path, true);
}

// A 128 kbit/s MPEG-1 layer III stream of `n` bytes (one header, then silence).
QByteArray mpegStream(qsizetype n)
{
    QByteArray stream(n, '\0');
    stream[0] = char(0xFF);
    stream[1] = char(0xFB);
    stream[2] = char(0x90);
    return stream;
}

} // namespace

TEST(AudioTagReader, Id3v23TagWithAnMpegStream)
{
    const QByteArray frames = textFrame("TIT2", "Morning", 3) + textFrame("TRCK", "3/12", 3) +
                              textFrame("TYER", "1999", 3) + textFrame("TDRC", "2004", 3) +
                              textFrame("TCON", "(17)", 3);
    const QVariantMap d = readBytes(id3v2(3, frames, 1000) + mpegStream(4000000));
    EXPECT_EQ(d.value("Name").toString(), QStringLiteral("Morning"));
    EXPECT_EQ(d.value("TrackNumber").toString(), QStringLiteral("3"));
    EXPECT_EQ(d.value("TotalTracks").toString(), QStringLiteral("12"));
    EXPECT_EQ(d.value("Year").toString(), QStringLiteral("1999")); // TDRC is for version 2.4
    EXPECT_EQ(d.value("Genre").toString(), QStringLiteral("Rock"));
    EXPECT_EQ(d.value("BitRate").toLongLong(), 128);
    EXPECT_EQ(d.value("Total Time Seconds").toLongLong(), 250);
    EXPECT_EQ(d.value("Total Time").toString(), QStringLiteral("4:10"));
}

TEST(AudioTagReader, Id3v24AndV22Frames)
{
    QByteArray picture =
        '\0' + QByteArray("image/png") + '\0' + char(3) + "cover" + '\0' + png(3, 2);
    // Written with a plain 32-bit size, as some tools do for version 2.4.
    const QByteArray apic = "APIC" + be32(picture.size()) + QByteArray(2, '\0') + picture;
    const QVariantMap v4 =
        readBytes(id3v2(4, textFrame("TDRC", "2004-06-15", 4) + textFrame("TRCK", "3", 4) +
                               textFrame("TCON", QByteArray("Indie\0(20)", 10), 4) + apic +
                               textFrame("TPE1", "Band", 4)));
    EXPECT_EQ(v4.value("Year").typeId(), QMetaType::Int);
    EXPECT_EQ(v4.value("Year").toInt(), 2004);
    EXPECT_EQ(v4.value("TrackNumber").toString(), QStringLiteral("3"));
    EXPECT_EQ(v4.value("TotalTracks").toString(), QString());
    EXPECT_EQ(v4.value("Genre").toString(), QStringLiteral("Indie/Alternative"));
    const QVariantList images = v4.value("Images").toList();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.first().value<QImage>().size(), QSize(3, 2));
    EXPECT_EQ(v4.value("Artist").toString(), QStringLiteral("Band"));

    const QByteArray utf16 = QByteArray("\x01\xFF\xFE"
                                        "A\0b\0",
                                        7);
    const QVariantMap v2 =
        readBytes(id3v2(2, frame22("TT2", utf16) + frame22("TP1", QByteArray("\0X", 2)) +
                               frame22("COM", QByteArray("\0eng\0Nice ", 10)) +
                               frame22("TYE", QByteArray("\0", 1))));
    EXPECT_EQ(v2.value("Name").toString(), QStringLiteral("Ab"));
    EXPECT_EQ(v2.value("Artist").toString(), QStringLiteral("X"));
    EXPECT_EQ(v2.value("Comment").toString(), QStringLiteral("Nice ")); // comments are not trimmed
    EXPECT_FALSE(v2.contains("Year"));
    EXPECT_FALSE(
        readBytes(id3v2(2, frame22("TT2", QByteArray("\0x", 2))), false).contains("Total Time"));
}

TEST(AudioTagReader, Id3v1Fields)
{
    struct Case {
        QByteArray year;
        quint8 track;
        quint8 genre;
        QString expectedGenre;
        bool hasYear;
    };
    const Case cases[] = {
        {"1987", 0, 17, "Rock", true},
        {"0000", 5, 200, "Other", false},
        {"2001", 9, 123, "A capella", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.genre);
        for (bool whole : {true, false}) {
            const QVariantMap d =
                readBytes(QByteArray(300, 'x') + id3v1("Title ", c.year, c.track, c.genre), whole);
            EXPECT_EQ(d.value("Name").toString(), QStringLiteral("Title"));
            EXPECT_EQ(d.value("Genre").toString(), c.expectedGenre);
            EXPECT_EQ(d.value("TrackNumber").toString(), QString::number(c.track));
            EXPECT_EQ(d.contains("Year"), c.hasYear);
            EXPECT_EQ(d.value("Comment").toString(), QStringLiteral("Note"));
            EXPECT_EQ(d.value("Composer").toString(), QString());
        }
    }
}

TEST(AudioTagReader, Mp4ItemsAndPlayingTime)
{
    const QByteArray cover = png(4, 4);
    const QByteArray ilst = box("ilst", mp4Item("\xA9nam", "Song") +
                                            mp4Item("\xA9"
                                                    "ART",
                                                    "Singer") +
                                            mp4Item("\xA9"
                                                    "day",
                                                    "2009-03-01T00:00:00Z") +
                                            mp4Item("covr", cover, 14));
    const QByteArray meta = box("meta", be32(0) + ilst);
    const QByteArray head = box("ftyp", "M4A " + be32(0));
    const QVariantMap plain = readBytes(head + box("moov", box("udta", meta)));
    EXPECT_EQ(plain.value("Name").toString(), QStringLiteral("Song"));
    EXPECT_EQ(plain.value("Artist").toString(), QStringLiteral("Singer"));
    EXPECT_EQ(plain.value("Year").toString(), QStringLiteral("2009"));
    EXPECT_EQ(plain.value("Total Time").toString(), QString()); // no "drms"
    ASSERT_EQ(plain.value("Images").toList().size(), 1);

    // 441000 samples at 44100 Hz: ten seconds.
    const QByteArray drms = box("drms", QByteArray(24, '\0') + be32(44100u << 16));
    const QByteArray stts = box("stts", be32(0) + be32(1) + be32(441000) + be32(1));
    const QVariantMap timed = readBytes(head + box("moov", drms + stts + box("udta", meta)), false);
    EXPECT_EQ(timed.value("Total Time").toString(), QStringLiteral("0:10"));
}

TEST(AudioTagReader, SizesPointingPastTheBytesReadNothingBeyondThem)
{
    // Each file claims more than it holds; the reader must stay inside and keep what fits.
    const QByteArray good = textFrame("TIT2", "Kept", 3);
    const QByteArray hugeFrame = "TALB" + be32(0x7FFFFFF0) + QByteArray(2, '\0') + "\0x";
    struct Case {
        const char *name;
        QByteArray bytes;
        QString expectedName;
        bool hasAlbum = false;
    };
    const Case cases[] = {
        {"frame past the tag", id3v2(3, good + hugeFrame), "Kept"},
        {"tag past the file", id3v2(3, good).left(10 + good.size()).replace(6, 4, packed(5000000)),
         "Kept"},
        {"v2.2 frame past the tag",
         id3v2(2, frame22("TT2", QByteArray("\0ok", 3)) + "TAL\xFF\xFF\xFF"
                                                          "a"),
         "ok"},
        {"extended header past the tag",
         QByteArray("ID3\x04\0\x40", 6) + packed(20) + packed(0x0FFFFFFF) + good, ""},
        {"mp4 box past the file",
         box("ftyp", "M4A ") + "meta" + "ilst" + be32(0xFFFFFFF0) + "\xA9nam" + be32(0xFFFFFFFF) +
             "data",
         ""},
        {"mp4 stts past the file",
         box("ftyp", "M4A ") + box("drms", QByteArray(24, '\0') + be32(1 << 16)) + "stts" +
             be32(0) + be32(0xFFFFFFFF) + be32(5),
         ""},
        {"picture without data",
         id3v2(3, "APIC" + be32(3) + QByteArray(2, '\0') + QByteArray("\0a\0", 3)), ""},
        {"mpeg header at the end", QByteArray(200, 'x') + "\xFF\xFB" + id3v1("T", "", 1, 1), "T",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool whole : {true, false}) {
            const QVariantMap d = readBytes(c.bytes, whole);
            EXPECT_FALSE(d.value("Path").toString().isEmpty());
            EXPECT_EQ(d.value("Name").toString(), c.expectedName);
            EXPECT_EQ(d.contains("Album"), c.hasAlbum);
        }
    }
}

TEST(AudioTagReader, MpegBitRatesAndXingHeaders)
{
    struct Case {
        const char *name;
        QByteArray header;
        qint64 bitRate; // -1: not set
        qint64 seconds; // -1: not set
    };
    QByteArray xing =
        QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(32, '\0') + "Xing" + be32(1) + be32(9940);
    const Case cases[] = {
        {"bad index", "\xFF\xFB\xF0\x00", -1, -1},
        {"free format", QByteArray("\xFF\xFB\x00\x00", 4), -1, -1},
        {"mpeg-2 layer III 64k", QByteArray("\xFF\xF3\x80\x00", 4), 64, 125},
        {"xing with frame count", xing, 31, 260},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray audio = c.header;
        audio.append(QByteArray(1000000 - audio.size(), '\0'));
        QVariantMap d;
        at::fillBitRateAndDuration(audio, d);
        EXPECT_EQ(d.contains("BitRate") ? d.value("BitRate").toLongLong() : -1, c.bitRate);
        EXPECT_EQ(d.contains("Total Time Seconds") ? d.value("Total Time Seconds").toLongLong()
                                                   : -1,
                  c.seconds);
    }
}

TEST(AudioTagReader, DurationAndSizeTexts)
{
    const std::pair<qint64, const char *> seconds[] = {
        {0, ""}, {5, "0:5"}, {250, "4:10"}, {3723, "1:2:03"}, {90061, "1:1:1:01"}};
    for (const auto &[s, text] : seconds) {
        EXPECT_EQ(at::getSecondsString(s), QString::fromLatin1(text));
    }
    EXPECT_EQ(at::getSecondsStringMicroseconds(5000), QStringLiteral("0:05"));
    EXPECT_EQ(at::getSecondsStringMicroseconds(3723000), QStringLiteral("1:2:03"));
    const std::pair<const char *, qint64> parsed[] = {
        {"1:02:03", 3723}, {"45", 45}, {"1:0:0:0", 86400}, {"", 0}, {"4:10", 250}};
    for (const auto &[text, s] : parsed) {
        EXPECT_EQ(at::getSecondsFromString(QString::fromLatin1(text)), s) << text;
    }
    EXPECT_EQ(at::getSizeString(0), lw::Strings::cc("Zero b"));
    EXPECT_EQ(at::getSizeString(0, "none"), QStringLiteral("none"));
    EXPECT_EQ(at::getSizeString(512), QStringLiteral("512 ") + lw::Strings::cc("B"));
    EXPECT_EQ(at::getSizeString(2048), QStringLiteral("2.0 ") + lw::Strings::cc("KB"));
    EXPECT_EQ(at::getSizeString(1572864), QStringLiteral("1.512 ") + lw::Strings::cc("MB"));
    EXPECT_EQ(at::getGenresFromStringV20(QString()), QString());
    EXPECT_TRUE(at::getGenresFromStringV20(QString()).isNull());
    EXPECT_EQ(at::getGenresFromStringV20("(0)(125)"), QStringLiteral("Blues/Dance Hall"));
}

TEST(AudioTagReader, FolderSizeAndUnreadableFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(lwtest::writeFile(dir.filePath("-k/a.bin"), QByteArray(20000, 'a')));
    ASSERT_TRUE(lwtest::writeFile(dir.filePath("big.bin"), QByteArray(400000, 'b')));
    // A relative name starting with "-" is a folder, not an option of the tool.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const qint64 size = at::getSizeForFolder("-k");
    QDir::setCurrent(previous);
    EXPECT_GE(size, 20000);
    EXPECT_LT(size, 200000); // the folder alone, not the current folder
    EXPECT_EQ(size % 1024, 0);
    EXPECT_EQ(at::getSizeForFolder(dir.filePath("missing")), 0);
    EXPECT_TRUE(at::getDataFromID3Tag(dir.filePath("missing.mp3")).isEmpty());
    EXPECT_TRUE(readBytes("ID3\x03", false).isEmpty()); // too short to hold a tag
    EXPECT_EQ(readBytes("short").keys(), QStringList({"Path"}));
}
