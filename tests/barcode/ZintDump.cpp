#include "ZintDump.h"

#include "TestSupport.h"

#include <QStringList>

namespace postaltest {

std::vector<std::vector<bool>> zintRows(int symbology, const QString &data)
{
    const lwtest::ProcessResult result =
        lwtest::run(QStringLiteral("zint"), {QStringLiteral("-b"), QString::number(symbology),
                                             QStringLiteral("-d"), data, QStringLiteral("--dump")});
    std::vector<std::vector<bool>> rows;
    if (result.exitCode != 0) {
        return rows;
    }
    for (const QString &line : QString::fromLatin1(result.out).split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        std::vector<bool> bits;
        for (QChar c : line) {
            bool ok = false;
            const int nibble = QString(c).toInt(&ok, 16);
            if (!ok) {
                continue; // group separators
            }
            for (int bit = 3; bit >= 0; --bit) {
                bits.push_back((nibble >> bit) & 1);
            }
        }
        rows.push_back(bits);
    }
    return rows;
}

std::string zintFourState(int symbology, const QString &data)
{
    const std::vector<std::vector<bool>> rows = zintRows(symbology, data);
    std::string bars;
    if (rows.size() != 3) {
        return bars;
    }
    for (std::size_t column = 0; column < rows[1].size() && rows[1][column]; column += 2) {
        const bool ascender = rows[0][column];
        const bool descender = rows[2][column];
        bars.push_back(ascender ? (descender ? 'F' : 'A') : (descender ? 'D' : 'T'));
    }
    return bars;
}

std::vector<bool> zintPostnet(const QString &data)
{
    const std::vector<std::vector<bool>> rows = zintRows(40, data);
    std::vector<bool> bars;
    if (rows.size() != 2) {
        return bars;
    }
    for (std::size_t column = 0; column < rows[1].size() && rows[1][column]; column += 2) {
        bars.push_back(rows[0][column]);
    }
    return bars;
}

std::vector<int> zintFimPositions(const QString &kind)
{
    const std::vector<std::vector<bool>> rows = zintRows(49, kind);
    std::vector<int> positions;
    if (rows.size() != 1) {
        return positions;
    }
    for (std::size_t column = 0; column < rows[0].size(); ++column) {
        if (rows[0][column]) {
            positions.push_back(int(column / 2));
        }
    }
    return positions;
}

} // namespace postaltest
