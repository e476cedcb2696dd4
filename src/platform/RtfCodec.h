#pragma once
// Rich text as RTF, and the flattened-RTFD blocks that documents keep under "Text Storage" and
// "Label". Lengths in RTF are twips (1/20 point) and font sizes half points.
//
// What is written and read (attribute → RTF):
// - "NSFont": a font-table entry named by the PostScript name (PostScriptFontName), \fN, \fsN
//   (rounded to half points), \b for weights from bold up, \i for italic. When read, the weight
//   and slant of the entry's name and \b/\i together make the font; text before any font uses
//   the table's default font, or Helvetica 12 without one.
// - "NSColor" \cfN, "NSBackgroundColor" \cbN, "NSStrokeColor" \strokecN through the colour
//   table (8 bits a component, no alpha; CMYK colours are written as RGB).
// - "NSUnderline" \ul (1), \ulth (2), \uldb (9), \ulnone; "NSStrikethrough" \strike;
//   "NSStrokeWidth" \outl\strokewidthN (twentieths of the width; \outl alone reads as 3);
//   "NSKern" \expndN\expndtwN; "NSBaselineOffset" \upN/\dnN (half points);
//   "NSSuperScript" \super/\sub.
// - "NSParagraphStyle": \pard, \ql \qr \qc \qj (natural alignment writes none), \liN \fiN \riN
//   (a tail indent measured from the leading margin cannot be written), \sbN \saN, \slN\slmult1
//   for the line-height multiple, \slleadingN, \slminimumN, \slmaximumN, and tab stops
//   \txN with \tqr \tqc \tqdec. Tab options, the default tab interval and the line-break mode
//   have no RTF form and are not written. A paragraph whose properties are all those of a bare
//   \pard reads with no paragraph style.
// - Characters: ASCII as is, \'hh for the rest of code page 1252, \uN (after \uc0) for
//   everything else; \tab, \par (written as a backslash before the line end) for "\n".
//   Reading honours \ansicpgN, \mac, \fcharsetN (including double-byte code pages) and \ucN.
// - Attributes with their neutral value (no kern, no underline, …) are left out when read.
//   The program's own attributes ("FTTextTag", "FTTextList", "FTAnchorText") have no RTF form.
// Unknown control words are ignored and unknown or ignorable destinations ({\*…}, pictures,
// style sheets, headers) skipped. Reading never fails on damaged RTF once the "{\rtf" start is
// seen: unbalanced braces end the text, and nesting deeper than 256 groups is an error.
//
// Flattened RTFD: the platform's flattened container (a "rtfd" header followed by a table of
// named files, the RTF among them as "TXT.rtf") has no public description that we could rely
// on for writing. We therefore write plain RTF under the RTFD keys, which the stored-document
// readers accept, and read both plain RTF and the container, whose RTF we find as the first RTF
// document inside it. Attachments of the container (pictures in the text) are not read.

#include "AttributedString.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace lw::RtfCodec {

QByteArray toRtf(const AttributedString &string);
std::optional<AttributedString> fromRtf(const QByteArray &rtf, QString *error = nullptr);

// The data stored under the RTFD keys: plain RTF (see above).
QByteArray toRtfd(const AttributedString &string);
// Plain RTF, or the flattened-RTFD container holding RTF; an error for anything else (a keyed
// archive, for example), so that callers can fall back to another reader.
std::optional<AttributedString> fromRtfd(const QByteArray &data, QString *error = nullptr);

} // namespace lw::RtfCodec
