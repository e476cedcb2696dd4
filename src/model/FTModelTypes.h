#pragma once
// The small integer kinds shared by the design objects, the core document and the core view.
// Documents and settings store them as plain integers, so they stay ints (an object may answer
// any value); the named constants are the values the model itself gives them meaning.

#include "FTTextAlignment.h"
#include "FTTextWrap.h" // textWrap and its kinds

namespace lw {

// Kind of fill.
using fillType = int;
inline constexpr fillType fillTypeColor = 0;
inline constexpr fillType fillTypeImage = 1;
inline constexpr fillType fillTypeLinearGradient = 2;
inline constexpr fillType fillTypeRadialGradient = 3;

// How a fill picture is fitted: 0 stretch, 1 cover keeping proportions, 2 fit inside.
using fillingMode = int;
// How a picture is placed: 1 tiled, any other value once.
using placingMode = int;
// Dash style of a pen: 0 solid, 1 to 23 dash patterns.
using lineStyle = int;
// Shape type of a design object (0 for the base; a box field's shape type; 3 address block, …).
using compType = int;
// Kind of list: 0 none, 1 numbered, 2 lettered, 3 bullet, 4 dash.
using listType = int;
// Merge-field kind; -1 none, 128 plain text.
using textCategory = int;
inline constexpr textCategory textCategoryNone = -1;
inline constexpr textCategory textCategoryPlainText = 128;
// Labelled value of a contact: -1 none, 0 primary, 1 work, 2 home, 3 other.
using addressType = int;
// Tag of a merge-field run; 0 means no field.
using textTagAttribute = int;
// 0 unchanged, 1 capitals, 2 small letters, 4 capitalised.
using enTextCapitalization = int;
// What a hit means for the mouse operation (3 a hit on the frame, 6 on the body, …).
using actionType = int;
// Kind of cursor rectangle: 0 horizontal, 1 vertical, 2 and 3 the diagonals; 257 to 264 rotation.
using cursorType = int;
// Which corners give rotation cursors: 0 all four, 1 the first and third, 2 the second and fourth.
using pointsOfRectForCursorRects = int;
// Mouse operation of the core view (2, 3, 5 and 8 move or resize an object).
using operModeType = int;
// Which objects answer for an object: 0 geometry and selection, 1 content.
using ft_situation = int;
inline constexpr ft_situation ftSituationGeometry = 0;
inline constexpr ft_situation ftSituationContent = 1;
// Kind of document; see FTDocumentTypes.h.
using documentType = int;

} // namespace lw
