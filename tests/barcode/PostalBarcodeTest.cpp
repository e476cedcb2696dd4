// Postal bar sequences against zint, Intelligent Mail serial numbers across a print run, and
// the postal barcode member's kinds, labels and boxes.
#include "Barcode_OneCode.h"
#include "OneCodeTracking.h"
#include "PostalBarDrawer.h"
#include "PostalBarcodeData.h"
#include "TestSupport.h"
#include "ZintDump.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace lw;

namespace {

constexpr int kZintIntelligentMail = 85;
constexpr int kZintRm4scc = 70;

QString digitsOf(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c.isDigit()) {
            out.append(c);
        }
    }
    return out;
}

std::string imbFromZint(const QString &tracking, const QString &routing)
{
    const QString data = routing.isEmpty() ? tracking : tracking + u'-' + routing;
    return postaltest::zintFourState(kZintIntelligentMail, data);
}

std::string lettersOf(const std::vector<int> &rm4scc)
{
    static const char letters[] = {'T', 'A', 'D', 'F'};
    std::string out;
    for (int kind : rm4scc) {
        out.push_back(letters[kind]);
    }
    return out;
}

class PostalZintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lwtest::hasProgram(QStringLiteral("zint"))) << "zint is the outside judge";
    }
};

} // namespace

// ---- Intelligent Mail ------------------------------------------------------------------------

TEST_F(PostalZintTest, IntelligentMailMatchesStandardExamplesAndZint)
{
    // The four examples of USPS-B-3200 (empty, 5-, 9- and 11-digit routing codes).
    struct Case {
        const char *routing;
        const char *bars;
    };
    const Case cases[] = {
        {"", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
        {"01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
        {"012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
        {"01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
    };
    const QString tracking = QStringLiteral("01234567094987654321");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.routing);
        const QString routing = QString::fromLatin1(c.routing);
        const std::string ours = Barcode_OneCode::OneCodeBars((tracking + routing).toStdString());
        EXPECT_EQ(ours, c.bars);
        EXPECT_EQ(ours, imbFromZint(tracking, routing));
    }
}

TEST_F(PostalZintTest, IntelligentMailAgreesWithZintAcrossTheValueRange)
{
    const char *const cases[][2] = {
        {"00000000000000000000", ""},
        {"00000000000000000000", "00000"},
        {"00702123456789000042", "123456789"},
        {"00702123456000000042", "12345678901"},
        {"41999999999999999999", "99999999999"},
        {"44999999999999999999", "99999"},
        {"10300999999999999999", "999999999"},
        {"20040123456123456789", "55555"},
        {"04001987654321000001", "00000000000"},
    };
    for (const auto &c : cases) {
        const QString tracking = QString::fromLatin1(c[0]);
        const QString routing = QString::fromLatin1(c[1]);
        SCOPED_TRACE((tracking + u'-' + routing).toStdString());
        const std::string ours = Barcode_OneCode::OneCodeBars((tracking + routing).toStdString());
        ASSERT_EQ(ours.size(), 65u);
        EXPECT_EQ(ours, imbFromZint(tracking, routing));
    }
}

TEST(IntelligentMailEncoder, RefusesWhatTheStandardCannotEncode)
{
    const char *const refused[] = {
        "",                     // no digits
        "0123456709498765432",  // 19 tracking digits
        "05234567094987654321", // barcode identifier's second digit 5
        "09234567094987654321", // ... and 9
        "01234567094987654321"
        "1234", // routing of 4 digits
        "01234567094987654321"
        "12345678", // routing of 8 digits
    };
    for (const char *input : refused) {
        EXPECT_EQ(Barcode_OneCode::OneCodeBars(input), "") << input;
    }
    // Other characters are skipped.
    EXPECT_EQ(Barcode_OneCode::OneCodeBars("01-234-567094-987654321 / 01234"),
              Barcode_OneCode::OneCodeBars("0123456709498765432101234"));
}

TEST(IntelligentMailEncoder, CharacterTablesMeetFromBothEnds)
{
    std::vector<int> five(Barcode_OneCode::table5of13Size);
    std::vector<int> two(Barcode_OneCode::table2of13Size);
    EXPECT_TRUE(Barcode_OneCode::OneCodeInitializeNof13Table(five.data(), 5, int(five.size())));
    EXPECT_TRUE(Barcode_OneCode::OneCodeInitializeNof13Table(two.data(), 2, int(two.size())));
    // A table one entry too short cannot hold every value.
    std::vector<int> shortTable(Barcode_OneCode::table2of13Size - 1);
    EXPECT_FALSE(
        Barcode_OneCode::OneCodeInitializeNof13Table(shortTable.data(), 2, int(shortTable.size())));
    EXPECT_EQ(Barcode_OneCode::OneCodeInfo(7), (std::vector<int>{0, 0}));
    EXPECT_EQ(Barcode_OneCode::OneCodeMathReverse(0x0001), 0x8000u);
    EXPECT_FALSE(Barcode_OneCode::OneCodeMathMultiply(nullptr, 13, 10));
    EXPECT_TRUE(Barcode_OneCode::OneCodeMathAdd(nullptr, 13, 0));
    long number[3] = {0, 1, 0};
    ASSERT_TRUE(Barcode_OneCode::OneCodeMathAdd(number, 3, -1)); // 256 - 1 borrows
    EXPECT_EQ(number[1], 0);
    EXPECT_EQ(number[2], 255);
}

// ---- Serial numbers --------------------------------------------------------------------------

TEST(IntelligentMailSerial, DefaultSettingsGiveTwentyTrackingDigits)
{
    OneCodeTracking tracking;
    tracking.update(OneCodeSettings{});
    EXPECT_EQ(tracking.barcodeIdentifier(), QStringLiteral("00"));
    EXPECT_EQ(tracking.serviceTypeIdentifier(), QStringLiteral("702"));
    EXPECT_EQ(tracking.mailerIdentifier(), QStringLiteral("000000000"));
    EXPECT_EQ(tracking.serialNumber(), QStringLiteral("000000"));
    EXPECT_EQ(tracking.encoderInput(QString()).size(), 20u);
    EXPECT_EQ(tracking.encoderInput(QStringLiteral("12345-6789")), "00702000000000000000123456789");
}

TEST(IntelligentMailSerial, SerialWrapsWithinItsField)
{
    struct Case {
        const char *mailer;
        const char *start;
        int advances;
        const char *serial;
    };
    const Case cases[] = {
        {"123456789", "999998", 1, "999999"},
        {"123456789", "999999", 1, "000000"}, // 6 digits wrap modulo 1,000,000
        {"123456789", "999999", 1000001, "000000"},
        {"123456", "999999999", 1, "000000000"}, // 9 digits wrap modulo 1,000,000,000
        {"123456", "000000041", 3, "000000044"},
        {"12345", "42", 0, "000000042"}, // short mailer id padded to 6: 9-digit serial
        {"1234567", "7", 0, "000007"},   // long one padded to 9: 6-digit serial
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mailer) + " " + c.start);
        OneCodeSettings settings;
        settings.mailerIdentifier = QString::fromLatin1(c.mailer);
        settings.serialNumber = QString::fromLatin1(c.start);
        OneCodeTracking tracking;
        tracking.update(settings);
        tracking.advance(c.advances);
        EXPECT_EQ(tracking.serialNumber(), QString::fromLatin1(c.serial));
        EXPECT_TRUE(tracking.check(QStringLiteral("12345")));
        EXPECT_EQ(OneCodeTracking::nextStoredSerialNumber(settings, c.advances),
                  QString::fromLatin1(c.serial));
    }
}

TEST(IntelligentMailSerial, OneTrackingFollowsEveryChange)
{
    OneCodeSettings settings;
    settings.mailerIdentifier = QStringLiteral("123456789");
    settings.serialNumber = QStringLiteral("41");
    OneCodeTracking tracking;
    tracking.update(settings);
    EXPECT_EQ(tracking.serialNumber(), QStringLiteral("000041"));
    tracking.advance(2);
    EXPECT_EQ(tracking.serialNumber(), QStringLiteral("000043"));
    tracking.update(settings); // the same settings again keep the run's offset
    EXPECT_EQ(tracking.serialNumber(), QStringLiteral("000043"));
    settings.mailerIdentifier = QStringLiteral("123456"); // same value, 9 digits now
    tracking.update(settings);
    EXPECT_EQ(tracking.serialNumber(), QStringLiteral("000000043"));
    tracking.setSerialStart(7);
    tracking.updateSerialNumber();
    EXPECT_EQ(tracking.serialNumber(), QStringLiteral("000000009"));
    tracking.reset();
    EXPECT_EQ(tracking.serialNumber(), QStringLiteral("000000007"));
    settings.mailerIdentifier = QStringLiteral("123456789");
    settings.serialNumber = QStringLiteral("7");
    tracking.update(settings); // back to 6 digits with the value unchanged
    EXPECT_EQ(tracking.serialNumber(), QStringLiteral("000007"));
}

TEST(IntelligentMailSerial, CheckRefusesFieldsThatCannotBeEncoded)
{
    struct Case {
        int barcodeIdentifier;
        int serviceType;
        const char *zip;
        bool valid;
    };
    const Case cases[] = {
        {0, 702, "", true},           {4, 702, "12345", true},
        {14, 702, "123456789", true}, {44, 300, "12345678901", true},
        {5, 702, "12345", false},     {9, 702, "12345", false},
        {15, 702, "12345", false},    {29, 702, "12345", false},
        {100, 702, "12345", false},   {-1, 702, "12345", false},
        {0, 7020, "12345", false},    {0, 702, "12345-678", false},
        {0, 702, "1234", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.barcodeIdentifier) + " " + c.zip);
        OneCodeSettings settings;
        settings.barcodeIdentifier = c.barcodeIdentifier;
        settings.serviceTypeIdentifier = c.serviceType;
        PostalBarcodeData data;
        data.setSettingsSource([settings] { return settings; });
        data.setUSAOneCodeBarcodeType(true);
        data.setBarcodeType(BarcodeTypeUSA);
        data.setMergedValue(PostalBarcodeData::kCategoryZip, QString::fromLatin1(c.zip));
        EXPECT_EQ(data.Check_OneCode_Data(), c.valid);
        data.CacheCodeBars();
        EXPECT_EQ(data.codeBarCount(), c.valid ? 65 : 0);
        if (!c.valid) {
            EXPECT_EQ(data.labelText(), QStringLiteral("Invalid barcode data"));
            EXPECT_EQ(data.appearance(false), PostalBarcodeData::Appearance::Label);
            EXPECT_EQ(data.appearance(true), PostalBarcodeData::Appearance::Nothing);
        }
    }
}

TEST_F(PostalZintTest, ThreeLabelJobAdvancesTheSerialAndStoresTheNextOne)
{
    OneCodeSettings settings;
    settings.mailerIdentifier = QStringLiteral("123456789");
    settings.serialNumber = QStringLiteral("000041");
    PostalBarcodeData member;
    member.setSettingsSource([&settings] { return settings; });
    member.setUSAOneCodeBarcodeType(true);
    member.setMergedValue(PostalBarcodeData::kCategoryCountry, QStringLiteral("USA"));
    member.setMergedValue(PostalBarcodeData::kCategoryZip, QStringLiteral("12345-6789"));
    ASSERT_EQ(member.getBarcodeType(), BarcodeTypeUSA);

    // The print view resets before the run and advances after every label.
    member.Reset();
    int advances = 0;
    for (int label = 0; label < 3; ++label) {
        SCOPED_TRACE(label);
        member.CacheCodeBars();
        ASSERT_EQ(member.codeBarCount(), 65);
        const QString serial = QStringLiteral("00004%1").arg(1 + label);
        EXPECT_EQ(member.tracking().serialNumber(), serial);
        EXPECT_EQ(
            member.codeBars().toStdString(),
            imbFromZint(QStringLiteral("00702123456789") + serial, QStringLiteral("123456789")));
        member.SetValue(1);
        ++advances;
    }
    EXPECT_EQ(OneCodeTracking::nextStoredSerialNumber(settings, advances),
              QStringLiteral("000044"));

    // The next run starts from the stored number.
    settings.serialNumber = OneCodeTracking::nextStoredSerialNumber(settings, advances);
    member.Reset();
    EXPECT_EQ(member.tracking().serialNumber(), QStringLiteral("000044"));
}

// ---- POSTNET, RM4SCC, FIM --------------------------------------------------------------------

TEST_F(PostalZintTest, IntelligentMailBarsFollowEveryChangeOfTheirInputs)
{
    // Merges rebuild the tracking fields again and again from the same settings; the bars must
    // still follow each new ZIP, serial and setting, also when the box was measured in between.
    OneCodeSettings settings;
    settings.mailerIdentifier = QStringLiteral("123456789");
    settings.serialNumber = QStringLiteral("000041");
    PostalBarcodeData member;
    member.setSettingsSource([&settings] { return settings; });
    member.setUSAOneCodeBarcodeType(true);
    member.setMergedValue(PostalBarcodeData::kCategoryCountry, QStringLiteral("USA"));
    const auto barsFor = [&member](const char *zip) {
        member.setMergedValue(PostalBarcodeData::kCategoryZip, QString::fromLatin1(zip));
        const PostalBarcodeData::Extent extent = member.extent();
        EXPECT_FALSE(extent.useLabel);
        EXPECT_EQ(extent.size, QSizeF(PostalBarcodeData::kOneCodeBoxWidth,
                                      PostalBarcodeData::kOneCodeBoxHeight));
        EXPECT_EQ(member.appearance(true), PostalBarcodeData::Appearance::Bars);
        return member.codeBars().toStdString();
    };
    const QString tracking = QStringLiteral("00702123456789");
    EXPECT_EQ(barsFor("12345"), imbFromZint(tracking + QStringLiteral("000041"),
                                            QStringLiteral("12345")));
    EXPECT_EQ(barsFor("98765-4321"), imbFromZint(tracking + QStringLiteral("000041"),
                                                 QStringLiteral("987654321")));
    member.SetValue(1);
    EXPECT_EQ(barsFor("98765-4321"), imbFromZint(tracking + QStringLiteral("000042"),
                                                 QStringLiteral("987654321")));

    // A changed setting reaches the fields at the next merge; the same one again changes
    // nothing, and the serial start always comes back from the settings.
    settings.barcodeIdentifier = 10;
    settings.serviceTypeIdentifier = 300;
    settings.mailerIdentifier = QStringLiteral("654321");
    EXPECT_EQ(barsFor("12345"), imbFromZint(QStringLiteral("10300654321000000042"),
                                            QStringLiteral("12345")));
    EXPECT_EQ(member.tracking().mailerIdentifier(), QStringLiteral("654321"));
    OneCodeTracking tracking2 = member.tracking();
    tracking2.setSerialStart(7);
    tracking2.update(settings);
    EXPECT_EQ(tracking2.serialStart(), 41);
    EXPECT_EQ(tracking2.serialNumber(), QStringLiteral("000000042"));
    settings.serialNumber = QStringLiteral("100");
    tracking2.update(settings);
    EXPECT_EQ(tracking2.serialNumber(), QStringLiteral("000000101"));

    // An invalid ZIP after valid bars leaves none.
    member.setMergedValue(PostalBarcodeData::kCategoryZip, QStringLiteral("1234"));
    member.extent();
    EXPECT_EQ(member.appearance(true), PostalBarcodeData::Appearance::Nothing);
    EXPECT_EQ(member.codeBarCount(), 0);
}

TEST_F(PostalZintTest, PostnetMatchesZint)
{
    const char *const zips[] = {"12345", "12345-6789", "123456789", "12345-6789-01",
                                "00000", "99999",      "90210 4321"};
    for (const char *zip : zips) {
        SCOPED_TRACE(zip);
        const QString text = QString::fromLatin1(zip);
        const std::vector<bool> ours = PostalBarDrawer::postnetBars(text);
        EXPECT_EQ(ours, postaltest::zintPostnet(digitsOf(text)));
        EXPECT_EQ(int(ours.size()), calcBarcodeWidth(CDDString(text)));
    }
    EXPECT_EQ(PostalBarDrawer::postnetBars(QStringLiteral("12345-6789")).size(), 52u);
    EXPECT_EQ(PostalBarDrawer::postnetBars(QStringLiteral("00000")).size(), 32u);
    EXPECT_TRUE(PostalBarDrawer::postnetBars(QStringLiteral("no digits")).empty());
}

TEST_F(PostalZintTest, Rm4sccMatchesZint)
{
    const char *const postcodes[] = {"SW1A1AA", "EC1A1BB", "W1A0AX", "M11AE", "B338TH",    "CR26XH",
                                     "DN551PT", "UVWXY",   "ZZ99ZZ", "A",     "1234567890"};
    for (const char *postcode : postcodes) {
        SCOPED_TRACE(postcode);
        const QString text = QString::fromLatin1(postcode);
        const std::vector<int> ours = PostalBarDrawer::rm4sccBars(text);
        EXPECT_EQ(lettersOf(ours), postaltest::zintFourState(kZintRm4scc, text));
        EXPECT_EQ(int(ours.size()), calc_RM4SCC_BarcodeWidth(CDDString(text)));
    }
    // Lower case and separators: the same seven characters SW1A1AA, 4 x 7 + 6 bars.
    const std::vector<int> spaced = PostalBarDrawer::rm4sccBars(QStringLiteral("sw1a 1aa"));
    EXPECT_EQ(spaced.size(), 34u);
    EXPECT_EQ(spaced, PostalBarDrawer::rm4sccBars(QStringLiteral("SW1A1AA")));
    EXPECT_EQ(PostalBarDrawer::rm4sccBars(QStringLiteral("A")).size(), 10u);
    EXPECT_TRUE(PostalBarDrawer::rm4sccBars(QString()).empty());
}

TEST_F(PostalZintTest, FimPatternsMatchZint)
{
    const std::pair<FIMType, const char *> kinds[] = {
        {FIM_A, "A"}, {FIM_B, "B"}, {FIM_C, "C"}, {FIM_D, "D"}};
    const std::vector<int> expected[] = {
        {0, 1, 4, 7, 8}, {0, 2, 3, 5, 6, 8}, {0, 1, 3, 5, 7, 8}, {0, 1, 2, 4, 6, 7, 8}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kinds[i].second);
        const std::vector<int> ours = PostalBarDrawer::fimPositions(kinds[i].first);
        EXPECT_EQ(ours, expected[i]);
        EXPECT_EQ(ours, postaltest::zintFimPositions(QString::fromLatin1(kinds[i].second)));
    }
    EXPECT_TRUE(PostalBarDrawer::fimPositions(FIMType(4)).empty());
    // A page draws FIM A at its top edge, ending 144 points from the right edge.
    EXPECT_EQ(PostalBarDrawer::fimOrigin(612), QPointF(427.5, 45));
    EXPECT_EQ(PostalBarDrawer::fimOrigin(100), QPointF(0, 45));
}

// ---- The postal barcode member's data --------------------------------------------------------

TEST(PostalBarcodeMember, CountryPicksTheKindAndTheLabel)
{
    struct Case {
        const char *country;
        int type;
        const char *label;
    };
    const Case cases[] = {
        {"", BarcodeTypeUSA, "Enter ZIP to display barcode"}, // default country
        {"United States", BarcodeTypeUSA, "Enter ZIP to display barcode"},
        {"United Kingdom", BarcodeTypeRM4SCC, "Enter ZIP to display barcode"},
        {"Canada", BarcodeTypeCPC, "Invalid barcode data"},
        {"France", BarcodeTypeNone, "Postal Barcode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.country);
        PostalBarcodeData data;
        data.setDefaultCountry(QStringLiteral("us"));
        data.setMergedValue(PostalBarcodeData::kCategoryCountry, QString::fromLatin1(c.country));
        EXPECT_EQ(data.getBarcodeType(), c.type);
        EXPECT_EQ(data.labelText(), QString::fromLatin1(c.label));
    }
}

TEST(PostalBarcodeMember, CountryWithoutPostalBarsShowsLabelOnScreenAndNothingInPrint)
{
    PostalBarcodeData data;
    data.setDefaultCountry(QStringLiteral("us"));
    data.setMergedValue(PostalBarcodeData::kCategoryCountry, QStringLiteral("France"));
    data.setMergedValue(PostalBarcodeData::kCategoryZip, QStringLiteral("75008"));
    EXPECT_EQ(data.labelText(), QStringLiteral("Postal Barcode"));
    EXPECT_TRUE(data.extent().useLabel);

    QImage image(200, 40, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    EXPECT_EQ(data.draw(painter, QPointF(0, 0), false).appearance,
              PostalBarcodeData::Appearance::Label);
    EXPECT_EQ(data.draw(painter, QPointF(0, 0), true).appearance,
              PostalBarcodeData::Appearance::Nothing);
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(qGray(image.pixel(x, y)), 255);
        }
    }
    EXPECT_FALSE(data.isEnabled(1, true));
}

TEST(PostalBarcodeMember, BoxSizesOfEachKind)
{
    struct Case {
        const char *country;
        const char *zip;
        const char *street;
        double width;
        double height;
    };
    const Case cases[] = {
        // POSTNET 12345-6789: 52 bars, a box of 53 pitches.
        {"us", "12345-6789", "", 53 * 3.2727273, 13},
        // RM4SCC sw1a 1aa: 34 bars, a box of 36 pitches of 3 points (24 bars per inch).
        {"uk", "sw1a 1aa", "", 36 * 3.0, 18.26},
        // Canada Post: 52 bars and two pitches.
        {"ca", "K1A 0B1", "24 Sussex Drive", 54 * 2.54, 14.62},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.country);
        PostalBarcodeData data;
        data.setDefaultCountry(QString::fromLatin1(c.country));
        data.setMergedValue(PostalBarcodeData::kCategoryCountry, QString());
        data.setMergedValue(PostalBarcodeData::kCategoryStreet, QString::fromLatin1(c.street));
        data.setMergedValue(PostalBarcodeData::kCategoryZip, QString::fromLatin1(c.zip));
        const PostalBarcodeData::Extent extent = data.extent();
        ASSERT_FALSE(extent.useLabel);
        EXPECT_NEAR(extent.size.width(), c.width, 1e-9);
        EXPECT_DOUBLE_EQ(extent.size.height(), c.height);

        QImage image(400, 40, QImage::Format_Grayscale8);
        image.fill(255);
        QPainter painter(&image);
        const PostalBarcodeData::DrawResult drawn = data.draw(painter, QPointF(10, 5), true);
        EXPECT_EQ(drawn.appearance, PostalBarcodeData::Appearance::Bars);
        EXPECT_NEAR(drawn.barsSize.width(), c.width, 1e-9);
        EXPECT_DOUBLE_EQ(drawn.barsSize.height(), c.height);
    }

    // Intelligent Mail: its box whatever the ZIP; without a ZIP no bars at all (the tracking
    // code alone would be bars for a piece with no address), the label on screen, nothing
    // printed.
    PostalBarcodeData imb;
    imb.setDefaultCountry(QStringLiteral("us"));
    imb.setUSAOneCodeBarcodeType(true);
    imb.setMergedValue(PostalBarcodeData::kCategoryCountry, QString());
    EXPECT_TRUE(imb.extent().useLabel);
    EXPECT_EQ(imb.appearance(false), PostalBarcodeData::Appearance::Label);
    EXPECT_EQ(imb.appearance(true), PostalBarcodeData::Appearance::Nothing);
    EXPECT_EQ(imb.codeBarCount(), 0);
    imb.setMergedValue(PostalBarcodeData::kCategoryZip, QStringLiteral("12345"));
    const PostalBarcodeData::Extent extent = imb.extent();
    EXPECT_FALSE(extent.useLabel);
    EXPECT_NEAR(extent.size.width(), 214.4, 1e-9);
    EXPECT_EQ(imb.appearance(true), PostalBarcodeData::Appearance::Bars);
    EXPECT_EQ(imb.codeBarCount(), 65);
}

TEST(PostalBarcodeMember, EmptyZipAndLabelRules)
{
    PostalBarcodeData data;
    data.setDefaultCountry(QStringLiteral("us"));
    data.setMergedValue(PostalBarcodeData::kCategoryCountry, QStringLiteral("United States"));
    EXPECT_EQ(data.appearance(false), PostalBarcodeData::Appearance::Label);
    EXPECT_EQ(data.labelText(), QStringLiteral("Enter ZIP to display barcode"));
    EXPECT_TRUE(data.extent().useLabel);

    // Turning Intelligent Mail on does not change the label until the type is set again.
    data.setUSAOneCodeBarcodeType(true);
    EXPECT_EQ(data.labelText(), QStringLiteral("Enter ZIP to display barcode"));
    data.setBarcodeType(BarcodeTypeUSA);
    EXPECT_EQ(data.labelText(), QStringLiteral("Invalid barcode data"));

    // Paddings keep the bars 10 points from the address they stand above or below.
    data.SetLocation(BarcodeLocationBelow);
    EXPECT_EQ(data.GetPaddedTopSizeY(), 10);
    EXPECT_EQ(data.GetPaddedBottomSizeY(), 0);
    data.SetLocation(BarcodeLocationSeparate);
    EXPECT_FALSE(data.IsAddressPanelMember());
    EXPECT_EQ(data.GetPaddedTopSizeY(), 0);

    // Alignment keeps the anchored edge.
    EXPECT_EQ(PostalBarcodeData::alignedOriginX(100, 50, 80, 0), 100);
    EXPECT_EQ(PostalBarcodeData::alignedOriginX(100, 50, 80, 1), 85);
    EXPECT_EQ(PostalBarcodeData::alignedOriginX(100, 50, 80, 2), 70);
}

TEST(PostalBarcodeMember, CanadaPostAddressThatCannotBeEncodedShowsNoBars)
{
    PostalBarcodeData data;
    data.setMergedValue(PostalBarcodeData::kCategoryCountry, QStringLiteral("Canada"));
    data.setMergedValue(PostalBarcodeData::kCategoryZip, QStringLiteral("K1A 0B1"));
    data.setMergedValue(PostalBarcodeData::kCategoryStreet, QStringLiteral("P.O. Box 1234"));
    EXPECT_EQ(data.appearance(false), PostalBarcodeData::Appearance::Label);
    EXPECT_EQ(data.appearance(true), PostalBarcodeData::Appearance::Nothing);
    EXPECT_EQ(data.codeBarCount(), 0);
    EXPECT_EQ(data.labelText(), QStringLiteral("Invalid barcode data"));

    data.setMergedValue(PostalBarcodeData::kCategoryStreet, QStringLiteral("PO Box 1234"));
    EXPECT_EQ(data.appearance(true), PostalBarcodeData::Appearance::Bars);
    EXPECT_EQ(data.codeBarCount(), 52);
}
