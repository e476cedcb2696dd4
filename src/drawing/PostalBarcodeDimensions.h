#pragma once
// Bar dimensions of the postal barcodes drawn under addresses, in points: USPS Intelligent Mail
// ("ONECODE"), Royal Mail 4-state (RM4SCC), Canada Post 4-state (CPC) and the facing
// identification mark (FIM). A space equals its bar width. For Royal Mail and Canada Post the
// full height is ascender + track + descender; the Intelligent Mail ascender and descender
// already include its track, so its full height is 15.

namespace lw {

inline constexpr double BARCODE_ONECODE_WIDTH = 1.6;
inline constexpr double BARCODE_ONECODE_SPACE = 1.6;
inline constexpr double BARCODE_ONECODE_TRACK = 5.0;
inline constexpr double BARCODE_ONECODE_ASCENDER = 10.0;
inline constexpr double BARCODE_ONECODE_DESCENDER = 10.0;
inline constexpr double BARCODE_ONECODE_HEIGHT = 15.0;

inline constexpr double BARCODE_RM4SCC_WIDTH = 1.41;
inline constexpr double BARCODE_RM4SCC_SPACE = 1.41;
inline constexpr double BARCODE_RM4SCC_TRACK = 3.6;
inline constexpr double BARCODE_RM4SCC_ASCENDER = 5.33;
inline constexpr double BARCODE_RM4SCC_DESCENDER = 5.33;
inline constexpr double BARCODE_RM4SCC_HEIGHT = 14.26;

inline constexpr double BARCODE_CPC_TRACK = 1.7;
inline constexpr double BARCODE_CPC_ASCENDER = 4.46;
inline constexpr double BARCODE_CPC_DESCENDER = 4.46;
inline constexpr double BARCODE_CPC_HEIGHT = 10.62;

inline constexpr double FIM_BARCODE_WIDTH = 2.25;
inline constexpr double FIM_BARCODE_SPACE = 2.25;
inline constexpr double FIM_BARCODE_HEIGHT = 45.0;

} // namespace lw
