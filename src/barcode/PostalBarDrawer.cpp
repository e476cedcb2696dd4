#include "PostalBarDrawer.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace lw {

namespace {

// Five bars per digit, the first bar the value's bit 16; a set bit is a tall bar.
constexpr std::array<int, 10> kPostnetPatterns = {24, 3, 5, 6, 9, 10, 12, 17, 18, 20};

// Bits 8 (first position) to 0 of each FIM.
constexpr std::array<int, 4> kFimPatterns = {403, 365, 427, 471};

constexpr int kRm4sccCharacters = 36;

// RM4SCC_charMap: four bars per character in one byte, bits 7-6 the first bar. Character k
// has its ascenders at the pair S[k div 6] of bar positions and its descenders at S[k mod 6].
const std::array<std::uint8_t, kRm4sccCharacters> &rm4sccCharMap()
{
    static const std::array<std::uint8_t, kRm4sccCharacters> map = [] {
        constexpr int pairs[6][2] = {{3, 4}, {2, 4}, {2, 3}, {1, 4}, {1, 3}, {1, 2}};
        std::array<std::uint8_t, kRm4sccCharacters> m{};
        for (int k = 0; k < kRm4sccCharacters; ++k) {
            int byte = 0;
            for (int position = 1; position <= 4; ++position) {
                const int *up = pairs[k / 6];
                const int *down = pairs[k % 6];
                const bool ascender = up[0] == position || up[1] == position;
                const bool descender = down[0] == position || down[1] == position;
                const int kind = (ascender ? 1 : 0) | (descender ? 2 : 0);
                byte = (byte << 2) | kind;
            }
            m[std::size_t(k)] = std::uint8_t(byte);
        }
        return m;
    }();
    return map;
}

// Row and column numbers of a character, kept modulo 6.
int rm4sccRow(int k)
{
    return (k / 6 + 1) % 6;
}

int rm4sccColumn(int k)
{
    return (k % 6 + 1) % 6;
}

int rm4sccIndex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'Z') {
        return 10 + (u - u'A');
    }
    if (u >= u'a' && u <= u'z') {
        return 10 + (u - u'a');
    }
    return -1;
}

void strokeBlack(QPainter &painter, const QPainterPath &path, double width)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.strokePath(path, QPen(QColor(Qt::black), width, Qt::SolidLine, Qt::FlatCap));
    painter.restore();
}

void addSegment(QPainterPath &path, double x, double bottom, double top)
{
    path.moveTo(x, bottom);
    path.lineTo(x, top);
}

} // namespace

std::vector<bool> PostalBarDrawer::postnetBars(const QString &text)
{
    std::vector<bool> bars;
    int sum = 0;
    auto addDigit = [&bars](int digit) {
        const int pattern = kPostnetPatterns[std::size_t(digit)];
        for (int bit = 4; bit >= 0; --bit) {
            bars.push_back(((pattern >> bit) & 1) != 0);
        }
    };
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            continue;
        }
        if (bars.empty()) {
            bars.push_back(true); // frame bar
        }
        const int digit = c.unicode() - u'0';
        addDigit(digit);
        sum += digit;
    }
    if (!bars.empty()) {
        addDigit((10 - sum % 10) % 10);
        bars.push_back(true);
    }
    return bars;
}

std::vector<int> PostalBarDrawer::rm4sccBars(const QString &text)
{
    std::vector<int> bars;
    int rowSum = 0;
    int columnSum = 0;
    auto addCharacter = [&bars](int k) {
        const int byte = rm4sccCharMap()[std::size_t(k)];
        for (int shift = 6; shift >= 0; shift -= 2) {
            bars.push_back((byte >> shift) & 3);
        }
    };
    for (QChar c : text) {
        const int k = rm4sccIndex(c);
        if (k < 0) {
            continue;
        }
        if (bars.empty()) {
            bars.push_back(Rm4sccAscender); // start bar
        }
        addCharacter(k);
        rowSum += rm4sccRow(k);
        columnSum += rm4sccColumn(k);
    }
    if (!bars.empty()) {
        addCharacter(6 * ((rowSum + 5) % 6) + (columnSum + 5) % 6);
        bars.push_back(Rm4sccFull); // stop bar
    }
    return bars;
}

std::vector<int> PostalBarDrawer::fimPositions(FIMType type)
{
    std::vector<int> positions;
    if (type < FIM_A || type > FIM_D) {
        return positions;
    }
    const int pattern = kFimPatterns[std::size_t(type)];
    for (int i = 0; i < 9; ++i) {
        if (pattern & (1 << (8 - i))) {
            positions.push_back(i);
        }
    }
    return positions;
}

QPointF PostalBarDrawer::fimOrigin(double pageWidth)
{
    return QPointF(std::max(0.0, pageWidth - 144.0 - 9 * kFimPitch), kFimHeight);
}

void PostalBarDrawer::addBarToPath(double x, double y, bool tall, QPainterPath &path)
{
    addSegment(path, x, y, y - (tall ? kPostnetTallHeight : kPostnetShortHeight));
}

void PostalBarDrawer::addBar_RM4SCC_ToPath(double x, double y, int kind, QPainterPath &path)
{
    const double trackBottom = y - kRm4sccDescender;
    const double trackTop = trackBottom - kRm4sccTrack;
    switch (kind) {
    case Rm4sccTracker:
        addSegment(path, x, trackBottom, trackTop);
        break;
    case Rm4sccAscender:
        addSegment(path, x, trackBottom, y - kRm4sccHeight);
        break;
    case Rm4sccDescender:
        addSegment(path, x, y, trackTop);
        break;
    default:
        addSegment(path, x, y, y - kRm4sccHeight);
        break;
    }
}

int PostalBarDrawer::addTypeCharacter_RM4SCC_ToPath(double x, double y, int code,
                                                    QPainterPath &path)
{
    if (code < 0 || code >= kRm4sccCharacters) {
        return 0;
    }
    const int byte = rm4sccCharMap()[std::size_t(code)];
    for (int i = 0; i < 4; ++i) {
        addBar_RM4SCC_ToPath(x + i * kRm4sccPitch, y, (byte >> (6 - 2 * i)) & 3, path);
    }
    return 4;
}

int PostalBarDrawer::DrawBarcode(QPainter &painter, double x, double y, const QString &text)
{
    const std::vector<bool> bars = postnetBars(text);
    if (bars.empty()) {
        return 0;
    }
    QPainterPath path;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        addBarToPath(x + double(i) * kPostnetPitch, y, bars[i], path);
    }
    strokeBlack(painter, path, kPostnetLineWidth);
    return int(bars.size());
}

int PostalBarDrawer::Draw_RM4SCC_Barcode(QPainter &painter, double x, double y, const QString &text)
{
    const std::vector<int> bars = rm4sccBars(text);
    if (bars.empty()) {
        return 0;
    }
    QPainterPath path;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        addBar_RM4SCC_ToPath(x + double(i) * kRm4sccPitch, y, bars[i], path);
    }
    strokeBlack(painter, path, kRm4sccLineWidth);
    return int(bars.size());
}

int PostalBarDrawer::Draw_CPC_Barcode(QPainter &painter, double x, double y, const QString &text,
                                      const std::uint8_t *bars, int count)
{
    Q_UNUSED(text);
    if (!bars) {
        return 0;
    }
    if (count < 0) {
        count = 0;
        while (bars[count] != 0) {
            ++count;
        }
    }
    const double trackBottom = y - kCpcDescender;
    const double trackTop = trackBottom - kCpcTrack;
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        const double bx = x + i * kCpcPitch;
        switch (bars[i]) {
        case CpcFull:
            addSegment(path, bx, y, y - kCpcHeight);
            break;
        case CpcAscender:
            addSegment(path, bx, trackBottom, y - kCpcHeight);
            break;
        case CpcDescender:
            addSegment(path, bx, y, trackTop);
            break;
        case CpcTracker:
            addSegment(path, bx, trackBottom, trackTop);
            break;
        default:
            addSegment(path, bx, y, y);
            break;
        }
    }
    strokeBlack(painter, path, kCpcLineWidth);
    return count;
}

int PostalBarDrawer::Draw_OneCode_Barcode(QPainter &painter, double x, double y,
                                          std::string_view letters, int count)
{
    if (count == 0 || letters.empty()) {
        return 0;
    }
    // Drawn in units of a bar's width across and of a 55th of the full height down, in which
    // every edge is a whole number: a PDF then gets one run of short rectangles and one fill
    // instead of long decimals.
    constexpr double kUnitX = kOneCodeBarWidth;
    constexpr double kUnitY = kOneCodeFullHeight / 55.0;
    const auto units = [](double length, double unit) {
        const double n = length / unit;
        const double whole = std::round(n);
        return std::abs(n - whole) < 1e-9 ? whole : n;
    };
    const double full = units(kOneCodeFullHeight, kUnitY);
    const double ascender = units(kOneCodeAscender, kUnitY);
    const double descender = units(kOneCodeDescender, kUnitY);
    const double tracker = units(kOneCodeTracker, kUnitY);
    const double trackerTop = units(kOneCodeFullHeight - kOneCodeDescender, kUnitY);
    const double pitch = units(kOneCodePitch, kUnitX);
    std::vector<QRectF> bars;
    bars.reserve(letters.size());
    double left = 1.0; // the first bar stands one bar width in
    for (char letter : letters) {
        if (letter == '\0') {
            break;
        }
        double top = 0;
        double height = full;
        switch (letter) {
        case 'F':
            break;
        case 'A':
            height = ascender;
            break;
        case 'D':
            top = trackerTop;
            height = descender;
            break;
        case 'T':
            top = trackerTop;
            height = tracker;
            break;
        default:
            qWarning("other char %c %i", letter, int(letter));
            break;
        }
        bars.emplace_back(left, top, 1.0, height);
        left += pitch;
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::black));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.translate(x, y);
    painter.scale(kUnitX, kUnitY);
    painter.drawRects(bars.data(), int(bars.size()));
    painter.restore();
    return 65;
}

int PostalBarDrawer::DrawFIMBarcode(QPainter &painter, double x, double y, FIMType type)
{
    const std::vector<int> positions = fimPositions(type);
    if (positions.empty()) {
        return 0;
    }
    QPainterPath path;
    for (int i : positions) {
        addSegment(path, x + i * kFimPitch, y, y - kFimHeight);
    }
    strokeBlack(painter, path, kFimLineWidth);
    return 9;
}

} // namespace lw
