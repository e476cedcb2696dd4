// The preferences' logic: Intelligent Mail values checked, padded and stored; check boxes that
// store their inverse; unit and country defaults; workflow files recognised.
#include "CAEnvironment.h"
#include "CAPreferencesController.h"
#include "MeasurementUnits.h"
#include "MultiValue.h"
#include "NotificationCenter.h"
#include "Person.h"
#include "PersonFieldAccess.h"
#include "PTAutomatorWorkflow.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace lw;
using Fields = CAPreferencesController::OneCodeFields;

// Checks CAPreferencesController and the settings that reach other code through CAEnvironment,
// CCEnvironment and the shared UserDefaults. The tests write to one process-wide store, so the
// fixture removes the keys both before and after each test: the first clearing gives a known
// start, the second keeps values from reaching whatever runs next. A typical test changes a value
// through the controller, then reads it back by another route, either the raw key or an
// environment getter. The workflow test at the end needs no stored settings, only a temporary
// folder, and so does without the fixture.
class Preferences : public testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        // A test that writes a further key has to add it to this list, or its value survives into
        // the tests that run after it.
        for (const char *key :
             {"FTConvertToLinearAddress", "FTCommaDelimitedAddress", "FTVectorPrinting",
              "FTAddressAutoResize", "FTSuppressCountryField", "CVOneCodeBarcodeIdentifier",
              "CVOneCodeServiceTypeIdentifier", "CVOneCodeMailerIdentifier",
              "CVOneCodeSerialNumber", "FTMeasurementUnits", "DefaultCountry"}) {
            UserDefaults::shared().remove(QString::fromLatin1(key));
        }
    }
};

TEST_F(Preferences, IntelligentMailFieldsAreCheckedAsTheUspsRulesAsk)
{
    using C = CAPreferencesController;
    // The result is a mask with one bit per refused field, so several faults can be reported
    // together, as in the last row. Comparing the whole mask also catches a bit that is set
    // without cause.
    const struct
    {
        // The values stand in the order barcode identifier, service type, mailer identifier,
        // serial number. A 7-digit mailer identifier counts as a 9-digit one, because it is padded
        // to that length when stored; that is why "1234567" with a 7-digit serial number is
        // refused, while the 6-digit "123456" may have 9 serial digits. Either way the two make 15
        // digits.
        Fields fields;
        int invalid;
    } cases[] = {
        {{"14", "999", "123456", "123456789"}, 0},
        {{"00", "000", "0", "0"}, 0},
        {{"94", "702", "123456789", "123456"}, 0},
        // The second digit of a barcode identifier runs from 0 to 4.
        {{"05", "702", "123456", "1"}, C::kInvalidBarcodeIdentifier},
        {{"19", "702", "123456", "1"}, C::kInvalidBarcodeIdentifier},
        {{"99", "702", "123456", "1"}, C::kInvalidBarcodeIdentifier},
        {{"100", "702", "123456", "1"}, C::kInvalidBarcodeIdentifier},
        {{"14", "1000", "123456", "1"}, C::kInvalidServiceType},
        {{"14", "702", "1234567890", "1"}, C::kInvalidMailerIdentifier},
        {{"14", "702", "123456", "1234567890"}, C::kInvalidSerialNumber},
        // A 9-digit Mailer ID leaves 6 digits for the serial number.
        {{"14", "702", "123456789", "1234567"}, C::kInvalidSerialNumber},
        {{"14", "702", "1234567", "1234567"}, C::kInvalidSerialNumber},
        // Text that is not digits is never stored.
        {{"1a", "7-2", "12345x", "-1"},
         C::kInvalidBarcodeIdentifier | C::kInvalidServiceType | C::kInvalidMailerIdentifier |
             C::kInvalidSerialNumber},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(C::verifyOneCodeSettings(c.fields), c.invalid)
            << c.fields.barcodeIdentifier.toStdString() << " " << c.fields.mailerIdentifier.toStdString()
            << " " << c.fields.serialNumber.toStdString();
    }
}

TEST_F(Preferences, TypedTextKeepsItsDigitsCutToTheFieldLength)
{
    // The letters go first and the cut comes after: the digits 7, 0, 2, 9 are cut to three and
    // give "702". Cutting first would leave "7a0" and so only "70".
    EXPECT_EQ(CAPreferencesController::numericOnly(QStringLiteral("7a0b2c9"), 3), "702");
    EXPECT_EQ(CAPreferencesController::numericOnly(QStringLiteral("100"), 2), "10");
    EXPECT_EQ(CAPreferencesController::numericOnly(QStringLiteral("abc"), 9), "");
    // Unicode counts the two Arabic digits as digits as well, so a test such as QChar::isDigit
    // would let them through.
    EXPECT_EQ(CAPreferencesController::numericOnly(QStringLiteral("١٢3"), 9), "3"); // ASCII only
}

TEST_F(Preferences, IntelligentMailValuesAreStoredPaddedAndShownBack)
{
    CAPreferencesController prefs;
    // Each row follows one set of values from typing to storage and back. Barcode identifiers are
    // padded to 2 digits and service types to 3, so "4" becomes "04" and "40" becomes "040". A
    // mailer identifier of up to 6 digits is padded to 6 and its serial number to 9; a longer one
    // is padded to 9 and its serial number to 6. Thus "12345" with "42" gives "012345" and
    // "000000042".
    const struct
    {
        Fields typed;
        QString mailer, serial;
        Fields shown;
    } cases[] = {
        {{"14", "999", "123456", "123456789"}, "123456", "123456789",
         {"14", "999", "123456", "123456789"}},
        {{"4", "40", "12345", "42"}, "012345", "000000042", {"04", "040", "012345", "000000042"}},
        {{"14", "702", "1234567", "42"}, "001234567", "000042", {"14", "702", "001234567", "000042"}},
    };
    for (const auto &c : cases) {
        // A refused save would leave the previous row's values in place and make the comparisons
        // below misleading, so the test stops here.
        ASSERT_TRUE(prefs.saveOneCodeParams(c.typed));
        EXPECT_EQ(CAEnvironment::oneCodeMailerIdentifier(), c.mailer);
        EXPECT_EQ(CAEnvironment::oneCodeSerialNumber(), c.serial);
        EXPECT_EQ(CAPreferencesController::oneCodeValues(), c.shown);
    }
    // Refused values leave the stored ones as they were.
    const Fields before = CAPreferencesController::oneCodeValues();
    // Only the barcode identifier is wrong, yet none of the four values may be stored: a save
    // takes all the fields or none.
    EXPECT_FALSE(prefs.saveOneCodeParams({"05", "702", "123456", "1"}));
    EXPECT_EQ(CAPreferencesController::oneCodeValues(), before);
}

TEST_F(Preferences, AlertListsTheRefusedFieldsInOrder)
{
    using C = CAPreferencesController;
    // A mask carries no order, so the message itself has to put the barcode line before the serial
    // number.
    const QString message =
        C::oneCodeAlertMessage(C::kInvalidSerialNumber | C::kInvalidBarcodeIdentifier);
    EXPECT_EQ(message, "The values in the following field(s) are invalid:\n\t- Barcode ID\n"
                       "\t- Current Serial No.\n\nEnter correct values or revert to the previous "
                       "settings.");
}

TEST_F(Preferences, FlagsStoreTheirDefaultsAndTheInverseBoxesTheirInverse)
{
    // The controller has to exist before the keys are read, since the fixture has just removed
    // them and the checks below expect defaults there.
    CAPreferencesController prefs;
    UserDefaults &d = UserDefaults::shared();
    EXPECT_FALSE(d.object(QStringLiteral("FTConvertToLinearAddress")).toBool());
    EXPECT_TRUE(d.object(QStringLiteral("FTCommaDelimitedAddress")).toBool());
    EXPECT_TRUE(d.object(QStringLiteral("FTVectorPrinting")).toBool());
    // Only the presence of a value is checked here, not which default it is.
    EXPECT_TRUE(d.contains(QStringLiteral("FTAddressAutoResize")));

    // The first two setters are named for the opposite of what their key holds, so true is stored
    // as false. The next two store the value as given.
    prefs.setHideSeparatingCommas(true);
    prefs.setPrintAsRasterImage(true);
    prefs.setAddressAutoResize(true);
    prefs.setSuppressCountryField(true);
    EXPECT_FALSE(d.object(QStringLiteral("FTCommaDelimitedAddress")).toBool());
    EXPECT_FALSE(prefs.isCommaDelimitedAddress());
    EXPECT_FALSE(d.object(QStringLiteral("FTVectorPrinting")).toBool());
    EXPECT_FALSE(prefs.vectorPrinting());
    EXPECT_TRUE(d.object(QStringLiteral("FTAddressAutoResize")).toBool());
    EXPECT_TRUE(CAEnvironment::isSuppressCountryField());

    // Another writer of the same key does not change the flag the controller holds.
    d.setBoolean(QStringLiteral("FTVectorPrinting"), true);
    EXPECT_FALSE(prefs.vectorPrinting());
    // A new controller reads the stored values.
    EXPECT_TRUE(CAPreferencesController().vectorPrinting());
}

TEST_F(Preferences, MillimetresAndGermanyBecomeTheDefaultsAtOnce)
{
    CAPreferencesController prefs;
    int notices = 0;
    // The observer captures a local counter by reference. It has to be removed before the test
    // returns, or a later unit change would write to a variable that no longer exists.
    const auto token = NotificationCenter::shared().addObserver(
        MeasurementUnits::changedNotificationName, nullptr, [&](const auto &) { ++notices; });
    prefs.setMeasurementUnits(cardUnitsMillimeters);
    // No event loop runs in between, so the notice must be sent within the setter, and exactly
    // once.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(CCEnvironment::measurementUnits(), cardUnitsMillimeters);
    NotificationCenter::shared().removeObserver(token);

    const auto countries = CAPreferencesController::countryChoices();
    // Without this the ordering loop would pass on an empty list, having compared nothing.
    ASSERT_GT(countries.size(), 100);
    for (qsizetype i = 1; i < countries.size(); ++i) {
        EXPECT_LE(countries[i - 1].second.compare(countries[i].second, Qt::CaseInsensitive), 0);
    }
    EXPECT_TRUE(prefs.changeCountry(QStringLiteral("Germany")));
    EXPECT_EQ(CAEnvironment::defaultCountry(), "de");
    EXPECT_EQ(CAPreferencesController::defaultCountryName(), "Germany");
    // An unknown name is refused and the code stored for Germany stays.
    EXPECT_FALSE(prefs.changeCountry(QStringLiteral("Atlantis")));
    EXPECT_EQ(CAEnvironment::defaultCountry(), "de");
}

TEST_F(Preferences, TheRunsControllerDecidesWhetherStreetsAreOneLine)
{
    MultiValue addresses;
    addresses.addValue(QVariantMap{{kABAddressStreetKey, QStringLiteral("Flat 2\nHigh St")}},
                       kABAddressWorkLabel);
    Person person;
    person.setValue(QVariant::fromValue(addresses), kABAddressProperty);
    // stringForPersonCategory is given no controller, so the setting has to be changed on the
    // shared one to have an effect on it.
    CAPreferencesController &shared = CAPreferencesController::sharedPreferencesController();
    shared.setConvertToLinearAddress(true);
    EXPECT_EQ(stringForPersonCategory(&person, 1, textCategoryStreet, false), "Flat 2 High St");
    shared.setConvertToLinearAddress(false);
    EXPECT_EQ(stringForPersonCategory(&person, 1, textCategoryStreet, false), "Flat 2\nHigh St");
}

TEST_F(Preferences, PanesAreChosenModuloTheirCount)
{
    EXPECT_EQ(CAPreferencesController::paneIndex(1), 1);
    EXPECT_EQ(CAPreferencesController::paneIndex(4), 1);
    // With three panes, 4 wraps to 1 and -1 to 2. The C++ remainder of -1 by 3 is -1, so negative
    // numbers need an extra step to become a usable index.
    EXPECT_EQ(CAPreferencesController::paneIndex(-1), 2);
    EXPECT_EQ(CAPreferencesController::fontDescription(QFont(QStringLiteral("DejaVu Sans"), 12)),
              "DejaVu Sans - 12.0");
}

TEST(WorkflowFile, OnlyAFolderNamedWorkflowIsOne)
{
    // Real entries are needed, because the name alone does not decide: "plain.workflow" has the
    // right ending but is a file, and "none.workflow" does not exist. The upper-case folder shows
    // that the ending is compared without regard to case.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Mail.WORKFLOW")));
    QFile file(dir.filePath(QStringLiteral("plain.workflow")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(PTAutomatorWorkflow::isWorkflowFile(dir.filePath(QStringLiteral("Mail.WORKFLOW"))));
    EXPECT_FALSE(PTAutomatorWorkflow::isWorkflowFile(file.fileName()));
    EXPECT_FALSE(PTAutomatorWorkflow::isWorkflowFile(dir.filePath(QStringLiteral("none.workflow"))));
    EXPECT_FALSE(PTAutomatorWorkflow::isWorkflowFile(QString()));
    EXPECT_FALSE(PTAutomatorWorkflow::isWorkflowFile(dir.path()));
    // The folder is empty and passes the check above by its name alone; running it must still
    // answer with a non-empty string.
    EXPECT_FALSE(PTAutomatorWorkflow::executeWorkflow(dir.filePath(QStringLiteral("Mail.WORKFLOW")),
                                                      {file.fileName()})
                     .isEmpty());
}

} // namespace
