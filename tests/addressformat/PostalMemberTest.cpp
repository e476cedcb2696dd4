// The postal barcode member as a design object: its kind from the merged country and the
// address format, what it draws on screen and in print (bars read back from the rendered image
// and compared with zint's), serial numbers across a print run, and its archive record.
#include "AddressClasses.h"
#include "CAddressFormat.h"
#include "CDDArchive.h"
#include "CDDDrawer.h"
#include "CFTABarcode.h"
#include "FTComponentFactory.h"
#include "OneCodeTracking.h"
#include "TestSupport.h"
#include "ZintDump.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace lw;

namespace {

constexpr double kScalePostalMember = 10; // pixels per point
// White border in pixels on each side of the member's box, so that bars at its edge are not cut
// off in the image.
constexpr int kMargin = 20;
// Symbology numbers that zintFourState hands to zint, so that both sides encode the same kind of
// code.
constexpr int kZintIntelligentMail = 85;
constexpr int kZintRm4scc = 70;
// The three text categories the member listens to; merge() fills them and GetContainTextCategories
// reports them back.
constexpr textCategory kStreetPostalMember = 5;
constexpr textCategory kZipPostalMember = 15;
constexpr textCategory kCountryPostalMember = 16;

// Installs an environment for one test and removes it afterwards.
class PostalMemberTest : public ::testing::Test
{
protected:
    // The callbacks read the fixture's fields at the moment they are called, so a test can change
    // m_settings or m_defaultCountry after this point and the member sees the new values.
    void SetUp() override
    {
        PostalBarcodeEnvironment environment;
        environment.defaultCountry = [this] { return m_defaultCountry; };
        environment.oneCodeSettings = [this] { return m_settings; };
        CFTABarcode::setEnvironment(std::move(environment));
    }
    // The environment is static and its callbacks hold a pointer to this fixture, which is
    // destroyed after the test. Without this line they would point to a dead object.
    void TearDown() override { CFTABarcode::setEnvironment({}); }

    // Gives the member a recipient's country, street and ZIP, in that order. A call without a
    // street sends an empty one, so a street from an earlier merge does not linger.
    static void merge(CFTABarcode &member, const char *country, const char *zip,
                      const char *street = "")
    {
        member.SetString2(true, kCountryPostalMember, 0, CDDString(QString::fromUtf8(country)), kCountryPostalMember,
                          false);
        member.SetString2(true, kStreetPostalMember, 0, CDDString(QString::fromUtf8(street)), kStreetPostalMember, false);
        member.SetString2(true, kZipPostalMember, 0, CDDString(QString::fromUtf8(zip)), kZipPostalMember, false);
    }

    // Stands in when a merge has an empty country, which is why such a member counts as one from
    // the United States unless the test changes it.
    QString m_defaultCountry = QStringLiteral("us");
    OneCodeSettings m_settings;
};

QImage render(CFTABarcode &member, bool forOutput)
{
    member.Draw(nullptr, false, false, forOutput); // no drawing context: nothing happens
    // The size is taken as at least one point, so an empty member still gives a valid image. A box
    // 173.45 points wide, for instance, becomes 1735 pixels, and 1775 with the margins.
    const int width = int(std::ceil(std::max(member.GetSizeX(), 1.0) * kScalePostalMember)) + 2 * kMargin;
    const int height = int(std::ceil(std::max(member.GetSizeY(), 1.0) * kScalePostalMember)) + 2 * kMargin;
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    // QPainter applies the last transformation first: the member's origin is moved to zero, then
    // points are scaled to pixels, then the margin is added. The origin so lands on pixel 20, 20
    // wherever the member stands on the page.
    painter.translate(kMargin, kMargin);
    painter.scale(kScalePostalMember, kScalePostalMember);
    painter.translate(-member.GetOriginX(), -member.GetOriginY());
    CDDDrawer drawer(&painter, !forOutput);
    // Has to match the scale set on the painter, since the drawer does not get it from here
    // otherwise.
    drawer.mdScale = kScalePostalMember;
    member.Draw(&drawer, false, false, forOutput);
    // Painting must be over before the image is handed to the caller; the painter would otherwise
    // still be active on it.
    painter.end();
    return image;
}

// The high limit of 250 also counts faint grey edges, so a result of 0 really means an empty
// image. barsOf uses 128 instead, as it needs the solid part of a bar.
int inkedPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            n += line[x] < 250 ? 1 : 0;
        }
    }
    return n;
}

// First and last dark pixel row of a bar, both included.
struct Bar {
    int top;
    int bottom;
};

// Runs of dark columns with the vertical extent of their ink.
std::vector<Bar> barsOf(const QImage &image)
{
    std::vector<Bar> bars;
    bool inBar = false;
    for (int x = 0; x < image.width(); ++x) {
        // -1 marks a column in which no dark pixel has been found yet.
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (image.constScanLine(y)[x] < 128) {
                // The top keeps the first dark row while the bottom moves on to the last one, so a
                // light gap inside a column does not split the bar.
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        // A light column ends the current bar. Two bars need at least one such column between them
        // to be counted apart.
        if (top < 0) {
            inBar = false;
            continue;
        }
        // The first dark column opens a bar; the columns next to it belong to the same bar and can
        // only extend it upwards or downwards.
        if (!inBar) {
            bars.push_back({top, bottom});
            inBar = true;
        } else {
            bars.back().top = std::min(bars.back().top, top);
            bars.back().bottom = std::max(bars.back().bottom, bottom);
        }
    }
    return bars;
}

// Four-state letters of the drawn bars: reaching the highest top is an ascender, the lowest
// bottom a descender.
std::string fourStateOf(const QImage &image)
{
    const std::vector<Bar> bars = barsOf(image);
    // Both start at the opposite end, so the first bar replaces them. An image without bars gives
    // an empty string.
    int top = image.height();
    int bottom = 0;
    for (const Bar &bar : bars) {
        top = std::min(top, bar.top);
        bottom = std::max(bottom, bar.bottom);
    }
    std::string letters;
    for (const Bar &bar : bars) {
        // Two pixels of tolerance, 0.2 points, absorb soft edges. With the extremes at 20 and 90,
        // a bar from 21 to 60 passes the first test, as 21 <= 22, but not the second, as 60 < 88,
        // and becomes 'A'. The extremes come from the image itself, so the code must contain at
        // least one ascender and one descender.
        const bool ascender = bar.top <= top + 2;
        const bool descender = bar.bottom >= bottom - 2;
        letters.push_back(ascender ? (descender ? 'F' : 'A') : (descender ? 'D' : 'T'));
    }
    return letters;
}

// Tells tall from short bars, one value for each bar from left to right. The tallest bar in the
// image is the measure, with the same two pixels of tolerance.
std::vector<bool> postnetOf(const QImage &image)
{
    const std::vector<Bar> bars = barsOf(image);
    int tallest = 0;
    for (const Bar &bar : bars) {
        tallest = std::max(tallest, bar.bottom - bar.top);
    }
    std::vector<bool> tall;
    for (const Bar &bar : bars) {
        tall.push_back(bar.bottom - bar.top >= tallest - 2);
    }
    return tall;
}

// Drops hyphens and blanks, so "12345-6789" becomes "123456789", the form in which the ZIP is
// compared with zint.
QString digitsOf(const char *text)
{
    QString out;
    for (const char *c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            out.append(QLatin1Char(*c));
        }
    }
    return out;
}

// Writes the member into a fresh archive and takes the record out. It uses EXPECT because ASSERT
// can only be used in functions that return void.
PropertyList recordOfPostalMember(CFTABarcode &member)
{
    CDDArchive archive(true, kPackageTypeInline, CDDString());
    EXPECT_TRUE(member.Serialize(archive, nullptr));
    return archive.Dettach();
}

// Builds a member from a record and gives ownership to the caller, or null when the record holds
// some other component.
std::unique_ptr<CFTABarcode> readRecord(const PropertyList &record)
{
    CDDArchive archive(false, kPackageTypeInline, CDDString());
    archive.Attach(record);
    std::unique_ptr<CFTComponent> object(
        CFTComponent::SerializeFromArchive(archive, nullptr, nullptr));
    // The object stays owned by its first pointer until the cast has succeeded. Releasing it then
    // avoids a double delete, and on a failed cast it is deleted here.
    auto *member = dynamic_cast<CFTABarcode *>(object.get());
    if (member) {
        object.release();
    }
    return std::unique_ptr<CFTABarcode>(member);
}

} // namespace

TEST_F(PostalMemberTest, CountryOutsideTheCarriersShowsItsLabelOnScreenAndNothingInPrint)
{
    CFTABarcode member(0, 0);
    merge(member, "France", "75008", "1 rue de Rivoli");
    EXPECT_EQ(member.getBarcodeType(), BarcodeTypeNone);
    EXPECT_EQ(member.labelText(), QStringLiteral("Postal Barcode"));
    EXPECT_EQ(member.getLabel()->getString().getData(), QStringLiteral("Postal Barcode"));
    EXPECT_FALSE(member.isEnabled());
    // The box is the label's, and the label is drawn only on screen.
    EXPECT_GT(member.GetSizeX(), 0);
    EXPECT_GT(inkedPixels(render(member, false)), 0);
    EXPECT_EQ(inkedPixels(render(member, true)), 0);

    // The same member with a carrier's country draws bars in print.
    merge(member, "United States", "12345-6789");
    // The same member changes its kind with the next merge. Nine ZIP digits and a check digit take
    // five bars each, and two frame bars make 52.
    EXPECT_EQ(member.getBarcodeType(), BarcodeTypeUSA);
    EXPECT_TRUE(member.isEnabled());
    EXPECT_EQ(postnetOf(render(member, true)).size(), 52u);
}

TEST_F(PostalMemberTest, DrawnBarsAgreeWithZint)
{
    // The expected bars come from the zint program, so the test fails rather than passing
    // unchecked when it is not installed.
    ASSERT_TRUE(lwtest::hasProgram(QStringLiteral("zint"))) << "zint is the outside judge";
    struct Case {
        const char *country;
        const char *zip;
    };
    // Covers the three ZIP lengths of 9, 5 and 11 digits, which give 52, 32 and 62 bars. The
    // second case leaves the country empty and relies on the default one.
    for (const Case &c :
         {Case{"us", "12345-6789"}, Case{"", "90210"}, Case{"us", "00000-0000-01"}}) {
        SCOPED_TRACE(c.zip);
        CFTABarcode member(0, 0);
        merge(member, c.country, c.zip);
        const QImage image = render(member, true);
        EXPECT_EQ(postnetOf(image), postaltest::zintPostnet(digitsOf(c.zip)));
        // The box the member takes: one pitch per bar and one more.
        EXPECT_NEAR(member.GetSizeX(), (postnetOf(image).size() + 1) * 3.2727273, 1e-6);
    }
    for (const char *postcode : {"sw1a 1aa", "EC1A 1BB", "M1 1AE"}) {
        SCOPED_TRACE(postcode);
        CFTABarcode member(0, 0);
        merge(member, "United Kingdom", postcode);
        // zint gets the postcode in capitals and without the blank, while the member is given it
        // as typed, in lower case for the first one.
        QString plain = QString::fromLatin1(postcode).toUpper();
        plain.remove(QLatin1Char(' '));
        const std::string expected = postaltest::zintFourState(kZintRm4scc, plain);
        // Without this check an empty answer from zint would agree with a member that draws
        // nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(fourStateOf(render(member, true)), expected);
    }
    // Set after SetUp and still effective, as the environment reads the settings when asked.
    // Together they form the tracking code of 20 digits: 01, 234, 567094 and 987654321, with the
    // barcode identifier filled up to two digits.
    m_settings.barcodeIdentifier = 1;
    m_settings.serviceTypeIdentifier = 234;
    m_settings.mailerIdentifier = QStringLiteral("567094");
    m_settings.serialNumber = QStringLiteral("987654321");
    for (const char *zip : {"01234", "01234-5678", "01234-5678-91"}) {
        SCOPED_TRACE(zip);
        CFTABarcode member(0, 0);
        member.setUSAOneCodeBarcodeType(true);
        merge(member, "us", zip);
        const QString tracking = QStringLiteral("01234567094987654321");
        const std::string expected = postaltest::zintFourState(
            kZintIntelligentMail, tracking + u'-' + digitsOf(zip));
        // The code has 65 bars whatever the length of the ZIP; the shorter ZIPs do not shorten it.
        ASSERT_EQ(expected.size(), 65u);
        EXPECT_EQ(fourStateOf(render(member, true)), expected);
    }
    // A contact without a ZIP gets no bars in print: the tracking code alone carries no
    // address.
    CFTABarcode member(0, 0);
    member.setUSAOneCodeBarcodeType(true);
    merge(member, "us", "");
    EXPECT_EQ(inkedPixels(render(member, true)), 0);
}

TEST_F(PostalMemberTest, ThreeLabelPrintJobAdvancesTheSerialAndStoresTheNextOne)
{
    ASSERT_TRUE(lwtest::hasProgram(QStringLiteral("zint"))) << "zint is the outside judge";
    // Nine digits for the mailer and six for the serial number; the test above splits the same
    // fifteen digits the other way round.
    m_settings.mailerIdentifier = QStringLiteral("123456789");
    m_settings.serialNumber = QStringLiteral("000041");
    CFTABarcode member(0, 0);
    member.setUSAOneCodeBarcodeType(true);
    merge(member, "USA", "12345-6789");
    CFTABarcode postnet(0, 0); // no Intelligent Mail: no serial of its own, yet reset and advanced
    merge(postnet, "USA", "12345");
    // The page holds plain pointers to both members, which stay owned by this test.
    const CFTComponent::ComponentList page{&postnet, &member};
    ASSERT_TRUE(hasOneCodeBarcode(page));
    // A page with nothing but the POSTNET member has no serial number to advance, so the increment
    // returns false as well.
    EXPECT_FALSE(hasOneCodeBarcode({&postnet}));
    EXPECT_FALSE(incrementOneCodeBarcodeSerialNumber({&postnet}));

    // Puts the run back to the stored number before the first label is drawn.
    resetOneCodeBarcodeSerialNumber(page);
    int advances = 0;
    // The serial is advanced after a label is drawn, so the three labels carry 000041, 000042 and
    // 000043.
    for (int label = 0; label < 3; ++label) {
        SCOPED_TRACE(label);
        const QString serial = QStringLiteral("00004%1").arg(1 + label);
        EXPECT_EQ(member.tracking().serialNumber(), serial);
        // Compares the drawn bars and not just the number, which shows that the cached bars follow
        // the serial. The leading 00 and 702 come from the settings this test leaves at their
        // defaults.
        EXPECT_EQ(fourStateOf(render(member, true)),
                  postaltest::zintFourState(kZintIntelligentMail,
                                            QStringLiteral("00702123456789") + serial +
                                                QStringLiteral("-123456789")));
        ASSERT_TRUE(incrementOneCodeBarcodeSerialNumber(page));
        ++advances;
    }
    // The next free number is the stored one plus the labels printed, 41 + 3, with its leading
    // zeros kept.
    EXPECT_EQ(OneCodeTracking::nextStoredSerialNumber(m_settings, advances),
              QStringLiteral("000044"));

    // The next job starts from the stored number.
    m_settings.serialNumber = OneCodeTracking::nextStoredSerialNumber(m_settings, advances);
    // Storing the number is not enough for a member already in use; the reset makes it start from
    // there.
    resetOneCodeBarcodeSerialNumber(page);
    EXPECT_EQ(member.tracking().serialNumber(), QStringLiteral("000044"));
}

TEST_F(PostalMemberTest, InvalidIntelligentMailDataShowsTheLabelOnScreenOnly)
{
    m_settings.barcodeIdentifier = 5; // second digit above 4: no valid code
    CFTABarcode member(0, 0);
    member.setUSAOneCodeBarcodeType(true);
    merge(member, "us", "12345");
    // States the kind outright, so the missing bars can only be due to the data and not to the
    // country.
    member.setBarcodeType(BarcodeTypeUSA);
    EXPECT_EQ(member.labelText(), QStringLiteral("Invalid barcode data"));
    // No bars are left over for printing, which is why the print image below is blank while the
    // screen still has the label.
    EXPECT_EQ(member.codeBarCount(), 0);
    EXPECT_GT(inkedPixels(render(member, false)), 0);
    EXPECT_EQ(inkedPixels(render(member, true)), 0);
}

// A Canadian civic number of four digits or more has no bars at all, never those of the number
// cut to three digits; the member says so on screen.
TEST_F(PostalMemberTest, CanadianCivicNumberTooLongForTheBarsShowsTheLabelOnScreenOnly)
{
    // The first number has too many digits, the second has a letter attached; neither gives bars.
    for (const char *street : {"1234 Main St", "24A Sussex Drive"}) {
        SCOPED_TRACE(street);
        CFTABarcode member(0, 0);
        merge(member, "Canada", "K1A 0B1", street);
        // The country is still recognised. Only the street data is refused, so the kind stays and
        // the label tells the reason.
        ASSERT_EQ(member.getBarcodeType(), BarcodeTypeCPC);
        // Makes the member work out its bars now, so that the count and the label text below
        // reflect this street.
        member.CacheCodeBars();
        EXPECT_EQ(member.codeBarCount(), 0);
        EXPECT_EQ(member.labelText(), QStringLiteral("Invalid barcode data"));
        EXPECT_GT(inkedPixels(render(member, false)), 0);
        EXPECT_EQ(inkedPixels(render(member, true)), 0);
    }
    // The counterpart with three digits, the longest civic number that the code carries: here the
    // bars do appear.
    CFTABarcode carried(0, 0);
    merge(carried, "Canada", "K1A 0B1", "234 Main St");
    carried.CacheCodeBars();
    EXPECT_EQ(carried.codeBarCount(), 52);
}

TEST_F(PostalMemberTest, KindFromTheAddressFormat)
{
    struct Case {
        const char *countryPart; // null: no country part
        bool custom;
        int type;
    };
    // Without a country part there is no kind. The two rows for "de" differ just in the custom
    // flag, which turns a country without a code of its own into the USA kind.
    const Case cases[] = {
        {nullptr, false, BarcodeTypeNone}, {"us", false, BarcodeTypeUSA},
        {"uk", false, BarcodeTypeRM4SCC},  {"ca", false, BarcodeTypeCPC},
        {"de", false, BarcodeTypeNone},    {"de", true, BarcodeTypeUSA},
    };
    for (const Case &c : cases) {
        // The country part may be null, which must not reach the trace as text.
        SCOPED_TRACE(c.countryPart ? c.countryPart : "none");
        std::unique_ptr<CAddressFormat> root(
            CAddressFormat::createRoot(105, CDDString(QStringLiteral("Test"))));
        if (c.countryPart) {
            root->addSubFormat(104, CDDString(QString::fromLatin1(c.countryPart)), 0, 0);
        }
        root->setCustom(c.custom);
        // Declared after root and so destroyed before it: the member does not outlive the format
        // it gets as a plain pointer.
        CFTABarcode member(0, 0);
        EXPECT_TRUE(member.setFormat(root.get(), 0));
        EXPECT_EQ(member.getBarcodeType(), c.type);
    }
}

TEST_F(PostalMemberTest, MergesOfTheOtherRoleAndOtherCategoriesAreIgnored)
{
    CFTABarcode member(0, 0);
    // The first argument names the role. A new member takes recipient values, so this sender's
    // country is ignored; the next call has the right role but a category the member does not use.
    member.SetString2(false, kCountryPostalMember, 0, CDDString(QStringLiteral("Canada")), kCountryPostalMember, false);
    member.SetString2(true, 1, 0, CDDString(QStringLiteral("Jane")), 1, false);
    EXPECT_TRUE(member.countryText().isEmpty());
    EXPECT_EQ(member.getBarcodeType(), BarcodeTypeNone);

    member.SetToFrom(false);      // a sender's member is never shown
    merge(member, "us", "12345"); // recipient values: ignored now
    EXPECT_TRUE(member.zipText().isEmpty());
    // With the role switched, the sender's values are taken, yet the member stays disabled even
    // with complete data.
    member.SetString2(false, kZipPostalMember, 0, CDDString(QStringLiteral("12345")), kZipPostalMember, false);
    member.SetString2(false, kCountryPostalMember, 0, CDDString(QStringLiteral("us")), kCountryPostalMember, false);
    EXPECT_EQ(member.zipText().getData(), QStringLiteral("12345"));
    EXPECT_FALSE(member.isEnabled());

    textCategory categories[3] = {};
    // Returns the number of categories and fills the array in a fixed order. A null array just
    // asks for the number, and an array that is too short gives 0 instead of a partial list.
    EXPECT_EQ(member.GetContainTextCategories(categories, 3), 3);
    EXPECT_EQ(categories[0], kCountryPostalMember);
    EXPECT_EQ(categories[1], kStreetPostalMember);
    EXPECT_EQ(categories[2], kZipPostalMember);
    EXPECT_EQ(member.GetContainTextCategories(nullptr, 0), 3);
    EXPECT_EQ(member.GetContainTextCategories(categories, 2), 0);
}

TEST_F(PostalMemberTest, RightAlignedMemberKeepsItsRightEdgeAndTellsItsBlock)
{
    // Counts the notifications, so the test can tell a merge that changed something from one that
    // did not.
    struct CountingHost : CFTABarcodeHost {
        void postalBarcodeDidChange(CFTABarcode *) override { ++changes; }
        int changes = 0;
    } host;
    CFTABarcode member(0, 0);
    member.SetAlignment(textAlignmentRight);
    member.SetOrigin(300, 50);
    member.setHost(&host);
    // Taken before the merge, while the box still has the width of the label.
    const double right = member.GetOriginX() + member.GetSizeX();
    merge(member, "us", "12345-6789");
    // The width changes as the bars arrive, so the origin has to move to keep the right edge in
    // place. The 52 bars and one more pitch give 53 * 3.2727273, about 173.45 points.
    EXPECT_NEAR(member.GetOriginX() + member.GetSizeX(), right, 1e-6);
    EXPECT_NEAR(member.GetSizeX(), 53 * 3.2727273, 1e-6);
    EXPECT_GT(host.changes, 0);
    // The same contact again changes nothing.
    host.changes = 0;
    merge(member, "us", "12345-6789");
    EXPECT_EQ(host.changes, 0);
    // The member holds the host only as a pointer, so it is detached before the two go out of
    // scope.
    member.setHost(nullptr);
    EXPECT_EQ(member.GetPaddedTopSizeY(), 10); // below the address lines
    EXPECT_EQ(member.GetPaddedBottomSizeY(), 0);
}

TEST_F(PostalMemberTest, ArchiveRoundTripRestartsTheSerialNumbers)
{
    // Has to come before the record is read, since the member is then built from the record alone.
    registerAddressClasses();
    m_settings.mailerIdentifier = QStringLiteral("123456");
    m_settings.serialNumber = QStringLiteral("000000007");
    CFTABarcode member(0, 0);
    member.SetLocation(BarcodeLocationAbove);
    member.setUSAOneCodeBarcodeType(true);
    merge(member, "United States", "12345-6789", "1 Main St");
    member.setFieldMode(1);
    member.Reset();
    // Moves the serial two steps on from the stored 7, which gives 9. The record is written in
    // this state, so an offset that got into it would show up in the copy.
    member.SetValue(2);
    ASSERT_EQ(member.tracking().serialNumber(), QStringLiteral("000000009"));

    const PropertyList record = recordOfPostalMember(member);
    std::unique_ptr<CFTABarcode> copy = readRecord(record);
    // Stops here when reading gave no barcode member, as the checks below dereference the pointer.
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getClassID(), 8);
    EXPECT_EQ(copy->GetLocation(), BarcodeLocationAbove);
    EXPECT_TRUE(copy->isUSAOneCodeBarcodeType());
    EXPECT_EQ(copy->getBarcodeType(), BarcodeTypeUSA);
    EXPECT_EQ(copy->zipText().getData(), QStringLiteral("12345-6789"));
    EXPECT_EQ(copy->countryText().getData(), QStringLiteral("United States"));
    EXPECT_EQ(copy->streetText().getData(), QStringLiteral("1 Main St"));
    EXPECT_EQ(copy->fieldMode(), 1);
    EXPECT_TRUE(copy->IsAddressPanelMember());
    // The serial offset is not stored: the copy starts again from the first number.
    EXPECT_EQ(copy->tracking().serialNumber(), QStringLiteral("000000007"));
    EXPECT_EQ(fourStateOf(render(*copy, true)).size(), 65u);

    // Written again: the same record.
    EXPECT_EQ(recordOfPostalMember(*copy).toXml(), record.toXml());
}

TEST_F(PostalMemberTest, EmptyCountryTakesTheEnvironmentsDefaultCountry)
{
    // The last row is a country outside the carriers and expects the kind 0, so a default country
    // does not force a barcode.
    const std::pair<const char *, int> cases[] = {
        {"us", BarcodeTypeUSA}, {"uk", BarcodeTypeRM4SCC}, {"ca", BarcodeTypeCPC}, {"fr", 0}};
    for (const auto &[country, type] : cases) {
        SCOPED_TRACE(country);
        // Changed between the members without a new environment; the callback picks up the current
        // value at the merge.
        m_defaultCountry = QString::fromLatin1(country);
        CFTABarcode member(0, 0);
        merge(member, "", "12345");
        EXPECT_EQ(member.getCountryCode().getData(), m_defaultCountry);
        EXPECT_EQ(member.getBarcodeType(), type);
    }
    // A named country wins over the default.
    CFTABarcode member(0, 0);
    merge(member, "Canada", "K1A 0B1", "24 Sussex Drive");
    EXPECT_EQ(member.getCountryCode().getData(), QStringLiteral("ca"));
    EXPECT_EQ(member.getBarcodeType(), BarcodeTypeCPC);
    EXPECT_GT(member.codeBarCount(), 0);
    // The Canadian code has its own pitch and takes two pitches more than it has bars: with 52
    // bars it would be 54 * 2.54, or 137.16 points.
    EXPECT_NEAR(member.GetSizeX(), (member.codeBarCount() + 2) * 2.54, 1e-9);
}
