#include "Barcode_QRCode.h"

#include "TextEncoding.h"

#include <qrencode.h>

namespace lw {

namespace {

constexpr qsizetype kMaxKanjiBytes = 1818;
constexpr qsizetype kMaxBytes = 2954;

// libqrencode's answer for one text, or none. The text must hold no NUL byte.
QRcode *encodeText(const QByteArray &text, int mode)
{
    return QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QRencodeMode(mode), 1);
}

} // namespace

Barcode_QRCode::Barcode_QRCode(BarcodeOwner *owner) : Barcode_Matrix(owner, kModeKanji, false)
{
    finishConstruction(QByteArrayLiteral("QR Code"));
}

bool Barcode_QRCode::validStringForData(const QByteArray &text) const
{
    if (text.isEmpty()) {
        return true;
    }
    if (text.size() >= (m_mode == kModeKanji ? kMaxKanjiBytes : kMaxBytes)) {
        return false;
    }
    // The string interface stops at a NUL byte, which would silently shorten the data.
    if (text.contains('\0')) {
        return false;
    }
    // Level M holds less than the byte limits: check by encoding, so that an accepted text
    // always draws. The answer for the last text is kept, as typing checks every keystroke.
    if (text == m_checkedText && m_mode == m_checkedMode) {
        return m_checkedAnswer;
    }
    QRcode *code = encodeText(text, m_mode);
    const bool ok = code != nullptr;
    QRcode_free(code);
    m_checkedText = text;
    m_checkedMode = m_mode;
    m_checkedAnswer = ok;
    return ok;
}

void Barcode_QRCode::setMode(int mode)
{
    if (mode == kModeEightBit || mode == kModeKanji) {
        Barcode_Matrix::setMode(mode);
    }
}

quint32 Barcode_QRCode::dataTextEncoding() const
{
    return m_mode == kModeKanji ? TextEncoding::ShiftJIS : TextEncoding::UTF8;
}

void Barcode_QRCode::updateGrid() const
{
    setNeedsUpdate(false); // reading the data below must not start another update
    const QByteArray text = data();
    if (dataIsReadyForDisplay(text) && (text != m_gridData || m_mode != m_gridMode)) {
        m_grid.clear();
        // A NUL byte would cut the text short: such data gets no grid.
        QRcode *code = text.contains('\0') ? nullptr : encodeText(text, m_mode);
        if (code) {
            const unsigned int width = unsigned(code->width);
            m_columns = width;
            m_rows = width;
            m_grid.resize(qsizetype(width) * width);
            char *g = m_grid.data();
            for (qsizetype i = 0; i < m_grid.size(); ++i) {
                g[i] = char(code->data[i] & 1);
            }
            m_gridData = text;
            m_gridMode = m_mode;
            QRcode_free(code);
        }
    }
    setNeedsUpdate(true); // so that the base update that follows runs
}

} // namespace lw
