#pragma once
// Fonts, colours, paragraph styles and attributed strings as keyed-archive data: the platform's
// object-graph property list (binary form) with "$archiver" = "NSKeyedArchiver", "$version"
// 100000, "$objects" (entry 0 is "$null"), "$top" {"root": UID} and class records
// {"$classes", "$classname"}, objects referring to each other by UID. Documents written by
// earlier versions of the program hold their fonts, colours and texts in this form.
//
// Classes written and read:
// - NSFont: "NSName" (PostScript name, see PostScriptFontName), "NSSize", "NSfFlags" (written
//   as 16, ignored when read).
// - NSColor: "NSColorSpace" 1 calibrated RGB / 2 device RGB with "NSRGB", 3 calibrated white /
//   4 device white with "NSWhite", 5 CMYK with "NSCMYK" (components as blank-separated decimal
//   text ending in a NUL byte; alpha left out when 1), 6 catalog colours read through their
//   fallback "NSColor", 10 component colours read from "NSComponents". We write RGB colours as
//   1 and CMYK colours as 5.
// - NSMutableParagraphStyle (NSParagraphStyle read too): "NSAlignment" (always written),
//   "NSTabStops" (always written; a missing or null list reads as the default tab stops),
//   "NSLineSpacing", "NSParagraphSpacing", "NSParagraphSpacingBefore", "NSLineHeightMultiple",
//   "NSMinLineHeight", "NSMaxLineHeight", "NSHeadIndent", "NSFirstLineHeadIndent",
//   "NSTailIndent", "NSDefaultTabInterval", "NSLineBreakMode" (written when not 0).
//   NSTextTab: "NSLocation", "NSTabOptions" (when not empty) and, for other than left tab
//   stops, "NSTabType" (0 left, 1 right, 2 centre, 3 decimal).
// - NSAttributedString (NSMutableAttributedString read too): "NSString" (a string, or an
//   NSMutableString with "NS.string"), "NSAttributes" (the one attribute dictionary, or an array
//   of the distinct dictionaries) and, with more than one run, "NSAttributeInfo": data holding
//   for each run its length in UTF-16 units and the index of its dictionary, each number
//   little-endian base 128 (high bit set on every byte but the last).
// - NSDictionary ("NS.keys", "NS.objects"), NSArray ("NS.objects"), numbers, strings, data.
// - CCTextTagAttribute and CCTextList: each holds one number that the platform codes without a
//   key; unkeyed values of a keyed archive go under the keys "$0", "$1", … in coding order, so
//   the number is under "$0". Objects shared by several runs (one list) are written once and
//   read back as one object.
//
// Reading treats the data as outside input: every type, index and count is checked; reference
// cycles, deep nesting and graphs that would take too long to walk give an error. An object of
// a class we do not know (a shadow, an attachment) inside an attribute dictionary is skipped
// with its attribute; anywhere else it is an error. Attribute values of other types than the
// ones above are left out when writing.

#include "AttributedString.h"
#include "ParagraphStyle.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

#include <optional>

namespace lw::KeyedArchiveCodec {

// The archive of no object (what the platform writes for a nil value).
QByteArray encodeNull();

QByteArray encodeFont(const QFont &font);
std::optional<QFont> decodeFont(const QByteArray &data, QString *error = nullptr);

// An invalid colour is written as the archive of no object and read back as one.
QByteArray encodeColor(const QColor &color);
std::optional<QColor> decodeColor(const QByteArray &data, QString *error = nullptr);

QByteArray encodeParagraphStyle(const ParagraphStyle &style);
std::optional<ParagraphStyle> decodeParagraphStyle(const QByteArray &data,
                                                   QString *error = nullptr);

QByteArray encodeAttributedString(const AttributedString &string);
std::optional<AttributedString> decodeAttributedString(const QByteArray &data,
                                                       QString *error = nullptr);

// Any supported value: the types above, TextTagValue, TextListValue, QString, bool, integers,
// doubles, QByteArray, QVariantList and QVariantMap (string keys). The archive of no object
// reads as an invalid QVariant.
QByteArray encodeValue(const QVariant &value);
std::optional<QVariant> decodeValue(const QByteArray &data, QString *error = nullptr);

} // namespace lw::KeyedArchiveCodec
