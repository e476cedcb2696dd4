#pragma once
// PostalBarDrawer: draws the postal bar codes on a QPainter in page points, y growing downward,
// in black, saving and restoring the painter's state: POSTNET, Royal Mail 4-state (RM4SCC,
// with its check character), Canada Post 4-state, USPS Intelligent Mail and the facing
// identification mark (FIM). POSTNET and RM4SCC encode their text here; Canada Post and
// Intelligent Mail draw bars their encoders made. The drawing context forwards its postal
// routines here; nothing is owned.
//
// For POSTNET, RM4SCC, Canada Post and FIM, x is the centre line of the first bar and y the
// bottom line of the bars; for Intelligent Mail, x is one bar width left of the first bar's
// left edge and y the top line of the bars.
//
// Sizes follow the carriers' published ranges: USPS POSTNET (bar 0.015-0.025 in, tall
// 0.115-0.135 in, short 0.040-0.060 in, 20-24 bars per inch), USPS-B-3200 (full bar
// 0.125-0.165 in, tracker 0.039-0.057 in, 20-24 bars per inch), Royal Mail (bar 0.38-0.63 mm,
// tracker 1.02-1.52 mm, ascender 1.60-2.16 mm above it, 20-24 bars per inch) and the USPS FIM.

#include <QPointF>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

class QPainter;
class QPainterPath;

namespace lw {

// Facing identification marks.
enum FIMType : int { FIM_A = 0, FIM_B = 1, FIM_C = 2, FIM_D = 3 };

class PostalBarDrawer
{
public:
    PostalBarDrawer() = delete;

    // POSTNET.
    static constexpr double kPostnetLineWidth = 1.44;
    static constexpr double kPostnetPitch = 3.2727273; // 22 bars per inch
    static constexpr double kPostnetTallHeight = 9.0;
    static constexpr double kPostnetShortHeight = 3.6;

    // RM4SCC: 24 bars per inch, the densest Royal Mail allows.
    static constexpr double kRm4sccLineWidth = 1.44;
    static constexpr double kRm4sccPitch = 3.0;
    static constexpr double kRm4sccAscender = 5.33;
    static constexpr double kRm4sccTrack = 3.6;
    static constexpr double kRm4sccDescender = 5.33;
    static constexpr double kRm4sccHeight = 14.26;

    // Canada Post.
    static constexpr double kCpcLineWidth = 1.41;
    static constexpr double kCpcPitch = 2.54;
    static constexpr double kCpcAscender = 4.46;
    static constexpr double kCpcTrack = 1.7;
    static constexpr double kCpcDescender = 4.46;
    static constexpr double kCpcHeight = 10.62;

    // Intelligent Mail: the tallest full bar and tracker USPS-B-3200 allows (0.165 in and
    // 0.057 in), ascender and descender each covering the tracker and half the rest.
    static constexpr double kOneCodeBarWidth = 1.6;
    static constexpr double kOneCodePitch = 3.2; // 22.5 bars per inch
    static constexpr double kOneCodeFullHeight = 11.88;
    static constexpr double kOneCodeTracker = 4.104;
    static constexpr double kOneCodeAscender = (kOneCodeFullHeight + kOneCodeTracker) / 2;
    static constexpr double kOneCodeDescender = kOneCodeAscender;

    // FIM.
    static constexpr double kFimLineWidth = 2.25;
    static constexpr double kFimPitch = 4.5;
    static constexpr double kFimHeight = 45.0;

    // RM4SCC bar kinds and the Canada Post bar values.
    enum Rm4sccBar : int {
        Rm4sccTracker = 0,
        Rm4sccAscender = 1,
        Rm4sccDescender = 2,
        Rm4sccFull = 3
    };
    enum CpcBar : int { CpcFull = 0, CpcAscender = 1, CpcDescender = 2, CpcTracker = 3 };

    // Number of POSTNET bars drawn (5 per digit + 7, or 0 when the text has no digit).
    static int DrawBarcode(QPainter &painter, double x, double y, const QString &text);
    // Number of RM4SCC bars drawn (4 per character + 6, or 0 without a valid character).
    static int Draw_RM4SCC_Barcode(QPainter &painter, double x, double y, const QString &text);
    // Draws `count` Canada Post bar values (-1: up to the first 0 byte); the text is not used.
    // A null array draws nothing and answers 0.
    static int Draw_CPC_Barcode(QPainter &painter, double x, double y, const QString &text,
                                const std::uint8_t *bars, int count);
    // Draws the Intelligent Mail letters ("F", "A", "D", "T"; others logged and drawn full);
    // answers 65 after drawing, 0 when count is 0 or there are no letters.
    static int Draw_OneCode_Barcode(QPainter &painter, double x, double y, std::string_view letters,
                                    int count);
    // Draws the nine-position mark; answers 9 (0 for an unknown type, drawing nothing).
    static int DrawFIMBarcode(QPainter &painter, double x, double y, FIMType type);

    // Path builders of the stroked kinds (bar centre line at x, bottom line at y).
    static void addBarToPath(double x, double y, bool tall, QPainterPath &path);
    static void addBar_RM4SCC_ToPath(double x, double y, int kind, QPainterPath &path);
    // Appends the four bars of RM4SCC character `code` (0-9 digits, 10-35 letters); returns 4.
    static int addTypeCharacter_RM4SCC_ToPath(double x, double y, int code, QPainterPath &path);

    // The bar sequences the routines above draw, for callers that measure or check them.
    // POSTNET: true for a tall bar.
    static std::vector<bool> postnetBars(const QString &text);
    // RM4SCC: Rm4sccBar values, start and stop bars and check character included.
    static std::vector<int> rm4sccBars(const QString &text);
    // The positions (0-8) that carry a bar in a FIM; empty for an unknown type.
    static std::vector<int> fimPositions(FIMType type);
    // Where a page draws its FIM A: top edge, the last bar about 2 inches from the right edge.
    static QPointF fimOrigin(double pageWidth);
};

} // namespace lw
