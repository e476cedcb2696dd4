#pragma once
// The localized-strings tables: "cc" (common layer), "vm" (application layer), "rz" (the
// circular-text editor) and any other table by name, read from
// <resources>/strings/<language>/<table>.strings (Paths::resourcesDir()).
//
// A key is looked up in the tables of the current QLocale's language ("de_CH", then "de"),
// then in English; a key found nowhere answers the default value given, or the key itself when
// that is empty, as the platform does. Tables are loaded on first use and kept for the run;
// every function is safe to call from any thread.
//
// File format: the classic strings-file text, UTF-8 (UTF-16 with a byte-order mark is read
// too): `"key" = "value";` entries, /* */ and // comments, the escapes \" \\ \' \n \t \r
// \UXXXX \uXXXX and up to three octal digits, and bare words of letters, digits and _$+/:.-
// in place of quoted texts. A line that does not parse is skipped with a warning; the rest of
// the file still loads. A key defined twice keeps its last value.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace lw {

class Strings
{
public:
    Strings() = delete;

    static QString cc(const QString &key) { return lookup(QStringLiteral("cc"), key); }
    static QString vm(const QString &key) { return lookup(QStringLiteral("vm"), key); }
    static QString rz(const QString &key) { return lookup(QStringLiteral("rz"), key); }

    static QString lookup(const QString &table, const QString &key,
                          const QString &defaultValue = QString());

    // Forgets every loaded table, so the next lookup reads the files again with the current
    // locale and resources folder.
    static void reload();

    // Parses the contents of one strings file. Each problem is described (with its 1-based
    // line) in *problems when given; the entries that did parse are answered.
    static QHash<QString, QString> parse(const QByteArray &data, QStringList *problems = nullptr);
};

} // namespace lw
