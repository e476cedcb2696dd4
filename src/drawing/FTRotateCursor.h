#pragma once
// The rotation cursor for a direction: the eight cursor kinds 257 to 264 ("RotateN" … "RotateNW"
// among the cursor images) each serve a 45-degree sector of directions.

namespace lw {

// The rotation `cursorType` for a direction (radians, any turn; in the model's y-down page
// coordinates 0 points right and pi/2 down): 259 for the sector around 0, then 260, 261, 262,
// 263, 264, 257 and 258 for the sectors around 45, 90, … 315 degrees. A direction exactly on
// the border of two sectors (22.5 degrees plus a multiple of 45) belongs to the sector of the
// larger angle, the one that begins there. 259 when no sector takes it (a NaN or infinite
// angle).
int lookRotateCursorByAngle(double angle);

} // namespace lw
