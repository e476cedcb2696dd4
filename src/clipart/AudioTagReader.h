#pragma once
// Reads the descriptive tags of an audio file (ID3v1/1.1, ID3v2.2/2.3/2.4, MP4 "ilst" items)
// and, for MPEG audio, its bit rate and playing time, into one map with the keys "Path",
// "Name", "Artist", "Album", "Composer", "Year", "Genre", "BPM", "DiscNumber", "TotalDiscs",
// "TrackNumber", "TotalTracks", "Comment", "Images" (QImages), "Total Time",
// "Total Time Seconds" and "BitRate" (kbit/s). Every reader takes a view of the bytes and
// never reads past it: a frame, box or field that would is treated as absent.
// Also: duration and size texts and the size of a folder on disk.

#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <QVariantMap>

namespace lw::audiotags {

// The whole file: tags, pictures, bit rate and playing time. Unreadable: an empty map.
QVariantMap getDataFromID3Tag(const QString &path);
// Only the tag's bytes (the whole file for MP4); no bit rate or time. Files of at most 16
// bytes give an empty map.
QVariantMap getDictFromID3Tag(const QString &path, bool readPictures);

void parseID3FramesV10(QByteArrayView tag, QVariantMap &dict);
void parseID3FramesV20(QByteArrayView frames, QVariantMap &dict, bool readPictures);
void parseID3FramesV23(QByteArrayView frames, QVariantMap &dict, int version, bool readPictures);
void parseFrameV20(QByteArrayView data, const QByteArray &id, QVariantMap &dict, bool readPictures);
// Answers whether a picture frame gave a picture.
bool parseFrameV23(QByteArrayView data, const QByteArray &id, QVariantMap &dict, int version,
                   bool readPictures);
QString parseTextFrameV20(QByteArrayView data);    // null when it cannot be decoded
QString parseCommentFrameV20(QByteArrayView data); // null when it cannot be decoded
QImage parseImageFrameV20(QByteArrayView data);
QImage parseImageFrameV23(QByteArrayView data);
void parseMP4Tag(QByteArrayView file, QVariantMap &dict);
void fillBitRateAndDuration(QByteArrayView audio, QVariantMap &dict);
QString getGenresFromStringV20(const QString &text); // null for a null text
QString genreName(int number);                       // "Other" outside 0..125

qint64 packedLengthFrom(QByteArrayView fourBytes); // 7 bits a byte, capped at 2^28
QString getString(QByteArrayView bytes, qsizetype width);
enum class TextCoding { Latin1, Utf16WithBom, Utf16BigEndian, Utf8 };
TextCoding convertTextCodingByte(quint8 byte);

QString getSecondsString(qint64 seconds);
QString getSecondsStringMicroseconds(qint64 milliseconds);
qint64 getSecondsFromString(const QString &text);
QString getSizeString(qint64 bytes, const QString &zeroText = QString());
// Bytes used by a folder as the disk-usage tool counts them; 0 when it cannot tell.
qint64 getSizeForFolder(const QString &path);

} // namespace lw::audiotags
