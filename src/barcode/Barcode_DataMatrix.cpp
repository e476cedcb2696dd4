#include "Barcode_DataMatrix.h"

#include "IEC16022_ECC200.h"

#include <vector>

namespace lw {

namespace {

constexpr int kMaxWeight = 3117;

// One encodation letter per byte for a fixed mode; empty for the automatic mode.
QByteArray encodationFor(int mode, qsizetype length)
{
    if (mode < 0 || mode >= IEC16022_ECC200::EncCount) {
        return {};
    }
    return QByteArray(length, IEC16022_ECC200::encchr[mode]);
}

} // namespace

Barcode_DataMatrix::Barcode_DataMatrix(BarcodeOwner *owner) : Barcode_Matrix(owner, 0, true)
{
    finishConstruction(QByteArrayLiteral("DataMatrix"));
}

bool Barcode_DataMatrix::validStringForData(const QByteArray &text) const
{
    if (text.isEmpty()) {
        return true;
    }
    int weight = 0;
    for (const char c : text) {
        weight += (c >= '0' && c <= '9') ? 1 : 2;
        if (weight >= kMaxWeight) {
            return false;
        }
    }
    // The weight is only a first cut (bytes of 128 or more take two codewords, other
    // encodations differ): check by encoding into the largest symbol, so that an accepted text
    // always draws.
    QByteArray encoding = encodationFor(m_mode, text.size());
    if (encoding.isEmpty()) {
        int count = 0;
        const std::optional<QByteArray> chosen = IEC16022_ECC200::encmake(text, &count, false);
        if (!chosen) {
            return false;
        }
        encoding = *chosen;
    }
    const IEC16022_ECC200::SymbolSize *largest = IEC16022_ECC200::ecc200matrix;
    while (largest[1].W) {
        ++largest;
    }
    std::vector<unsigned char> codewords(
        static_cast<std::size_t>(IEC16022_ECC200::kCodewordBufferSize));
    QString error;
    return IEC16022_ECC200::ecc200encode(codewords.data(), largest->bytes, text, encoding, nullptr,
                                         &error);
}

void Barcode_DataMatrix::setMode(int mode)
{
    if (mode >= 0 && mode <= kAutomaticMode) {
        Barcode_Matrix::setMode(mode);
    }
}

void Barcode_DataMatrix::updateGrid() const
{
    setNeedsUpdate(false); // reading the data below must not start another update
    const QByteArray text = data();
    if (dataIsReadyForDisplay(text) && !(text == m_gridData && m_mode == m_gridMode)) {
        QByteArray encoding = encodationFor(m_mode, text.size());
        int W = 0;
        int H = 0;
        int level = 0;
        if (IEC16022_ECC200::checkParameters(W, H, text, level, encoding, QString(), QString(),
                                             QStringLiteral("Text"))) {
            m_grid =
                IEC16022_ECC200::iec16022ecc200(&W, &H, &encoding, text, nullptr, nullptr, nullptr);
            if (m_grid.isEmpty()) {
                W = H = 0;
            }
            m_columns = unsigned(W);
            m_rows = unsigned(H);
            m_gridData = text;
            m_gridMode = m_mode;
        }
    }
    setNeedsUpdate(true); // so that the base update that follows runs
}

} // namespace lw
