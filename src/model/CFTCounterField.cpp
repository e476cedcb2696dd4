#include "CFTCounterField.h"

#include "CDDArchive.h"
#include "FTModelHelpers.h"
#include "Strings.h"

#include <algorithm>

namespace lw {

namespace {

constexpr textCategory kCounterCategory = 25;
// Sign and nineteen digits of the widest 64-bit number.
constexpr int kMaxDigits = 20;

} // namespace

CFTCounterField::CFTCounterField(const CFTComponent *style) : CFTIteratedText(style) {}

void CFTCounterField::setCounterStart(qint64 start)
{
    m_start = start;
    invalidateLabel();
}

void CFTCounterField::setCounterIncrement(qint64 increment)
{
    m_increment = increment;
    invalidateLabel();
}

void CFTCounterField::setCounterQtyDigits(int digits)
{
    m_digitCount = digits;
}

std::optional<qint64> CFTCounterField::counterValue(qint64 start, qint64 increment, int labelIndex)
{
    qint64 step = 0;
    qint64 value = 0;
    if (__builtin_mul_overflow(qint64(labelIndex) - 1, increment, &step) ||
        __builtin_add_overflow(start, step, &value)) {
        return std::nullopt;
    }
    return value;
}

QString CFTCounterField::formatCounter(qint64 value, int digits)
{
    const int width = std::clamp(digits, 0, kMaxDigits);
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the lowest 64-bit value has one too.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString text = QString::number(magnitude);
    const qsizetype pad = width - text.size() - (negative ? 1 : 0);
    if (pad > 0) {
        text.prepend(QString(pad, QLatin1Char('0')));
    }
    if (negative) {
        text.prepend(QLatin1Char('-'));
    }
    return text;
}

int CFTCounterField::getClassID() const
{
    return kClassIDCounterField;
}

textCategory CFTCounterField::GetTextCategory() const
{
    return kCounterCategory;
}

void CFTCounterField::SetValue(int labelIndex)
{
    CFTIteratedText::SetValue(labelIndex);
    const std::optional<qint64> value = counterValue(m_start, m_increment, labelIndex);
    if (!value) {
        qWarning("Counter value of label %d does not fit in 64 bits", labelIndex);
    }
    showValue(value ? formatCounter(*value, m_digitCount) : QString());
}

CDDString CFTCounterField::makeLabel() const
{
    QString label = Strings::cc(QStringLiteral("Counter %1$lld by %2$lld"));
    // Filled by hand rather than by printf: the format comes from a translation table.
    label.replace(QStringLiteral("%1$lld"), QString::number(m_start));
    label.replace(QStringLiteral("%2$lld"), QString::number(m_increment));
    return CDDString(label);
}

bool CFTCounterField::Serialize(const CDDArchive &archive, ComponentList *list)
{
    CFTIteratedText::Serialize(archive, list);
    if (archive.isStoring()) {
        archive.SetData(key_StartNumber, static_cast<long long>(m_start));
        archive.SetData(key_Increment, static_cast<long long>(m_increment));
        archive.SetData(key_DigitsCount, m_digitCount);
        return true;
    }
    long long number = m_start;
    if (archive.GetData(key_StartNumber, &number)) {
        m_start = number;
    }
    number = m_increment;
    if (archive.GetData(key_Increment, &number)) {
        m_increment = number;
    }
    archive.GetData(key_DigitsCount, &m_digitCount);
    if (oldVersionCounterFileFilde(archive.version())) {
        bool leadingZeros = false;
        if (!archive.GetData(key_LeadingZeros, &leadingZeros) || !leadingZeros) {
            m_digitCount = 1;
        }
    }
    invalidateLabel();
    Reset();
    Clear();
    return true;
}

} // namespace lw
