#include "Barcode_Code39_Ext.h"

#include <array>

namespace lw {

namespace {

// ASCII_TO_ASCIICODE39: the Full ASCII table.
constexpr std::array<const char *, 128> kFullAscii = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T"};

} // namespace

Barcode_Code39_Ext::Barcode_Code39_Ext(BarcodeOwner *owner) : Barcode_Code39(owner)
{
    // Offered again now that the extended character set answers the validation.
    applyInitialText(QByteArrayLiteral("Code39 Extended"));
}

QByteArray Barcode_Code39_Ext::fullAsciiText(int character)
{
    if (character < 0 || character >= 128) {
        return {};
    }
    return QByteArray(kFullAscii[std::size_t(character)]);
}

QByteArray Barcode_Code39_Ext::ascii2code(const QByteArray &text) const
{
    QByteArray code;
    code.reserve(text.size() * 2);
    for (char byte : text) {
        if (uchar(byte) >= 128) {
            return {};
        }
        code.append(Barcode_Code39::ascii2code(fullAsciiText(uchar(byte))));
    }
    return code;
}

QByteArray Barcode_Code39_Ext::code2ascii(const QByteArray &) const
{
    return data();
}

} // namespace lw
