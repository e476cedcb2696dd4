#include "PostalBarcodeData.h"

#include "Barcode_OneCode.h"
#include "CEncodeBars.h"
#include "CanadaPostAddressInfo.h"
#include "PostalBarDrawer.h"
#include "Strings.h"

#include <QPainter>

namespace lw {

namespace {

const QString &keyPostalBarcode()
{
    static const QString key = QStringLiteral("Postal Barcode");
    return key;
}

const QString &keyInvalidData()
{
    static const QString key = QStringLiteral("Invalid barcode data");
    return key;
}

const QString &keyEnterZip()
{
    static const QString key = QStringLiteral("Enter ZIP to display barcode");
    return key;
}

int countOf(const CDDString &text, bool lettersToo)
{
    int n = 0;
    for (QChar c : text.getData()) {
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (digit || (lettersToo && letter)) {
            ++n;
        }
    }
    return n;
}

// Where the bars stand inside the member's box.
constexpr double kPostnetOffsetY = 11;
constexpr double kRm4sccOffsetX = 3.41;
constexpr double kRm4sccOffsetY = 16.26;
constexpr double kCpcOffsetX = 3.13;
constexpr double kCpcOffsetY = 12.62;
constexpr double kOneCodeOffsetX = 1.6;
constexpr double kOneCodeOffsetY = 2;

} // namespace

int calcBarcodeWidth(const CDDString &text)
{
    const int n = countOf(text, false);
    return n == 0 ? 0 : 5 * n + 7;
}

int calc_RM4SCC_BarcodeWidth(const CDDString &text)
{
    const int n = countOf(text, true);
    return n == 0 ? 0 : 4 * n + 6;
}

PostalBarcodeData::PostalBarcodeData() : m_labelKey(keyEnterZip()) {}

void PostalBarcodeData::setSettingsSource(SettingsSource source)
{
    m_settingsSource = std::move(source);
}

OneCodeSettings PostalBarcodeData::settings() const
{
    return m_settingsSource ? m_settingsSource() : OneCodeSettings{};
}

void PostalBarcodeData::setMergedValue(int category, const QString &value)
{
    switch (category) {
    case kCategoryZip:
        m_zipText = CDDString(value);
        InvalidateCodeBars();
        break;
    case kCategoryCountry:
        m_countryText = CDDString(value);
        setBarcodeType(barcodeTypeForCountryCode(getCountryCode().getData()));
        break;
    case kCategoryStreet:
        if (m_streetText.getData() != value) {
            m_streetText = CDDString(value);
            InvalidateCodeBars();
        }
        break;
    default:
        break;
    }
    if (m_isIntelligentMail) {
        Update_OneCode_Data();
    }
}

void PostalBarcodeData::setBarcodeType(int type)
{
    if (type != m_type) {
        InvalidateCodeBars();
    }
    m_type = type;
    if (type == BarcodeTypeNone) {
        setLabelKey(keyPostalBarcode());
    } else if (m_isIntelligentMail || type == BarcodeTypeCPC) {
        setLabelKey(keyInvalidData());
    } else {
        setLabelKey(keyEnterZip());
    }
}

CDDString PostalBarcodeData::getCountryCode() const
{
    const CDDString code = CDDString::getCountryCodeFromString(m_countryText);
    return code.isEmpty() ? CDDString(m_defaultCountry) : code;
}

int PostalBarcodeData::barcodeTypeForCountryCode(const QString &code)
{
    if (code == QLatin1String("us")) {
        return BarcodeTypeUSA;
    }
    if (code == QLatin1String("uk")) {
        return BarcodeTypeRM4SCC;
    }
    if (code == QLatin1String("ca")) {
        return BarcodeTypeCPC;
    }
    return BarcodeTypeNone;
}

int PostalBarcodeData::barcodeTypeForFormat(bool hasCountryPart, bool isCustomFormat,
                                            const QString &countryPartName)
{
    if (!hasCountryPart) {
        return BarcodeTypeNone;
    }
    if (isCustomFormat) {
        return BarcodeTypeUSA;
    }
    return barcodeTypeForCountryCode(countryPartName);
}

bool PostalBarcodeData::IsAddressPanelMember() const
{
    return m_location == BarcodeLocationAbove || m_location == BarcodeLocationBelow;
}

double PostalBarcodeData::GetPaddedTopSizeY() const
{
    return (m_location == BarcodeLocationBelow && m_type != BarcodeTypeNone) ? 10 : 0;
}

double PostalBarcodeData::GetPaddedBottomSizeY() const
{
    return (m_location == BarcodeLocationAbove && m_type != BarcodeTypeNone) ? 10 : 0;
}

bool PostalBarcodeData::isEnabled(int fieldMode, bool isRecipient) const
{
    return fieldMode != 0 && isRecipient && m_type != BarcodeTypeNone;
}

QString PostalBarcodeData::labelText() const
{
    return Strings::lookup(QStringLiteral("vm"), m_labelKey, QString());
}

void PostalBarcodeData::Reset()
{
    m_tracking.reset();
    InvalidateCodeBars();
    Update_OneCode_Data();
}

void PostalBarcodeData::SetValue(int n)
{
    m_tracking.advance(n);
    InvalidateCodeBars();
    Update_OneCode_Data();
}

void PostalBarcodeData::Update_OneCode_Data()
{
    m_tracking.update(settings());
}

void PostalBarcodeData::UpdateSerialNumber()
{
    m_tracking.updateSerialNumber();
}

bool PostalBarcodeData::Check_OneCode_Data() const
{
    return m_tracking.check(m_zipText.getData());
}

void PostalBarcodeData::InvalidateCodeBars()
{
    m_codeBars.clear();
}

void PostalBarcodeData::CacheCodeBars()
{
    if (m_type == BarcodeTypeCPC) {
        if (m_codeBars.isEmpty()) {
            Cache_CPC_CodeBars();
        }
    } else if (m_type == BarcodeTypeUSA && m_isIntelligentMail) {
        Cache_OneCode_CodeBars();
    }
}

void PostalBarcodeData::Cache_OneCode_CodeBars()
{
    if (!m_isIntelligentMail) {
        return;
    }
    if (!m_codeBars.isEmpty()) {
        if (Check_OneCode_Data()) {
            return;
        }
        InvalidateCodeBars();
    }
    Update_OneCode_Data();
    if (!Check_OneCode_Data()) {
        return;
    }
    const std::string bars =
        Barcode_OneCode::OneCodeBars(m_tracking.encoderInput(m_zipText.getData()));
    if (bars.size() == std::size_t(Barcode_OneCode::barCount)) {
        m_codeBars = QByteArray(bars.data(), qsizetype(bars.size()));
    }
}

void PostalBarcodeData::Cache_CPC_CodeBars()
{
    InvalidateCodeBars();
    CEncodeBars encoder;
    if (encoder.InitEncoder(16, 12, 6) != 1) {
        return;
    }
    const std::string data = recognizeAddressInfo(1, m_zipText.UTF8String().toStdString(),
                                                  m_streetText.UTF8String().toStdString());
    if (encoder.Encode4State(data) != 1) {
        return;
    }
    const std::vector<std::uint8_t> bars = encoder.bars();
    m_codeBars = QByteArray(reinterpret_cast<const char *>(bars.data()), qsizetype(bars.size()));
}

PostalBarcodeData::Extent PostalBarcodeData::extent()
{
    const bool intelligentMail = m_type == BarcodeTypeUSA && m_isIntelligentMail;
    // No ZIP or postcode, no bars: Intelligent Mail bars of the tracking code alone would
    // route a piece that has no address.
    if (m_type == BarcodeTypeNone || m_zipText.isEmpty()) {
        return {true, {}};
    }
    switch (m_type) {
    case BarcodeTypeUSA:
        if (intelligentMail) {
            // The box does not depend on the bars: they are made when they are drawn, once
            // per value rather than at every merged field.
            return {false, QSizeF(kOneCodeBoxWidth, kOneCodeBoxHeight)};
        }
        return {false, QSizeF((calcBarcodeWidth(m_zipText) + 1) * PostalBarDrawer::kPostnetPitch,
                              kPostnetBoxHeight)};
    case BarcodeTypeRM4SCC:
        return {false,
                QSizeF((calc_RM4SCC_BarcodeWidth(m_zipText) + 2) * PostalBarDrawer::kRm4sccPitch,
                       kRm4sccBoxHeight)};
    case BarcodeTypeCPC:
        CacheCodeBars();
        if (m_codeBars.isEmpty()) {
            return {true, {}};
        }
        return {false, QSizeF((codeBarCount() + 2) * PostalBarDrawer::kCpcPitch, kCpcBoxHeight)};
    default:
        return {false, QSizeF(0, 0)};
    }
}

QSizeF PostalBarcodeData::widestBars() const
{
    switch (m_type) {
    case BarcodeTypeUSA:
        if (m_isIntelligentMail) {
            return {kOneCodeBoxWidth, kOneCodeBoxHeight};
        }
        // A ZIP+4 code's nine digits, as extent() measures them.
        return {(5 * 9 + 7 + 1) * PostalBarDrawer::kPostnetPitch, kPostnetBoxHeight};
    case BarcodeTypeRM4SCC:
        // The seven characters of the longest postcode.
        return {(4 * 7 + 6 + 2) * PostalBarDrawer::kRm4sccPitch, kRm4sccBoxHeight};
    case BarcodeTypeCPC:
        // The encoder always gives 52 bars.
        return {(52 + 2) * PostalBarDrawer::kCpcPitch, kCpcBoxHeight};
    default:
        return {};
    }
}

QRectF PostalBarcodeData::inkOf(const QRectF &box) const
{
    double left = 0.0;
    switch (m_type) {
    case BarcodeTypeRM4SCC:
        left = kRm4sccOffsetX;
        break;
    case BarcodeTypeCPC:
        left = kCpcOffsetX;
        break;
    case BarcodeTypeUSA:
        left = m_isIntelligentMail ? kOneCodeOffsetX : PostalBarDrawer::kPostnetPitch;
        break;
    default:
        break;
    }
    // The right end is taken as the box's: the last bar comes close to it.
    return box.adjusted(left, 2.0, 0.0, -2.0);
}

double PostalBarcodeData::alignedOriginX(double originX, double oldWidth, double newWidth,
                                         int alignment)
{
    const double growth = newWidth - oldWidth;
    if (alignment == 2) {
        return originX - growth;
    }
    if (alignment == 1) {
        return originX - growth / 2;
    }
    return originX;
}

PostalBarcodeData::Appearance PostalBarcodeData::appearance(bool forOutput)
{
    const Appearance label = forOutput ? Appearance::Nothing : Appearance::Label;
    if (m_type == BarcodeTypeNone) {
        return label;
    }
    const bool hasZip = !m_zipText.isEmpty();
    const bool known =
        m_type == BarcodeTypeUSA || m_type == BarcodeTypeRM4SCC || m_type == BarcodeTypeCPC;
    if (!known || !hasZip) {
        return label;
    }
    switch (m_type) {
    case BarcodeTypeRM4SCC:
        return Appearance::Bars;
    case BarcodeTypeCPC:
        CacheCodeBars();
        return m_codeBars.isEmpty() ? label : Appearance::Bars;
    case BarcodeTypeUSA:
        if (!m_isIntelligentMail) {
            return Appearance::Bars;
        }
        CacheCodeBars();
        return m_codeBars.isEmpty() ? label : Appearance::Bars;
    default:
        return Appearance::Nothing;
    }
}

PostalBarcodeData::DrawResult PostalBarcodeData::draw(QPainter &painter, QPointF origin,
                                                      bool forOutput)
{
    DrawResult result;
    result.appearance = appearance(forOutput);
    if (result.appearance != Appearance::Bars) {
        return result;
    }
    const double x = origin.x();
    const double y = origin.y();
    switch (m_type) {
    case BarcodeTypeRM4SCC: {
        const int drawn = PostalBarDrawer::Draw_RM4SCC_Barcode(
            painter, x + kRm4sccOffsetX, y + kRm4sccOffsetY, m_zipText.getData());
        result.barsSize = QSizeF((drawn + 2) * PostalBarDrawer::kRm4sccPitch, kRm4sccBoxHeight);
        break;
    }
    case BarcodeTypeCPC:
        PostalBarDrawer::Draw_CPC_Barcode(
            painter, x + kCpcOffsetX, y + kCpcOffsetY, m_zipText.getData(),
            reinterpret_cast<const std::uint8_t *>(m_codeBars.constData()), codeBarCount());
        result.barsSize = QSizeF((codeBarCount() + 2) * PostalBarDrawer::kCpcPitch, kCpcBoxHeight);
        break;
    default:
        if (!m_isIntelligentMail) {
            const int drawn =
                PostalBarDrawer::DrawBarcode(painter, x + PostalBarDrawer::kPostnetPitch,
                                             y + kPostnetOffsetY, m_zipText.getData());
            result.barsSize =
                QSizeF((drawn + 1) * PostalBarDrawer::kPostnetPitch, kPostnetBoxHeight);
        } else {
            PostalBarDrawer::Draw_OneCode_Barcode(
                painter, x + kOneCodeOffsetX, y + kOneCodeOffsetY,
                std::string_view(m_codeBars.constData(), std::size_t(m_codeBars.size())),
                codeBarCount());
            result.barsSize = QSizeF(kOneCodeBoxWidth, kOneCodeBoxHeight);
        }
        break;
    }
    return result;
}

} // namespace lw
