#pragma once
// SearchablePdfText: draws a text item so that a PDF reader gives back the characters it was
// made from. Qt's PDF engine tells readers which characters a glyph stands for from the font's
// own character map only (and only for the Basic Multilingual Plane): the shaped forms of Arabic
// letters come back as presentation forms, ligatures ("fi", "ffi") as ligature characters,
// emoji and glyphs no character maps to not at all, so a search for the typed words fails.
//
// Each glyph cluster whose glyphs the character map would not name exactly is drawn as a piece
// of its own inside a marked-content span carrying the cluster's characters as its ActualText;
// the rest of the item is drawn as it was, in one piece. Glyphs, positions and fonts stay as Qt
// draws them. An emoji of a colour bitmap font, which Qt's PDF engine cannot show, is also drawn
// as a picture of the glyph over its (empty) glyph.
//
// On any other paint engine the item is drawn unchanged.

#include <QPointF>

class QPainter;
class QTextItem;

namespace lw {

namespace SearchablePdfText {

// Draws `item` (a text item as a painter hands it to its engine, of one font engine) with
// `painter`, which draws straight onto the output device.
void drawTextItem(QPainter &painter, const QPointF &at, const QTextItem &item);

} // namespace SearchablePdfText

} // namespace lw
