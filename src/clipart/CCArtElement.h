#pragma once
// CCArtElement: one record of the clip-art word list (an XML file of records with "File",
// "Category" and "Words" children): a picture file, its category and its keywords, the
// category counted as a keyword too.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lw {

class CCArtElement
{
public:
    QString fileName;
    QString category;
    QStringList searchStr;

    // True when some keyword begins with `text` (ignoring case) and `text` is at least half as
    // long as that keyword, halves rounded down.
    bool haveWord(const QString &text) const;

    // The records of a word-list file in document order; nullopt (logged) when the file
    // cannot be read or is not well-formed XML.
    static std::optional<QList<CCArtElement>> readWordList(const QString &path);
};

} // namespace lw
