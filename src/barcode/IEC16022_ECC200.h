#pragma once
// IEC16022_ECC200: Data Matrix ECC 200 encoder (ISO/IEC 16022) for the 24 square symbol sizes.
// It turns a byte string into data codewords (ASCII, C40, Text, X12, EDIFACT and Base 256
// encodation, chosen per byte by an encodation string or by the cost optimiser `encmake`),
// picks the smallest square symbol that holds them, adds pads and Reed-Solomon error
// correction (ReedSolomon) and places everything with the finder and clock patterns.
//
// All operations are static and keep no state, so they may run on any thread. Failures are
// logged with their text and answered as no grid / false (and the text in *error when given);
// nothing is thrown and the process never ends, also when memory runs out.
//
// Encodation strings hold one letter of `encchr` ("ACTXEB", either case) per input byte.
// Grids hold W × H bytes, 1 dark and 0 light, row by row with row 0 the bottom row.

#include <QByteArray>
#include <QString>

#include <optional>

namespace lw {

class IEC16022_ECC200
{
public:
    IEC16022_ECC200() = delete;

    // Encodation numbers, the index of their letter in encchr.
    enum Encodation : int {
        EncASCII = 0,
        EncC40 = 1,
        EncText = 2,
        EncX12 = 3,
        EncEDIFACT = 4,
        EncBase256 = 5,
        EncCount = 6,
    };
    static constexpr char encchr[] = "ACTXEB";

    // One symbol size: height and width in modules (finder patterns included), height and
    // width of one data region with its finder pattern, data codewords, data codewords per
    // interleaved block, error-correction codewords per block.
    struct SymbolSize {
        int H, W, FH, FW, bytes, datablock, rsblock;
    };
    // The 24 square sizes in ascending order, ended by a row of zeros.
    static const SymbolSize ecc200matrix[];
    // Codewords it costs to go from one encodation (row) to another (column).
    static const int switchcost[EncCount][EncCount];

    // Longest input the optimiser takes.
    static constexpr int kMaxOptimisedLength = 3116;
    // Size of the codeword buffer of one encoding (data and error correction).
    static constexpr int kCodewordBufferSize = 3000;

    // Checks the requested size ("WxH"), error-correction level ("200"…) and format before
    // encoding; may set W, H, level and the encodation string (a stamp format, "s…", builds
    // one). Empty data answers false. With W = H = 0, no size, no level and the format "Text"
    // the level becomes 200 and the answer is true.
    static bool checkParameters(int &W, int &H, const QByteArray &data, int &level,
                                QByteArray &encoding, const QString &size, const QString &ecc,
                                const QString &format, QString *error = nullptr);

    // Encodes `data` into a symbol. *W and *H (0 or no pointer: choose the smallest) and
    // *encoding (empty or no pointer: optimise) are requests; on success they receive the size
    // and encodation used, *used the data codewords the data took, *capacity the symbol's data
    // codewords, *correction its error-correction codewords and *codewords all codewords
    // (data, pads, error correction). Answers the grid, or an empty array on failure, when
    // every output is left unchanged.
    static QByteArray iec16022ecc200(int *W, int *H, QByteArray *encoding, const QByteArray &data,
                                     int *used, int *capacity, int *correction,
                                     QString *error = nullptr, QByteArray *codewords = nullptr);

    // The cheapest encodation string for `data`, *used receiving its codeword count; no string
    // for data longer than kMaxOptimisedLength. With `exact` the count may rely on the symbol
    // ending right after the data (implicit returns to ASCII, a padded last C40 triplet).
    static std::optional<QByteArray> encmake(const QByteArray &data, int *used, bool exact);

    // Encodes `data` under `encoding` into exactly `room` codewords at `t`, pads included;
    // *used receives the codewords taken before the pads. True when all input fitted. A byte
    // that its encodation cannot hold, or an unknown letter, is a hard failure: then *error
    // holds the text (it stays untouched when the data merely did not fit).
    static bool ecc200encode(unsigned char *t, int room, const QByteArray &data,
                             const QByteArray &encoding, int *used, QString *error = nullptr);

    // Appends blocks × rsblock error-correction codewords after the first `bytes` codewords of
    // `binary`, blocks interleaved ((bytes + 2) / datablock of them).
    static void ecc200(unsigned char *binary, int bytes, int datablock, int rsblock);

    // Fills the NR × NC mapping matrix (zeroed by the caller, row 0 at the top) with
    // codeword number (from 1) × 8 + bit number (7 the most significant bit); 1 marks the
    // fixed dark module of the corner pattern.
    static void ecc200placement(int *array, int NR, int NC);

private:
    static void ecc200placementbit(int *array, int NR, int NC, int r, int c, int p, int b);
    static void ecc200placementblock(int *array, int NR, int NC, int r, int c, int p);
    static void ecc200placementcornerA(int *array, int NR, int NC, int p);
    static void ecc200placementcornerB(int *array, int NR, int NC, int p);
    static void ecc200placementcornerC(int *array, int NR, int NC, int p);
    static void ecc200placementcornerD(int *array, int NR, int NC, int p);
};

} // namespace lw
