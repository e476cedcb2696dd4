// The application environment: default country and layouts, calibration per printer, the
// Intelligent Mail settings, contact-source names and the answers it takes from the
// merge-field vocabulary.
#include "CAEnvironment.h"
#include "CATemplateFormat.h"
#include "EnvironmentTestSupport.h"
#include "FTDocumentTypes.h"
#include "LayoutDictionary.h"
#include "MergeFieldVocabulary.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace lw;
using lwtest::EnvironmentFixture;

using ApplicationEnvironment = EnvironmentFixture;

// Checks CAEnvironment's answers against the settings store that this helper hands out. Most tests
// write raw keys, call the environment and compare its answer; several also look at what the call
// left in the store, because some getters write back. The fixture's clearSettings separates cases
// inside one test, and DefaultLayout adds a reset of the recent layouts and loaded template
// stores. Values set through static calls, such as the country list provider and the export save
// type, are put back at the end of the test that sets them.
UserDefaults &defaultsApplicationEnvironment()
{
    return UserDefaults::shared();
}

TEST_F(ApplicationEnvironment, HooksAreAnsweredFromTheVocabulary)
{
    const CCEnvironment &environment = CAEnvironment::sharedEnvironment();
    EXPECT_EQ(environment.productDocumentType(), QStringLiteral("LabelDocumentType"));
    for (textCategory category : {17, 28, 128, 104, -1}) {
        // The expected side is the vocabulary's own answer, so this pins agreement and not the
        // wording of a label. The two must also agree on the negative category -1.
        EXPECT_EQ(environment.getLabelFromTextCategory(category),
                  MergeFieldVocabulary::getLabelFromTextCategory(category))
            << category;
    }
    EXPECT_EQ(environment.textCategoryTypes(), MergeFieldVocabulary::textCategoryTypes());
    // The count is fixed here on purpose of the comparison above: that one still passes when both
    // lists grow together, so a new or removed category needs this number changed too.
    EXPECT_EQ(environment.textCategoryTypes().size(), 56);
    EXPECT_EQ(CAEnvironment::defaultTemplate(), QStringLiteral("name_company"));
}

TEST_F(ApplicationEnvironment, DefaultCountryComesFromTheSettingTheRegionOrUs)
{
    struct Case {
        const char *stored; // "DefaultCountry"; null: none
        const char *region; // "Country"; null: none
        const char *answer;
    };
    // Each row stores a region. The last one stores an empty string, which falls back to "us" just
    // as the unknown "XX" does.
    const Case cases[] = {
        {"fr", "DE", "fr"},    // a stored choice wins
        {nullptr, "DE", "de"}, // the region, lower-cased, when the country list knows it
        {nullptr, "de", "de"}, {nullptr, "XX", "us"}, // unknown regions fall back
        {nullptr, "", "us"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // A lookup stores its answer under "DefaultCountry". Without this reset the second row
        // would find "fr" from the first one as a stored choice and never reach its region.
        clearSettings();
        if (c.stored) {
            defaultsApplicationEnvironment().setString(QStringLiteral("DefaultCountry"), QString::fromLatin1(c.stored));
        }
        if (c.region) {
            defaultsApplicationEnvironment().setString(QStringLiteral("Country"), QString::fromLatin1(c.region));
        }
        const QString answer = QString::fromLatin1(c.answer);
        EXPECT_EQ(CAEnvironment::defaultCountry(), answer);
        // The answer is left in the settings in every case, so from then on it counts as a stored
        // choice and a later change of region no longer alters it.
        EXPECT_EQ(defaultsApplicationEnvironment().object(QStringLiteral("DefaultCountry")).toString(), answer);
    }

    // The country list is the address layer's when it installs one.
    clearSettings();
    defaultsApplicationEnvironment().setString(QStringLiteral("Country"), QStringLiteral("DE"));
    // The provider's list replaces the usual one instead of adding to it: "DE", which gave "de" in
    // the table, is now unknown and falls back to "us".
    CAEnvironment::setCountryListProvider([] { return QStringList{QStringLiteral("at")}; });
    EXPECT_EQ(CAEnvironment::defaultCountry(), QStringLiteral("us"));
    // The lookup above has just stored "us", which would win over the new region.
    clearSettings();
    // The region is in capitals while the provider lists "at", so it has to be lower-cased before
    // it is looked up.
    defaultsApplicationEnvironment().setString(QStringLiteral("Country"), QStringLiteral("AT"));
    EXPECT_EQ(CAEnvironment::defaultCountry(), QStringLiteral("at"));
    // The provider is set by a static call, so an empty one is put back to keep the one-country
    // list from reaching later tests.
    CAEnvironment::setCountryListProvider({});
}

// Clears the layout state on both sides of a test, because the test below edits the predefined
// lists in place and stores a recent layout. Left alone, either would change which default layout
// a later test gets.
class DefaultLayout : public EnvironmentFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first and the base tear-down last, so that forget touches the
        // settings only while the fixture is in force.
        EnvironmentFixture::SetUp();
        forget();
    }
    void TearDown() override
    {
        forget();
        EnvironmentFixture::TearDown();
    }
    static void forget()
    {
        // The recent layouts are kept under a separate key for each document type, so each key is
        // removed by itself.
        for (documentType type : {documentTypeLabel, documentTypeEnvelope, documentTypePostcard}) {
            defaultsApplicationEnvironment().remove(CATemplateFormat::recentPrefKey(type));
        }
        // The loaded lists are dropped after the keys are gone, so a later load cannot pick up a
        // recent layout that is about to be removed.
        CATemplateFormat::forgetLoadedStores();
    }
};

TEST_F(DefaultLayout, NamedPredefinedLayoutPerTypeUnlessARecentOneComesFirst)
{
    const std::pair<documentType, const char *> named[] = {
        {documentTypeLabel, "Avery 30 Labels (2-5/8*1in)"},
        {documentTypeEnvelope, "#10 (Commercial) (4-1/8*9-1/2in)"},
        {documentTypePostcard, "US Standard Postcard (6*4in)"},
    };
    for (const auto &[type, id] : named) {
        const auto layout = CAEnvironment::defaultLayout(type);
        // Stops the test on a null layout, since the next line dereferences it.
        ASSERT_TRUE(layout) << type;
        EXPECT_EQ(layout->ID(), QString::fromLatin1(id));
    }
    // An unknown type gives null and does not fall back to the layouts of another type.
    EXPECT_EQ(CAEnvironment::defaultLayout(7), nullptr); // a type without layouts

    // A recent label layout comes first, unless the caller asks past the recent ones.
    const auto a4 = CATemplateFormat::findPredefLayout(
        documentTypeLabel, QStringLiteral("Standard Papers"), QStringLiteral("A4 (210*297mm)"));
    ASSERT_TRUE(a4);
    // Recent layouts are stored as an array of layout dictionaries, even when there is just one.
    PropertyList recent = PropertyList::array();
    recent.append(LayoutDictionary::fromLayout(*a4));
    defaultsApplicationEnvironment().setObject(CATemplateFormat::recentPrefKey(documentTypeLabel), recent);
    // Compares with the layout found above and not merely with its identifier, so the stored
    // dictionary has to lead back to that predefined layout.
    EXPECT_EQ(CAEnvironment::defaultLayout(documentTypeLabel), a4);
    // With false as second argument the recent entry is passed over, although it is still stored,
    // and the named layout is the answer again.
    EXPECT_EQ(CAEnvironment::defaultLayout(documentTypeLabel, false)->ID(),
              QStringLiteral("Avery 30 Labels (2-5/8*1in)"));

    // Of several layouts with the identifier, the last one wins.
    LayoutList *predefined = CATemplateFormat::predefLayouts(documentTypeEnvelope);
    ASSERT_TRUE(predefined);
    // The copy carries the same identifier as its source, so the envelope list then holds two
    // matches and only the object itself tells them apart.
    const auto twin = CAEnvironment::defaultLayout(documentTypeEnvelope)->copy();
    // This appends to the list that defaultLayout searches, not to a private copy, which is why
    // the fixture has to forget the loaded stores afterwards.
    predefined->append(twin);
    EXPECT_EQ(CAEnvironment::defaultLayout(documentTypeEnvelope), twin);

    // Without the named layout, the type's first predefined layout.
    predefined = CATemplateFormat::predefLayouts(documentTypePostcard);
    const auto first = predefined->first();
    // Removes every layout with the identifier the postcard default is looked up by, so that the
    // lookup has to take its fallback.
    predefined->removeIf(
        [](const auto &l) { return l->ID() == QStringLiteral("US Standard Postcard (6*4in)"); });
    // The fallback is compared with first(), which needs a list that is not empty.
    ASSERT_FALSE(predefined->isEmpty());
    EXPECT_EQ(CAEnvironment::defaultLayout(documentTypePostcard), predefined->first());
}

TEST_F(ApplicationEnvironment, CalibrationIsKeptPerPrinterAndSaved)
{
    // A printer without calibration gives a null property list, which callers can tell from a
    // stored dictionary.
    EXPECT_TRUE(CAEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Laser")).isNull());

    PropertyList laser = PropertyList::dictionary();
    // The offsets and the scale are stored as text with two decimals; only the enabled flag is a
    // boolean.
    laser.insert(QStringLiteral("FTCalibrationHorizontal"), PropertyList::string("1.50"));
    laser.insert(QStringLiteral("FTCalibrationVertical"), PropertyList::string("-0.25"));
    laser.insert(QStringLiteral("FTCalibrationScale"), PropertyList::string("100.00"));
    laser.insert(QStringLiteral("FTCalibrationScaleEnabled"), PropertyList::boolean(true));
    PropertyList inkjet = laser;
    // The two dictionaries differ in this one value, so a mix-up of the printers shows up in the
    // comparisons below.
    inkjet.insert(QStringLiteral("FTCalibrationHorizontal"), PropertyList::string("0.00"));

    CAEnvironment::setCalibrationSettings(laser, QStringLiteral("Laser"));
    CAEnvironment::setCalibrationSettings(inkjet, QStringLiteral("Ink Jet"));
    EXPECT_EQ(CAEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Laser")), laser);
    EXPECT_EQ(CAEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Ink Jet")), inkjet);
    // Printer names are compared with their case: "laser" does not find the entry of "Laser".
    EXPECT_TRUE(CAEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("laser")).isNull());
    // The setter has already saved, with no separate call here. The Python check below depends on
    // that, since another process sees only the file.
    EXPECT_FALSE(defaultsApplicationEnvironment().hasUnsavedChanges());

    // Python's plist reader sees one dictionary per printer in the settings file.
    if (lwtest::hasProgram(QStringLiteral("python3"))) {
        // Reads the settings file with an independent parser and prints the calibration part as
        // JSON. A machine without python3 skips this block and still runs the rest of the test.
        const lwtest::ProcessResult r =
            lwtest::run(QStringLiteral("python3"),
                        {QStringLiteral("-c"),
                         QStringLiteral("import json,plistlib,sys;"
                                        "print(json.dumps(plistlib.load(open(sys.argv[1],'rb'))"
                                        "['FTCalibration'],sort_keys=True))"),
                         defaultsApplicationEnvironment().filePath()});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject all = QJsonDocument::fromJson(r.out).object();
        // QJsonObject returns its keys sorted, so "Ink Jet" comes before "Laser" whatever order
        // they were written in.
        EXPECT_EQ(all.keys(), (QStringList{QStringLiteral("Ink Jet"), QStringLiteral("Laser")}));
        const QJsonObject l = all.value(QStringLiteral("Laser")).toObject();
        EXPECT_EQ(l.value(QStringLiteral("FTCalibrationVertical")).toString(),
                  QStringLiteral("-0.25"));
        EXPECT_TRUE(l.value(QStringLiteral("FTCalibrationScaleEnabled")).toBool());
    }

    // Writing a null property list removes the entry of that printer and leaves the others as they
    // were.
    CAEnvironment::setCalibrationSettings(PropertyList(), QStringLiteral("Ink Jet"));
    EXPECT_TRUE(
        CAEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Ink Jet")).isNull());
    EXPECT_EQ(CAEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Laser")), laser);

    // A stored value that is no dictionary is started afresh.
    defaultsApplicationEnvironment().setString(QStringLiteral("FTCalibration"), QStringLiteral("broken"));
    // A string where the dictionary belongs reads as no calibration.
    EXPECT_TRUE(CAEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Laser")).isNull());
    CAEnvironment::setCalibrationSettings(laser, QStringLiteral("Laser"));
    // The write replaced the string with a new dictionary, so it holds the one printer just
    // written and nothing from before.
    EXPECT_EQ(defaultsApplicationEnvironment().dictionary(QStringLiteral("FTCalibration")).keys(),
              QStringList{QStringLiteral("Laser")});
}

TEST_F(ApplicationEnvironment, IntelligentMailSettersCutAndReduceTheirValues)
{
    struct Case {
        const char *what;
        // The numeric setters return whether they accepted the value, the text setters return
        // nothing. The lambdas for the latter return true so that all fit one table.
        std::function<bool()> write;
        const char *key;
        PropertyList stored;
    };
    // Builds a string property, so the comparison also covers the stored type: a number 4 would
    // not equal the text "000000004".
    const auto s = [](const char *text) { return PropertyList::string(QString::fromLatin1(text)); };
    // Numbers keep their last digits and texts their first ones: 1234 becomes 234 and 123456
    // becomes 3456, but "123456789012" becomes "123456789" and "0000000042" becomes "000000004".
    // Row order matters, because rows with the same key overwrite each other and the checks after
    // the loop expect the last one.
    const Case cases[] = {
        {"barcode identifier 1234", [] { return CAEnvironment::setOneCodeBarcodeIdentifier(1234); },
         "CVOneCodeBarcodeIdentifier", PropertyList::integer(234)},
        {"barcode identifier 40", [] { return CAEnvironment::setOneCodeBarcodeIdentifier(40); },
         "CVOneCodeBarcodeIdentifier", PropertyList::integer(40)},
        {"service type 123456",
         [] { return CAEnvironment::setOneCodeServiceTypeIdentifier(123456); },
         "CVOneCodeServiceTypeIdentifier", PropertyList::integer(3456)},
        {"mailer id of 12 digits",
         [] {
             CAEnvironment::setOneCodeMailerIdentifier(QStringLiteral("123456789012"));
             return true;
         },
         "CVOneCodeMailerIdentifier", s("123456789")},
        {"mailer id of 6 digits",
         [] {
             CAEnvironment::setOneCodeMailerIdentifier(QStringLiteral("012345"));
             return true;
         },
         "CVOneCodeMailerIdentifier", s("012345")},
        {"serial of 10 digits",
         [] {
             CAEnvironment::setOneCodeSerialNumber(QStringLiteral("0000000042"));
             return true;
         },
         "CVOneCodeSerialNumber", s("000000004")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.write());
        EXPECT_EQ(defaultsApplicationEnvironment().object(QString::fromLatin1(c.key)), c.stored);
    }
    // The getters return what the last row for each key stored, hence 40 and not 234, and the
    // six-digit mailer id with its leading zero.
    EXPECT_EQ(CAEnvironment::oneCodeBarcodeIdentifier(), 40);
    EXPECT_EQ(CAEnvironment::oneCodeServiceTypeIdentifier(), 3456);
    EXPECT_EQ(CAEnvironment::oneCodeMailerIdentifier(), QStringLiteral("012345"));
    EXPECT_EQ(CAEnvironment::oneCodeSerialNumber(), QStringLiteral("000000004"));

    // Refused and ignored values change nothing.
    EXPECT_FALSE(CAEnvironment::setOneCodeBarcodeIdentifier(-5));
    EXPECT_FALSE(CAEnvironment::setOneCodeServiceTypeIdentifier(-702));
    // The text setters report nothing, so only the unchanged getters below show that a null string
    // was ignored.
    CAEnvironment::setOneCodeMailerIdentifier(QString());
    CAEnvironment::setOneCodeSerialNumber(QString());
    EXPECT_EQ(CAEnvironment::oneCodeBarcodeIdentifier(), 40);
    EXPECT_EQ(CAEnvironment::oneCodeServiceTypeIdentifier(), 3456);
    EXPECT_EQ(CAEnvironment::oneCodeMailerIdentifier(), QStringLiteral("012345"));
    EXPECT_EQ(CAEnvironment::oneCodeSerialNumber(), QStringLiteral("000000004"));

    // A number where a digit string belongs is replaced by the default, leading zeros and all.
    defaultsApplicationEnvironment().setInteger(QStringLiteral("CVOneCodeSerialNumber"), 123);
    // This number has nine digits, a length the text setter keeps. It is replaced all the same,
    // because its type alone rules it out.
    defaultsApplicationEnvironment().setInteger(QStringLiteral("CVOneCodeMailerIdentifier"), 900000001);
    // The defaults are six digits for the serial and nine for the mailer id, together the fifteen
    // that an Intelligent Mail barcode holds for the pair.
    EXPECT_EQ(CAEnvironment::oneCodeSerialNumber(), QStringLiteral("000000"));
    EXPECT_EQ(CAEnvironment::oneCodeMailerIdentifier(), QStringLiteral("000000000"));
    // Reading has also mended the store: the number is gone and the default text stands in its
    // place.
    EXPECT_EQ(defaultsApplicationEnvironment().object(QStringLiteral("CVOneCodeSerialNumber")), s("000000"));
    EXPECT_EQ(defaultsApplicationEnvironment().object(QStringLiteral("CVOneCodeMailerIdentifier")), s("000000000"));
}

TEST_F(ApplicationEnvironment, ContactSourcesMapToApplicationsAndCacheNames)
{
    struct Case {
        QString source;
        const char *application; // null: none
        const char *cache;       // null: none
    };
    // The two file sources have a cache name but no application. The last three rows have neither,
    // and "vcard file" differs from the known source in case alone.
    const Case cases[] = {
        {ContactsEntourage, "Microsoft Entourage", "Entourage"},
        {ContactsOutlook, "Microsoft Outlook", "Outlook"},
        {ContactsEudora, "Eudora", "Eudora"},
        {ContactsNowContacts, "Now Contact - OS X", "NowContacts"},
        {ContactsExcel, "Microsoft Excel", "Excel"},
        {ContactsFileMaker, "FileMaker Pro", "FileMaker"},
        {ContactsNumbers, "Numbers", "Numbers"},
        {ContactsVCFSource, nullptr, "VCFSource"},
        {ContactsTextFileSource, nullptr, "TextFileSource"},
        {QStringLiteral("vcard file"), nullptr, nullptr}, // names compare exactly
        {QStringLiteral("Contacts"), nullptr, nullptr},
        {QString(), nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const QString application = CAEnvironment::getApplicationNameFromDataSourceName(c.source);
        const QString cache = CAEnvironment::getCacheNameFromDataSourceName(c.source);
        // Checked apart from the text, because Qt treats a null and an empty QString as equal and
        // the comparison below could not tell them apart.
        EXPECT_EQ(application.isNull(), c.application == nullptr);
        EXPECT_EQ(cache.isNull(), c.cache == nullptr);
        if (c.application) {
            EXPECT_EQ(application, QString::fromLatin1(c.application));
        }
        if (c.cache) {
            EXPECT_EQ(cache, QString::fromLatin1(c.cache));
        }
    }
    // The table uses the constants themselves, so it would still pass if their text changed. These
    // lines pin the spelling that is matched exactly.
    EXPECT_EQ(ContactsVCFSource, QStringLiteral("vCard File"));
    EXPECT_EQ(ContactsNowContacts, QStringLiteral("Now Contact"));
    // The key is a fixed prefix followed by the given name, here the cache name of the Excel
    // source.
    EXPECT_EQ(CAEnvironment::applicationPathKey(QStringLiteral("Excel")),
              QStringLiteral("ApplicationPathExcel"));
}

TEST_F(ApplicationEnvironment, PerRunValuesAreNotSettings)
{
    CAEnvironment &environment = CAEnvironment::sharedEnvironment();
    // Both values are set in turn, so the test does not pass merely because the flag happened to
    // start out with one of them.
    environment.setCanUpdatePerson(true);
    EXPECT_TRUE(environment.canUpdatePerson());
    environment.setCanUpdatePerson(false);
    EXPECT_FALSE(environment.canUpdatePerson());

    CAEnvironment::setRecentExportSaveType(3);
    EXPECT_EQ(CAEnvironment::recentExportSaveType(), 3);
    // The value is set through a static call and outlives this test, so it is returned to 0.
    CAEnvironment::setRecentExportSaveType(0);
}

} // namespace
