#pragma once
// One symbol per general barcode type with a value of its own, and what the outside decoders
// (zbarimg, dmtxread) read back; shared by the object tests and the export scan tests.

#include "Barcode.h"
#include "CFTBarCode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

namespace lwtest {

// One symbol per barcode type with a value of its own, and what the outside decoder reads.
struct SymbolCase {
    const char *name;
    lw::barcodeTypes type;
    QString text;
    QStringList zbarArgs;
    QByteArray decoded;
    bool dataMatrix = false;
};

inline void PrintTo(const SymbolCase &c, std::ostream *os)
{
    *os << c.name;
}

inline const SymbolCase kSymbols[] = {
    {"Code128", lw::CFTBarCode::kCode128, QStringLiteral("Label 42"), {}, "Label 42"},
    {"Code39", lw::CFTBarCode::kCode39, QStringLiteral("ABC-42"), {}, "ABC-42"},
    // zbarimg reports Full ASCII symbols as their plain Code 39 shift pairs.
    {"Code39Extended", lw::CFTBarCode::kCode39Extended, QStringLiteral("Ab1"), {}, "A+B1"},
    {"Interleaved2of5",
     lw::CFTBarCode::kInterleaved2of5,
     QStringLiteral("12345678"),
     {QStringLiteral("-Si25.enable"), QStringLiteral("-Si25.min-length=4")},
     "12345678"},
    {"EAN13", lw::CFTBarCode::kEAN13, QStringLiteral("400638133393"), {}, "4006381333931"},
    {"EAN8", lw::CFTBarCode::kEAN8, QStringLiteral("9638507"), {}, "96385074"},
    {"UPCA",
     lw::CFTBarCode::kUPCA,
     QStringLiteral("03600029145"),
     {QStringLiteral("-Supca.enable")},
     "036000291452"},
    {"UPCE",
     lw::CFTBarCode::kUPCE,
     QStringLiteral("123456"),
     {QStringLiteral("-Supce.enable")},
     "01234565"},
    {"ISBN13",
     lw::CFTBarCode::kISBN13,
     QStringLiteral("978316148410"),
     {QStringLiteral("-Sisbn13.enable")},
     "9783161484100"},
    {"DataMatrix",
     lw::CFTBarCode::kDataMatrix,
     QStringLiteral("DataMatrix 42"),
     {},
     "DataMatrix 42",
     true},
    {"QRCodeKanji",
     lw::CFTBarCode::kQRCodeKanji,
     QStringLiteral("漢字テスト"),
     {},
     QStringLiteral("漢字テスト").toUtf8()},
    {"QRCodeEightBit",
     lw::CFTBarCode::kQRCodeEightBit,
     QStringLiteral("Grüße ☃"),
     {},
     QStringLiteral("Grüße ☃").toUtf8()},
};

} // namespace lwtest
