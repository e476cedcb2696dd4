// The common environment: settings and their defaults, the factory hooks, bundle settings and
// web links, the temporary copies of pictures, clip-art folders and full-size clip art.
#include "CAEnvironment.h"
#include "CCEnvironment.h"
#include "EnvironmentTestSupport.h"
#include "FTComponentWrapper.h"
#include "FTModelHooks.h"
#include "ImageRegistry.h"
#include "KeyedArchiveCodec.h"
#include "MeasurementUnits.h"
#include "NotificationCenter.h"
#include "Paths.h"
#include "PlatformException.h"
#include "TestSupport.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include <sys/stat.h>

namespace {

using namespace lw;
using lwtest::EnvironmentFixture;
using lwtest::ResourcesOverride;

using Environment = EnvironmentFixture;

// The settings object is shared, so a value written by one test would be visible to the next.
// Several tests assert that a key is absent before they touch it and therefore depend on the
// fixture to start them without leftovers.
UserDefaults &defaults()
{
    return UserDefaults::shared();
}

// An environment of the common layer alone, to see the state a new instance starts with.
class PlainEnvironment : public CCEnvironment
{
public:
    QString productDocumentType() const override { return QStringLiteral("PlainType"); }
    // Nothing beyond these two members is overridden, so other questions, such as
    // textCategoryTypes() or the text of the feedback mail, are answered by the common layer
    // itself and not by the application's environment.
    QString getLabelFromTextCategory(textCategory) const override { return {}; }
};

// Writes a file and hands its path back, so that a call can stand where a path is needed. Opening
// with WriteOnly truncates, so a second call for the same path replaces the content; the test of
// temporary copies uses this to make a source differ from its copy.
QString writeFile(const QString &path, const QByteArray &data)
{
    // QFile::open() does not create folders, so the parents have to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so compiles only
    // in functions that return void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The data may sit in the buffer of QFile until the local object is destroyed at the return;
    // by the time the caller has the path, the file is closed and complete.
    file.write(data);
    return path;
}

// ---- Settings

struct DefaultCase {
    const char *key;
    // Wraps the typed getter in a PropertyList, so getters that return booleans, numbers and
    // strings fit in one table and go through one comparison.
    std::function<PropertyList()> read;
    PropertyList answer;
    bool stored;                   // whether the first read leaves the default in the settings
    PropertyList storedValue = {}; // when it differs from the answer
};

// Walks a table of getters whose keys are still unset. It checks the answer, then what the read
// left behind in the settings, then the answer again. A new setting with a default belongs in this
// table, with the stored flag saying whether its getter writes the default on first use.
TEST_F(Environment, EveryGetterAnswersItsDefaultAndStoresItOnlyWhereItShould)
{
    using B = PropertyList;
    // The autosaving row is the one that fills in the last field: the getter answers the real
    // number 300.0 while the settings hold the integer 300, because the delay is kept in whole
    // seconds.
    const DefaultCase cases[] = {
        {"FTCheckSpellingAsYouTypeOnDefault",
         [] { return B::boolean(CCEnvironment::checkSpellingAsYouTypeOnDefault()); },
         B::boolean(true), false},
        {"FTColorPanelVisible", [] { return B::boolean(CCEnvironment::colorPanelVisible()); },
         B::boolean(false), true},
        {"FTFontPanelVisible", [] { return B::boolean(CCEnvironment::fontPanelVisible()); },
         B::boolean(false), true},
        {"FTEdgeComponentsSnapping",
         [] { return B::boolean(CCEnvironment::edgeComponentsSnapping()); }, B::boolean(true),
         true},
        {"FTCenterComponentsSnapping",
         [] { return B::boolean(CCEnvironment::centerComponentsSnapping()); }, B::boolean(false),
         true},
        {"FTNeedShowWellcomeWindow",
         [] { return B::boolean(CCEnvironment::isNeedShowWellcomeWindow()); }, B::boolean(true),
         true},
        {"FTAutosavingDelay", [] { return B::real(CCEnvironment::autosavingDelay()); },
         B::real(300.0), true, B::integer(300)},
        {"FTPrefferedDefaultAddressSource",
         [] { return B::integer(CCEnvironment::preferredDefaultAddressSource()); }, B::integer(1),
         true},
        {"FTSaveAsTemplate", [] { return B::boolean(CCEnvironment::saveAsTemplate()); },
         B::boolean(false), true},
        {"FTRenderCurrentPageOnly",
         [] { return B::boolean(CCEnvironment::renderCurrentPageOnly()); }, B::boolean(true), true},
        {"PictureViewItemId", [] { return B::string(CCEnvironment::pictureViewItemId()); },
         B::string(QStringLiteral("photos")), false},
        {"NeedShowGoogleImageSearchAlert",
         [] { return B::boolean(CCEnvironment::needShowGoogleImageSearchAlert()); },
         B::boolean(true), true},
        {"FTStartingDocument", [] { return B::integer(CAEnvironment::startingDocument()); },
         B::integer(0), true},
        {"FTDesignTab", [] { return B::integer(CAEnvironment::openedDesignTab()); }, B::integer(1),
         false},
        {"FTDesignPane", [] { return B::integer(CAEnvironment::openedDesignPicturesPane()); },
         B::integer(0), false},
        {"FTAddressWindowVisible", [] { return B::boolean(CAEnvironment::addressWindowVisible()); },
         B::boolean(true), false},
        {"FTDesignWindowVisible", [] { return B::boolean(CAEnvironment::designWindowVisible()); },
         B::boolean(true), false},
        {"FTDesignPaneHeight", [] { return B::real(CAEnvironment::openedDesignHeight()); },
         B::real(470.0), false},
        {"CVImportMediaItemId", [] { return B::string(CAEnvironment::catalogDesignItemId()); },
         B::string(QStringLiteral("contacts")), false},
        {"CVAddressViewItemId", [] { return B::string(CAEnvironment::addressViewItemId()); },
         B::string(QStringLiteral("panels")), false},
        {"CVContactsViewItemId", [] { return B::string(CAEnvironment::contactsViewItemId()); },
         B::string(QStringLiteral("recipients")), false},
        {"CVPictureViewItemId", [] { return B::string(CAEnvironment::pictureViewItemId()); },
         B::string(QStringLiteral("photos")), false},
        {"CVClipartViewItemId", [] { return B::string(CAEnvironment::clipartViewItemId()); },
         B::string(QStringLiteral("clipart")), false},
        {"CVOneCodeBarcodeIdentifier",
         [] { return B::integer(CAEnvironment::oneCodeBarcodeIdentifier()); }, B::integer(0), true},
        {"CVOneCodeServiceTypeIdentifier",
         [] { return B::integer(CAEnvironment::oneCodeServiceTypeIdentifier()); }, B::integer(702),
         true},
        {"CVOneCodeMailerIdentifier",
         [] { return B::string(CAEnvironment::oneCodeMailerIdentifier()); },
         B::string(QStringLiteral("000000000")), true},
        {"CVOneCodeSerialNumber", [] { return B::string(CAEnvironment::oneCodeSerialNumber()); },
         B::string(QStringLiteral("000000")), true},
        {"CVOneCodeRememberLastSerialNumber",
         [] { return B::boolean(CAEnvironment::isOneCodeRememberLastSerialNumber()); },
         B::boolean(true), true},
        {"CVUseOneCodeBarcode", [] { return B::boolean(CAEnvironment::isUseOneCodeBarcode()); },
         B::boolean(false), true},
        {"FTSuppressCountryField",
         [] { return B::boolean(CAEnvironment::isSuppressCountryField()); }, B::boolean(false),
         true},
    };
    for (const DefaultCase &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        // ASSERT ends the whole test here, since a value already present would mean that the
        // getter is not answering its default. It also catches two rows that use the same key when
        // the first of them stores its default.
        ASSERT_FALSE(defaults().contains(key));
        EXPECT_EQ(c.read(), c.answer);
        if (c.stored) {
            // A null storedValue, which is what a row gets when it leaves the field out, means
            // that the settings must hold the same value as the answer.
            const PropertyList expected = c.storedValue.isNull() ? c.answer : c.storedValue;
            EXPECT_EQ(defaults().object(key), expected);
        } else {
            // With the key left absent, "not chosen yet" can still be told from "chosen, and equal
            // to the default".
            EXPECT_FALSE(defaults().contains(key));
        }
        // For a getter that stores its default, the second read takes the other path: the key now
        // exists and its value has to convert back. The autosaving delay, for example, must turn
        // the stored integer 300 into 300.0 again.
        EXPECT_EQ(c.read(), c.answer); // and the same again
    }
}

// Keeps what the getter answers apart from what lies in the settings, since the two may differ in
// kind. Writing a delay of 90.7 stores the integer 90, and the getter answers the real number
// 90.0.
struct RoundTripCase {
    const char *key;
    std::function<void()> write;
    std::function<PropertyList()> read;
    PropertyList answer;
    PropertyList stored;
};

// The values written differ from the defaults that the previous test lists for the same keys, so a
// getter that ignored the settings and answered its default would fail here. DefaultCountry has no
// row in that table and is checked here alone.
TEST_F(Environment, SettersStoreUnderTheirKeysAndGettersReadItBack)
{
    using B = PropertyList;
    const auto s = [](const char *text) { return B::string(QString::fromLatin1(text)); };
    const RoundTripCase cases[] = {
        {"FTCheckSpellingAsYouTypeOnDefault",
         [] { CCEnvironment::setCheckSpellingAsYouTypeOnDefault(false); },
         [] { return B::boolean(CCEnvironment::checkSpellingAsYouTypeOnDefault()); },
         B::boolean(false), B::boolean(false)},
        {"FTColorPanelVisible", [] { CCEnvironment::setColorPanelVisible(true); },
         [] { return B::boolean(CCEnvironment::colorPanelVisible()); }, B::boolean(true),
         B::boolean(true)},
        {"FTFontPanelVisible", [] { CCEnvironment::setFontPanelVisible(true); },
         [] { return B::boolean(CCEnvironment::fontPanelVisible()); }, B::boolean(true),
         B::boolean(true)},
        {"FTEdgeComponentsSnapping", [] { CCEnvironment::setEdgeComponentsSnapping(false); },
         [] { return B::boolean(CCEnvironment::edgeComponentsSnapping()); }, B::boolean(false),
         B::boolean(false)},
        {"FTCenterComponentsSnapping", [] { CCEnvironment::setCenterComponentsSnapping(true); },
         [] { return B::boolean(CCEnvironment::centerComponentsSnapping()); }, B::boolean(true),
         B::boolean(true)},
        {"FTNeedShowWellcomeWindow", [] { CCEnvironment::setNeedShowWellcomeWindow(false); },
         [] { return B::boolean(CCEnvironment::isNeedShowWellcomeWindow()); }, B::boolean(false),
         B::boolean(false)},
        {"FTAutosavingDelay", [] { CCEnvironment::setAutosavingDelay(90.7); },
         [] { return B::real(CCEnvironment::autosavingDelay()); }, B::real(90.0), B::integer(90)},
        {"FTPrefferedDefaultAddressSource",
         [] { CCEnvironment::setPreferredDefaultAddressSource(2); },
         [] { return B::integer(CCEnvironment::preferredDefaultAddressSource()); }, B::integer(2),
         B::integer(2)},
        {"FTSaveAsTemplate", [] { CCEnvironment::setSaveAsTemplate(true); },
         [] { return B::boolean(CCEnvironment::saveAsTemplate()); }, B::boolean(true),
         B::boolean(true)},
        {"FTRenderCurrentPageOnly", [] { CCEnvironment::setRenderCurrentPageOnly(false); },
         [] { return B::boolean(CCEnvironment::renderCurrentPageOnly()); }, B::boolean(false),
         B::boolean(false)},
        {"PictureViewItemId",
         [] { CCEnvironment::setPictureViewItemId(QStringLiteral("folders")); },
         [] { return B::string(CCEnvironment::pictureViewItemId()); }, s("folders"), s("folders")},
        {"NeedShowGoogleImageSearchAlert",
         [] { CCEnvironment::setNeedShowGoogleImageSearchAlert(false); },
         [] { return B::boolean(CCEnvironment::needShowGoogleImageSearchAlert()); },
         B::boolean(false), B::boolean(false)},
        {"FTStartingDocument", [] { CAEnvironment::setStartingDocument(2); },
         [] { return B::integer(CAEnvironment::startingDocument()); }, B::integer(2),
         B::integer(2)},
        {"FTDesignTab", [] { CAEnvironment::setOpenedDesignTab(3); },
         [] { return B::integer(CAEnvironment::openedDesignTab()); }, B::integer(3), B::integer(3)},
        {"FTDesignPane", [] { CAEnvironment::setOpenedDesignPicturesPane(1); },
         [] { return B::integer(CAEnvironment::openedDesignPicturesPane()); }, B::integer(1),
         B::integer(1)},
        {"FTAddressWindowVisible", [] { CAEnvironment::setAddressWindowVisible(false); },
         [] { return B::boolean(CAEnvironment::addressWindowVisible()); }, B::boolean(false),
         B::boolean(false)},
        {"FTDesignWindowVisible", [] { CAEnvironment::setDesignWindowVisible(false); },
         [] { return B::boolean(CAEnvironment::designWindowVisible()); }, B::boolean(false),
         B::boolean(false)},
        {"FTDesignPaneHeight", [] { CAEnvironment::setOpenedDesignHeight(512.5); },
         [] { return B::real(CAEnvironment::openedDesignHeight()); }, B::real(512.5),
         B::real(512.5)},
        {"CVImportMediaItemId",
         [] { CAEnvironment::setCatalogDesignItemId(QStringLiteral("picture")); },
         [] { return B::string(CAEnvironment::catalogDesignItemId()); }, s("picture"),
         s("picture")},
        {"CVAddressViewItemId", [] { CAEnvironment::setAddressViewItemId(QStringLiteral("list")); },
         [] { return B::string(CAEnvironment::addressViewItemId()); }, s("list"), s("list")},
        {"CVContactsViewItemId",
         [] { CAEnvironment::setContactsViewItemId(QStringLiteral("senders")); },
         [] { return B::string(CAEnvironment::contactsViewItemId()); }, s("senders"), s("senders")},
        {"CVPictureViewItemId",
         [] { CAEnvironment::setPictureViewItemId(QStringLiteral("iPhoto")); },
         [] { return B::string(CAEnvironment::pictureViewItemId()); }, s("iPhoto"), s("iPhoto")},
        {"CVClipartViewItemId",
         [] { CAEnvironment::setClipartViewItemId(QStringLiteral("masks")); },
         [] { return B::string(CAEnvironment::clipartViewItemId()); }, s("masks"), s("masks")},
        {"DefaultCountry", [] { CAEnvironment::setDefaultCountry(QStringLiteral("ca")); },
         [] { return B::string(CAEnvironment::defaultCountry()); }, s("ca"), s("ca")},
        {"CVOneCodeRememberLastSerialNumber",
         [] { CAEnvironment::setOneCodeRememberLastSerialNumber(false); },
         [] { return B::boolean(CAEnvironment::isOneCodeRememberLastSerialNumber()); },
         B::boolean(false), B::boolean(false)},
        {"CVUseOneCodeBarcode", [] { CAEnvironment::setUseOneCodeBarcode(true); },
         [] { return B::boolean(CAEnvironment::isUseOneCodeBarcode()); }, B::boolean(true),
         B::boolean(true)},
        {"FTSuppressCountryField", [] { CAEnvironment::setSuppressCountryField(true); },
         [] { return B::boolean(CAEnvironment::isSuppressCountryField()); }, B::boolean(true),
         B::boolean(true)},
    };
    for (const RoundTripCase &c : cases) {
        SCOPED_TRACE(c.key);
        c.write();
        // Looked at before the getter runs, because several getters write to the settings
        // themselves when the key is missing. At this point the value can be credited to the
        // setter.
        EXPECT_EQ(defaults().object(QString::fromLatin1(c.key)), c.stored);
        EXPECT_EQ(c.read(), c.answer);
    }
}

// Puts a value into the settings directly, past the setter, so the getter meets kinds and ranges
// that the setter might not have written.
struct StoredValueCase {
    const char *key;
    PropertyList stored;
    std::function<PropertyList()> read;
    PropertyList answer;
};

// Fixes how getters treat values they did not expect: some convert them, some fall back, and the
// stored value stays as it was in either case.
TEST_F(Environment, StoredValuesOfOtherKindsReadAsTheRulesSay)
{
    using B = PropertyList;
    const auto s = [](const char *text) { return B::string(QString::fromLatin1(text)); };
    // These two getters appear in four rows each, hence the names.
    const auto picturePane = [] { return B::integer(CAEnvironment::openedDesignPicturesPane()); };
    const auto catalog = [] { return B::string(CAEnvironment::catalogDesignItemId()); };
    // The picture pane accepts 0 and 1, so 5, 2 and -1 read as 0. The catalogue item keeps
    // "contacts" and "clipart", while the unknown "pictures" and the integer 1 read as "clipart";
    // note that this differs from "contacts", the answer when nothing is stored. The integer 3
    // reads as the text "3", the text "NO" as false, and the serial number keeps its leading zeros
    // because it is handled as text.
    const StoredValueCase cases[] = {
        {"PictureViewItemId", B::integer(3),
         [] { return B::string(CCEnvironment::pictureViewItemId()); }, s("3")},
        {"FTDesignPane", B::integer(5), picturePane, B::integer(0)},
        {"FTDesignPane", B::integer(2), picturePane, B::integer(0)},
        {"FTDesignPane", B::integer(-1), picturePane, B::integer(0)},
        {"FTDesignPane", B::integer(1), picturePane, B::integer(1)},
        {"CVImportMediaItemId", s("pictures"), catalog, s("clipart")},
        {"CVImportMediaItemId", s("contacts"), catalog, s("contacts")},
        {"CVImportMediaItemId", s("clipart"), catalog, s("clipart")},
        {"CVImportMediaItemId", B::integer(1), catalog, s("clipart")},
        {"FTAddressWindowVisible", s("NO"),
         [] { return B::boolean(CAEnvironment::addressWindowVisible()); }, B::boolean(false)},
        {"CVOneCodeSerialNumber", s("000123"),
         [] { return B::string(CAEnvironment::oneCodeSerialNumber()); }, s("000123")},
    };
    for (const StoredValueCase &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        // Several rows share a key. Each one overwrites the value of the row before it, so the
        // order of the rows does not matter.
        defaults().setObject(key, c.stored);
        EXPECT_EQ(c.read(), c.answer);
        EXPECT_EQ(defaults().object(key), c.stored); // reading changes nothing
    }
}

// An empty identifier must not reach the settings, and a usable one must be in the settings file
// by the time the setter returns, without a separate save.
TEST_F(Environment, IdentifierSettersIgnoreEmptyIdentifiersAndSaveAtOnce)
{
    // Runs parallel to the key list below: entry i here writes entry i there, so both have to be
    // extended together. Both classes have a setPictureViewItemId(), and the two write to
    // different keys, PictureViewItemId and CVPictureViewItemId.
    const std::function<void(const QString &)> setters[] = {
        &CCEnvironment::setPictureViewItemId, &CAEnvironment::setCatalogDesignItemId,
        &CAEnvironment::setAddressViewItemId, &CAEnvironment::setContactsViewItemId,
        &CAEnvironment::setPictureViewItemId, &CAEnvironment::setClipartViewItemId,
    };
    const char *keys[] = {"PictureViewItemId",    "CVImportMediaItemId", "CVAddressViewItemId",
                          "CVContactsViewItemId", "CVPictureViewItemId", "CVClipartViewItemId"};
    for (size_t i = 0; i < std::size(setters); ++i) {
        SCOPED_TRACE(keys[i]);
        const QString key = QString::fromLatin1(keys[i]);
        // Qt tells a null string from an empty one: isNull() is true for this call and false for
        // the next, while isEmpty() is true for both. Trying the two shows that the setter refuses
        // either kind.
        setters[i](QString());
        setters[i](QStringLiteral(""));
        EXPECT_FALSE(defaults().contains(key));
        setters[i](QStringLiteral("clipart"));
        EXPECT_FALSE(defaults().hasUnsavedChanges());
        // Parses the file from disk again, independently of the settings object in memory, so a
        // setter that merely cleared the unsaved mark would be found out.
        const std::optional<PropertyList> file = PropertyList::fromFile(defaults().filePath());
        // Ends the test before an empty optional is dereferenced on the next line.
        ASSERT_TRUE(file);
        EXPECT_EQ(file->value(key).toString(), QStringLiteral("clipart"));
    }
}

TEST_F(Environment, MeasurementUnitsGoThroughTheSharedUnitSetting)
{
    // Without a choice the unit follows the system, as MeasurementUnits decides it.
    EXPECT_EQ(CCEnvironment::measurementUnits(), int(MeasurementUnits::measurementUnits()));
    // Unlike many getters in the defaults table, this one does not write its answer back. The unit
    // therefore goes on following the system until someone chooses one.
    EXPECT_FALSE(defaults().contains(QStringLiteral("FTMeasurementUnits")));

    // Collects the object sent along with each notification. The observer holds a reference to
    // this list, so it has to be removed while the list still exists; that is why the token is
    // kept and handed back below.
    QList<QVariant> posted;
    const auto token = NotificationCenter::shared().addObserver(
        QStringLiteral("MeasurementUnitsChangedNotify"), nullptr,
        [&](const Notification &n) { posted.append(n.object); });
    EXPECT_TRUE(CCEnvironment::setMeasurementUnits(cardUnitsMillimeters));
    EXPECT_FALSE(CCEnvironment::setMeasurementUnits(9)); // no such unit: nothing posted
    NotificationCenter::shared().removeObserver(token);

    ASSERT_EQ(posted.size(), 1);
    // The notification carries the new unit as a number, and cardUnitsMillimeters is 0. The same 0
    // is what gets stored and what the getter answers afterwards.
    EXPECT_EQ(posted.first().toInt(), 0);
    EXPECT_EQ(defaults().object(QStringLiteral("FTMeasurementUnits")), PropertyList::integer(0));
    EXPECT_EQ(CCEnvironment::measurementUnits(), 0);

    defaults().setString(QStringLiteral("FTMeasurementUnits"), QStringLiteral("cm"));
    EXPECT_EQ(CCEnvironment::measurementUnits(), 1); // anything but a number: inches
}

TEST_F(Environment, DefaultFontIsStoredAsArchivedFontData)
{
    // With nothing stored the answer is a 10 point font, and asking for it leaves the key absent.
    EXPECT_DOUBLE_EQ(CCEnvironment::defaultFont().pointSizeF(), 10.0);
    EXPECT_FALSE(defaults().contains(QStringLiteral("FTDefaultFont")));

    CCEnvironment::setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    const PropertyList stored = defaults().object(QStringLiteral("FTDefaultFont"));
    // The font goes into the settings as a block of archived data and not as a name and a size.
    // The type is asserted first because the next line decodes the value as data.
    ASSERT_EQ(stored.type(), PropertyList::Type::Data);
    ASSERT_TRUE(KeyedArchiveCodec::decodeFont(stored.toData()));
    const QFont back = CCEnvironment::defaultFont();
    // QFont::family() answers the family that was asked for, even where that font is not
    // installed, so the comparison does not depend on the fonts of the machine.
    EXPECT_EQ(back.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(back.pointSizeF(), 14.0);

    // Data that cannot be decoded counts as no font at all: the getter falls back to 10 points and
    // raises no error.
    defaults().setData(QStringLiteral("FTDefaultFont"), QByteArray("not an archive"));
    EXPECT_DOUBLE_EQ(CCEnvironment::defaultFont().pointSizeF(), 10.0);
}

// The guideline getters repair the settings. When the stored value is not a usable colour they
// answer the default and also write it back in archived form. The default font getter behaves
// differently and leaves an absent key absent.
TEST_F(Environment, GuidelineColoursWriteTheirDefaultWhenNoColourIsStored)
{
    // Plain function pointers are enough, since the getters and setters are static members with
    // one signature each.
    struct Case {
        const char *key;
        QColor (*read)();
        void (*write)(const QColor &);
        QColor fallback;
    };
    const Case cases[] = {
        {"FTLockedLayoutGuidelineColor", &CCEnvironment::lockedLayoutGuidelineColor,
         &CCEnvironment::setLockedLayoutGuidelineColor, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.6f)},
        {"FTUnlockedLayoutGuidelineColor", &CCEnvironment::unlockedLayoutGuidelineColor,
         &CCEnvironment::setUnlockedLayoutGuidelineColor, QColor::fromRgbF(0, 0, 1, 0.8f)},
    };
    // Colour components are kept as integers and do not come back exactly, hence a tolerance. It
    // is still tight enough to notice a colour cut down to 8 bits: 0.1 times 255 is 25.5, and
    // rounding that to 25 or 26 gives an error of about 0.002, twice what is allowed.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.redF() - b.redF()) < 1e-3 && std::abs(a.greenF() - b.greenF()) < 1e-3 &&
               std::abs(a.blueF() - b.blueF()) < 1e-3 && std::abs(a.alphaF() - b.alphaF()) < 1e-3;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        // The starting points are a null value, data that is no archive, and a value of the wrong
        // kind. The getter has to treat them alike. The default written for one is overwritten by
        // the next, so each pass starts from its own bad value.
        for (const PropertyList &before :
             {PropertyList(), PropertyList::data("garbage"), PropertyList::integer(4)}) {
            defaults().setObject(key, before);
            EXPECT_TRUE(near(c.read(), c.fallback));
            const PropertyList stored = defaults().object(key);
            // Shows that the read itself replaced the bad value, since nothing else has written to
            // this key after the setObject() call above.
            ASSERT_EQ(stored.type(), PropertyList::Type::Data);
            const std::optional<QColor> decoded = KeyedArchiveCodec::decodeColor(stored.toData());
            ASSERT_TRUE(decoded);
            EXPECT_TRUE(near(*decoded, c.fallback));
        }
        // The four components differ from one another, so a mix-up of channels or a lost alpha
        // value would show.
        const QColor orange = QColor::fromRgbF(1.0f, 0.5f, 0.0f, 0.25f);
        c.write(orange);
        EXPECT_TRUE(near(c.read(), orange));
        c.write(QColor()); // an invalid colour changes nothing
        EXPECT_TRUE(near(c.read(), orange));
    }
}

// The delay exists in two precisions. The settings keep whole seconds, cut off and not rounded,
// while the handler receives the number as it was passed: 42.9 is stored as 42 and handed on as
// 42.9.
TEST_F(Environment, AutosavingDelayIsStoredInWholeSecondsAndHandedOnExactly)
{
    QList<double> handed;
    // The handler refers to the local list above, so what it collects here comes from the calls in
    // this test.
    CCEnvironment::setAutosavingDelayHandler([&](double seconds) { handed.append(seconds); });
    EXPECT_TRUE(CCEnvironment::setAutosavingDelay(42.9));
    EXPECT_EQ(defaults().object(QStringLiteral("FTAutosavingDelay")), PropertyList::integer(42));
    EXPECT_DOUBLE_EQ(CCEnvironment::autosavingDelay(), 42.0);
    // A negative delay, a value that is not a number, infinity, and a finite value far beyond the
    // range of a 32-bit integer, which ends near 2.1e9. These must be refused before a conversion
    // to an integer, whose result C++ leaves undefined when the value does not fit.
    for (double bad : {-1.0, std::nan(""), HUGE_VAL, 1e12}) {
        EXPECT_FALSE(CCEnvironment::setAutosavingDelay(bad));
    }
    // Still a single entry: the four refused values did not reach the handler, and the next line
    // shows that they left the stored delay alone as well.
    EXPECT_EQ(handed, QList<double>{42.9});
    EXPECT_DOUBLE_EQ(CCEnvironment::autosavingDelay(), 42.0);
}

// ---- Factory hooks and instance state

class FakeWrapper : public FTComponentWrapper
{
public:
    // The test compares the address of the wrapper and does not use its behaviour, so the members
    // can stay empty.
    void willChangeValueForKey(const QString &) override {}
    void didChangeValueForKey(const QString &) override {}
    const void *documentWindowController() const override { return nullptr; }
};

// Covers the hooks that the application must fill in. Without an installed environment or a
// wrapper provider the common layer raises an exception naming the method concerned; once they are
// installed, the calls go through to them.
TEST_F(Environment, UnansweredHooksRaiseNotCorrectSubclassingNamingTheMethod)
{
    CAEnvironment &application = CAEnvironment::sharedEnvironment();
    // Both classes share one installed instance: asking the common class gives the very object
    // that the application class answers.
    EXPECT_EQ(&CCEnvironment::sharedEnvironment(), &application);

    // Installing null takes the application's environment away, which is the state of a program
    // that has not set one up.
    CCEnvironment::setSharedEnvironment(nullptr);
    // A try block in place of EXPECT_THROW, because the name and the reason of the exception are
    // checked as well.
    try {
        CCEnvironment::sharedEnvironment();
        // Does not end the test, so the application's environment is put back below even when the
        // exception fails to appear.
        ADD_FAILURE() << "no exception";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.name(), QStringLiteral("Not correct subclassing"));
        EXPECT_EQ(e.reason(),
                  QStringLiteral("method 'sharedEnvironment' must be owerwrite in category"));
    }
    // Must follow the check above, because the rest of this test and the code it calls expect an
    // installed environment.
    CCEnvironment::setSharedEnvironment(&application);
    EXPECT_EQ(&CCEnvironment::sharedEnvironment(), &application);

    // An empty function removes the provider.
    CCEnvironment::setComponentWrapperProvider({});
    try {
        CCEnvironment::componentWithFTComponent(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const PlatformException &e) {
        EXPECT_EQ(
            e.reason(),
            QStringLiteral("method 'componentWithFTComponent' must be owerwrite in category"));
    }
    FakeWrapper wrapper;
    // The address of the wrapper serves as a stand-alone identity for a component. It must not be
    // dereferenced as one; the provider below does no more than compare it.
    const auto *object = reinterpret_cast<const CFTComponent *>(&wrapper); // identity only
    // The lambda refers to locals of this test, so the provider has to be cleared before they go
    // out of scope, which happens a few lines further down.
    CCEnvironment::setComponentWrapperProvider([&](const CFTComponent *c) -> FTComponentWrapper * {
        return c == object ? &wrapper : nullptr;
    });
    EXPECT_EQ(CCEnvironment::componentWithFTComponent(object), &wrapper);
    EXPECT_EQ(FTModelHooks::componentWrapper(object), &wrapper); // the model sees the same
    CCEnvironment::setComponentWrapperProvider({});
    // The two entries differ when there is no provider: the model's hook answers null, while
    // componentWithFTComponent() raises the exception checked above.
    EXPECT_EQ(FTModelHooks::componentWrapper(object), nullptr);

    EXPECT_EQ(application.productDocumentType(), QStringLiteral("LabelDocumentType"));
    // The companion text-art program runs only on the other system: its items could never act.
    EXPECT_FALSE(CCEnvironment::showGlyphoraInterfaceElements());
    PlainEnvironment plain;
    EXPECT_TRUE(plain.textCategoryTypes().isEmpty());
}

// Checks the values that a new instance starts with, the change signal of the aspect ratio, the
// link between the stop flag and the import counters, and what the destructor does for an
// installed environment.
TEST_F(Environment, NewInstanceStateAndTheStopFlag)
{
    PlainEnvironment environment;
    EXPECT_TRUE(environment.fixAspectRatio());
    EXPECT_TRUE(environment.loadAutoSavedFiles());
    EXPECT_FALSE(environment.isAutoSavedDialogRunning());
    EXPECT_FALSE(environment.noAssistantRunMode());
    EXPECT_FALSE(environment.isTerminateScriptExecutionFlag());
    EXPECT_EQ(environment.importRecordCount(), 0u);
    EXPECT_EQ(environment.currentImportRecordIndex(), 0u);

    int changes = 0;
    QObject::connect(&environment, &CCEnvironment::fixAspectRatioChanged, [&] { ++changes; });
    // Works by name through the meta-object system. If the property were not declared under
    // exactly this name, setProperty() would add a dynamic property instead, the member would stay
    // true and no signal would come.
    environment.setProperty("fixAspectRatio", false); // the panel binds to this key
    environment.setFixAspectRatio(false);
    EXPECT_FALSE(environment.fixAspectRatio());
    // Two writes of false give one signal: the first changes the value from true, the second finds
    // it already false and stays silent.
    EXPECT_EQ(changes, 1);

    environment.setImportRecordCount(250);
    environment.setCurrentImportRecordIndex(17);
    environment.setTerminateScriptExecutionFlag(true); // stopping keeps the counters
    EXPECT_TRUE(environment.isTerminateScriptExecutionFlag());
    EXPECT_EQ(environment.importRecordCount(), 250u);
    EXPECT_EQ(environment.currentImportRecordIndex(), 17u);
    environment.setTerminateScriptExecutionFlag(false); // a new run starts from zero
    EXPECT_EQ(environment.importRecordCount(), 0u);
    EXPECT_EQ(environment.currentImportRecordIndex(), 0u);

    // Destroying an installed environment uninstalls it.
    CAEnvironment &application = CAEnvironment::sharedEnvironment();
    {
        PlainEnvironment temporary;
        // Takes the place of the application's environment. When the block ends, the destructor
        // leaves no environment installed; it does not bring the previous one back.
        CCEnvironment::setSharedEnvironment(&temporary);
    }
    // If the destructor did not uninstall the object, this call would hand out a reference to a
    // destroyed local.
    EXPECT_THROW(CCEnvironment::sharedEnvironment(), PlatformException);
    // Put back by hand, so that code running after this point finds the application's environment
    // again.
    CCEnvironment::setSharedEnvironment(&application);
}

// ---- Bundle settings and web links

QByteArray bundleSettings(const QList<std::pair<QString, QString>> &entries)
{
    // Values go in as strings. A key that is left out of the list is missing from the result,
    // which is not the same as a key listed with an empty string; the test of web links uses both
    // cases.
    PropertyList root = PropertyList::dictionary();
    for (const auto &[key, value] : entries) {
        root.insert(key, PropertyList::string(value));
    }
    return root.toXml();
}

TEST_F(Environment, BundleNameLosesItsNumber)
{
    // The name is cut at its first digit and the spaces around the rest are trimmed. " Name2 Pro"
    // thus becomes " Name" and then "Name", and "7 Seas" has nothing before its digit, so the
    // result is empty.
    const std::pair<const char *, const char *> cases[] = {
        {"Vellumet 6", "Vellumet"},
        {"Labelwright", "Labelwright"},
        {" Name2 Pro", "Name"},
        {"7 Seas", ""},
        {"", ""},
    };
    for (const auto &[name, expected] : cases) {
        EXPECT_EQ(CCEnvironment::nameWithoutNumber(QString::fromUtf8(name)),
                  QString::fromUtf8(expected))
            << name;
    }
    // The shipped settings name the program.
    EXPECT_EQ(CCEnvironment::bundleNameWithoutNumber(), QStringLiteral("Labelwright"));
    // The build number is text. The feedback subjects expected in the next test contain the same
    // 500.
    EXPECT_EQ(CCEnvironment::bundleVersion(), QStringLiteral("500"));
}

TEST_F(Environment, WebLinksOpenTheirBundleSettingAndNothingElse)
{
    ResourcesOverride resources;
    // The entries are chosen so that each link ends differently: one holds a usable web address,
    // one is empty, one has a scheme that is refused, and the link to useful resources has no
    // entry at all.
    resources.write(
        QStringLiteral("BundleSettings.plist"),
        bundleSettings({
            {QStringLiteral("CFBundleName"), QStringLiteral("Vellumet 6")},
            {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("6.2")},
            {QStringLiteral("FTHomePageURL"), QStringLiteral("https://example.org/")},
            {QStringLiteral("FTGlyphoraLinkURL"), QString()},
            {QStringLiteral("FTFotarniLinkURL"), QStringLiteral("file:///etc/passwd")},
            {QStringLiteral("FTSupportMailAddress"), QStringLiteral("help@example.org")},
            {QStringLiteral("FTFeedbackMailURL"),
             QStringLiteral("mailto:help@example.org?subject=Vellumet%20(build%20")},
        }));
    EXPECT_TRUE(CCEnvironment::gotoHomePage());
    EXPECT_FALSE(CCEnvironment::gotoGlyphora());        // empty
    EXPECT_FALSE(CCEnvironment::gotoUsefulResources()); // missing
    EXPECT_FALSE(CCEnvironment::gotoFotarni());         // not a web or mail address
    // One address for four calls, so the three that answered false opened nothing. Taking the
    // entry out empties the list, and the checks on the mails below can again expect exactly one.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.takeFirst(), QUrl(QStringLiteral("https://example.org/")));

    PlainEnvironment plain;
    // The common layer builds the mail itself from the support address and a subject made of name,
    // version and build: "Vellumet 6 (version 6.2 build 500)".
    EXPECT_TRUE(plain.sendFeedBack());
    ASSERT_EQ(opened.size(), 1);
    const QUrl mail = opened.takeFirst();
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), QStringLiteral("help@example.org"));
    // Compared in encoded form, because that is what a mail program receives: the spaces appear as
    // %20 and the brackets as %28 and %29.
    EXPECT_EQ(mail.toEncoded(),
              QByteArray("mailto:help@example.org?subject=Vellumet%206%20%28version%206.2%20build%"
                         "20500%29"));

    // The application's environment takes the ready-made address from FTFeedbackMailURL, which
    // stops after "build%20", and appends the build number and the closing bracket. The brackets
    // stay as they are in the setting.
    EXPECT_TRUE(CAEnvironment::sharedEnvironment().sendFeedBack());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.takeFirst().toEncoded(),
              QByteArray("mailto:help@example.org?subject=Vellumet%20(build%20500)"));
}

// Follows the search from the alert to the opened address. The alert comes from a presenter that
// can be replaced, and its answer decides whether later searches ask again.
TEST_F(Environment, ImageSearchAsksOnceThenOpensTheEscapedSearch)
{
    int shown = 0;
    ImageSearchAlert seen;
    CCEnvironment::setImageSearchAlertPresenter([&](const ImageSearchAlert &alert) {
        ++shown;
        seen = alert;
        return true; // "Don't show again" ticked
    });
    EXPECT_TRUE(CCEnvironment::gotoGoogleImageSearch(QStringLiteral("café & crème/50%")));
    EXPECT_TRUE(CCEnvironment::gotoGoogleImageSearch(QStringLiteral("tree")));
    // The second search went straight to the browser, because the first answer had turned the
    // alert setting off; the stored false is checked below.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seen.messageText, QStringLiteral("Image search will start in your Web browser."));
    EXPECT_TRUE(seen.informativeText.contains(QStringLiteral("into your Labelwright document")));
    EXPECT_EQ(seen.suppressionTitle, QStringLiteral("Don't show again"));
    EXPECT_EQ(defaults().object(QStringLiteral("NeedShowGoogleImageSearchAlert")),
              PropertyList::boolean(false));

    ASSERT_EQ(opened.size(), 2);
    // The search text must be escaped as a whole. An unescaped "&" would end the q parameter after
    // "café ", so it becomes %26; likewise "/" becomes %2F, "%" becomes %25, and "é" becomes its
    // two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(opened[0].toEncoded(),
              QByteArray("https://www.google.com/search?q=caf%C3%A9%20%26%20cr%C3%A8me%2F50%25&"
                         "tbm=isch"));
    EXPECT_EQ(opened[0].query(QUrl::FullyDecoded), QStringLiteral("q=café & crème/50%&tbm=isch"));

    // The host is a setting: anything but a host name is refused.
    ResourcesOverride resources;
    // The first value would carry a path and a query into the address, the second reads as a user
    // name in front of a host, and the third contains a space, which a host name cannot have.
    for (const char *host : {"evil.example/x?", "a@b", "host name"}) {
        resources.write(
            QStringLiteral("BundleSettings.plist"),
            bundleSettings({{QStringLiteral("FTImageSearchHost"), QString::fromLatin1(host)}}));
        EXPECT_FALSE(CCEnvironment::googleImageSearchUrl(QStringLiteral("x")).isValid()) << host;
        EXPECT_FALSE(CCEnvironment::gotoGoogleImageSearch(QStringLiteral("x"))) << host;
    }
    // The two searches from the beginning are still the only ones opened, so the refused hosts did
    // not get as far as the browser.
    EXPECT_EQ(opened.size(), 2);
}

// ---- Folders

TEST_F(Environment, FoldersLieUnderResourcesAndTheUsersApplicationFolder)
{
    // Both roots are asked from Paths at run time, so the table holds wherever the program and the
    // user's data happen to lie. What it fixes are the names below them; "Image Depot" exists
    // under both roots, once for the generators supplied and once for the user's.
    const QString resources = Paths::resourcesDir();
    const QString data = Paths::dataDir();
    const std::pair<QString, QString> cases[] = {
        {CCEnvironment::bundleClipArtPath(), resources + QStringLiteral("/ClipArt/Images")},
        {CCEnvironment::maskPath(), resources + QStringLiteral("/Masks/Images")},
        {CCEnvironment::thumbMaskPath(), resources + QStringLiteral("/Masks/Thumbnails")},
        {CCEnvironment::picturePath(), resources + QStringLiteral("/Pictures")},
        {CCEnvironment::vignettaPath(), resources + QStringLiteral("/Vignetta")},
        {CCEnvironment::basicShapePath(), resources + QStringLiteral("/BasicShapes")},
        {CCEnvironment::templatePath(), resources + QStringLiteral("/templates")},
        {CCEnvironment::predefinedGeneratorsPath(), resources + QStringLiteral("/Image Depot")},
        {CAEnvironment::backgroundsPath(), resources + QStringLiteral("/Backgrounds")},
        {CAEnvironment::layoutBackgroundsPath(), resources + QStringLiteral("/LayoutBackgrounds")},
        {CCEnvironment::appLocalPath(), data},
        {CCEnvironment::userTemplatesPath(), data + QStringLiteral("/My Templates")},
        {CCEnvironment::generatorsPath(), data + QStringLiteral("/Image Depot")},
        {CCEnvironment::userSettingsPath(), data + QStringLiteral("/CustomPapers.plist")},
        {CAEnvironment::userPrintListsPath(), data + QStringLiteral("/PrintListsDatabase.plist")},
        {CAEnvironment::userSendersPath(), data + QStringLiteral("/SendersDatabase.plist")},
        {CAEnvironment::userRecipientsPath(), data + QStringLiteral("/RecipientsDatabase.plist")},
        // No shared collection is installed here: clip art comes from the resources.
        {CCEnvironment::clipArtPath(), resources + QStringLiteral("/ClipArt/Images")},
        {CCEnvironment::thumbClipArtPath(), resources + QStringLiteral("/ClipArt/Thumbnails")},
        {CCEnvironment::clipArtIndexPath(),
         resources + QStringLiteral("/ClipArt/English.lproj/clipart.idx")},
        {CCEnvironment::clipArtCategoriesIndexPath(),
         resources + QStringLiteral("/ClipArt/English.lproj/CategoriesIndex")},
    };
    for (const auto &[actual, expected] : cases) {
        EXPECT_EQ(actual, expected);
    }
    // The language folder is the short code here, while the clip-art indices above lie in a folder
    // named English.lproj.
    EXPECT_EQ(CAEnvironment::localizedPath(), QStringLiteral("en"));
}

// The library's place comes from a setting, with a fixed system folder when none is stored.
// Whether the library's own clip-art indices are used then depends on the size of its index file.
TEST_F(Environment, SharedContentLibraryResolvesLinksAndDecidesByIndexSize)
{
    EXPECT_EQ(CCEnvironment::sharedContentLibraryPath(),
              QStringLiteral("/usr/share/labelwright-content"));

    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("library"));
    QDir().mkpath(library + QStringLiteral("/ClipArt/English.lproj"));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(library, link));
    defaults().setString(QStringLiteral("FTSharedContentLibraryPath"), link);
    // Compared with the canonical path, because the temporary folder may itself be reached through
    // a link on some systems.
    EXPECT_EQ(CCEnvironment::sharedContentLibraryPath(), QFileInfo(library).canonicalFilePath());

    EXPECT_TRUE(CCEnvironment::clipartIndicesFromBundleFor(library)); // no index
    QFile index(library + QStringLiteral("/ClipArt/English.lproj/clipart.idx"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The limit of 1000000 bytes belongs to the small side: at that size the indices still come
    // from the bundle, and one byte more switches to the library. The last entry shrinks the file
    // again to show that the answer follows the present size and is not remembered.
    const std::pair<qint64, bool> sizes[] = {{1000000, true}, {1000001, false}, {10, true}};
    for (const auto &[size, fromBundle] : sizes) {
        // resize() sets the length without writing content, so the decision rests on the size
        // alone.
        ASSERT_TRUE(index.resize(size));
        EXPECT_EQ(CCEnvironment::clipartIndicesFromBundleFor(library), fromBundle) << size;
    }
}

// A link is followed to the end of its chain, here from second by way of first to the picture. A
// path that leads nowhere comes back unchanged and not empty.
TEST_F(Environment, AliasesResolveToTheirTargets)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir.filePath(QStringLiteral("target.png")), "x");
    const QString first = dir.filePath(QStringLiteral("first"));
    const QString second = dir.filePath(QStringLiteral("second"));
    ASSERT_TRUE(QFile::link(file, first));
    ASSERT_TRUE(QFile::link(first, second));
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dangling));

    EXPECT_EQ(CCEnvironment::resolvedPathForAlias(second), QFileInfo(file).canonicalFilePath());
    // A path that is no link is returned just as it was given, and not in canonical form, so it is
    // compared with the plain path.
    EXPECT_EQ(CCEnvironment::resolvedPathForAlias(file), file);
    // The target does not exist and has no canonical path, so the answer is the link itself.
    EXPECT_EQ(CCEnvironment::resolvedPathForAlias(dangling), dangling);
    EXPECT_EQ(CCEnvironment::resolvedPathForAlias(QStringLiteral("/no/such")),
              QStringLiteral("/no/such"));
    EXPECT_TRUE(CCEnvironment::resolvedPathForAlias(QString()).isNull());
}

// ---- Temporary copies

TEST_F(Environment, TemporaryNamesAreUniqueAndLieInTheRunsPrivateFolder)
{
    // Chosen once and then kept, as the repeated call below shows. The folder and the file names
    // of a run both contain it: with a base of 17 the folder is cv_refimg.17 and the names begin
    // with "si17-".
    const int base = CCEnvironment::baseRandomNumber();
    EXPECT_GE(base, 0);
    EXPECT_LE(base, 98);
    EXPECT_EQ(CCEnvironment::baseRandomNumber(), base);
    const QString temp = CCEnvironment::tempPath();
    EXPECT_EQ(temp, Paths::temporaryDir() + QStringLiteral("/cv_refimg.%1").arg(base));

    // "si<base>-<n>", n counting up by one per call.
    const QString first = CCEnvironment::tempFileGUID();
    const QString prefix = QStringLiteral("si%1-").arg(base);
    ASSERT_TRUE(first.startsWith(prefix));
    bool ok = false;
    // The number is read from the first name and not assumed, since earlier calls in the same
    // process may have moved the counter on.
    const int n = first.mid(prefix.size()).toInt(&ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(CCEnvironment::tempFileGUID(), prefix + QString::number(n + 1));
}

// The number goes in front of the extension and rises until the name is free. With photo.png and
// photo-1.png taken, the answer is photo-2.png.
TEST_F(Environment, NextTempFileNamesSkipTakenNamesWithoutTrailingFullStop)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    for (const char *taken : {"photo.png", "photo-1.png", "photo", "photo.", ".hidden", "a.b."}) {
        writeFile(folder + QLatin1Char('/') + QLatin1String(taken), "x");
    }
    // A leading full stop does not begin an extension, and a trailing one leaves the extension
    // empty, so in both cases the number goes at the end; this also keeps the result from ending
    // in a full stop. Where a path is given, its last part alone counts, with a trailing slash
    // ignored.
    const std::pair<const char *, const char *> cases[] = {
        {"photo.png", "photo-2.png"},
        {"photo", "photo-1"},
        {"photo.", "photo.-1"},
        {".hidden", ".hidden-1"},
        {"a.b.", "a.b.-1"},
        {"free.jpg", "free.jpg"},
        {"/some/dir/photo.png", "photo-2.png"},
        {"dir/photo/", "photo-1"},
    };
    const QString temp = CCEnvironment::tempPath();
    for (const auto &[name, expected] : cases) {
        // The second argument is the folder in which names count as taken. The answer lies in the
        // temporary folder all the same, as the next check shows.
        const QString path = CCEnvironment::nextTempFileGUID(QString::fromUtf8(name), folder);
        EXPECT_EQ(path, temp + QLatin1Char('/') + QLatin1String(expected)) << name;
        EXPECT_FALSE(path.endsWith(QLatin1Char('.'))) << name;
    }
    // None of these leaves a usable file name, and the answer is an empty string that callers have
    // to test for.
    for (const char *unusable : {"", "..", ".", "/"}) {
        EXPECT_TRUE(CCEnvironment::nextTempFileGUID(QString::fromUtf8(unusable), folder).isEmpty())
            << unusable;
    }

    // Taking each answer in turn gives a new name every time.
    QDir().mkpath(temp);
    const QString name = CCEnvironment::tempFileGUID() + QStringLiteral(".tif");
    QSet<QString> seen;
    for (int i = 0; i < 5; ++i) {
        const QString path = CCEnvironment::nextTempFileGUID(name, temp);
        EXPECT_FALSE(seen.contains(path));
        seen.insert(path);
        // Asking does not reserve a name, as two rows above both received photo-2.png. It becomes
        // taken once a file exists under it, so without this write the loop would get the same
        // answer again.
        writeFile(path, "x");
    }
    EXPECT_EQ(seen.size(), 5);
}

// Takes one picture through its life as a temporary copy: not there, copied, recognised, out of
// date after the source changes, removed, and copied again.
TEST_F(Environment, TemporaryCopiesKeepTheSourcesTimesAndAreRecognised)
{
    QTemporaryDir dir;
    // A fresh name for this run, so no copy made by another test can be in the way.
    const QString name = CCEnvironment::tempFileGUID() + QStringLiteral(".png");
    const QString source = writeFile(dir.filePath(name), "picture bytes");
    {
        QFile file(source);
        // setFileTime() needs an open file, and ReadWrite keeps the content where WriteOnly would
        // cut it to nothing.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A time long past, so a copy that simply carried the time of copying would not match its
        // source. The 123 milliseconds add a fraction of a second to be dealt with.
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000).addMSecs(123),
                                     QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(CCEnvironment::isValidateTempFileGUID(source)); // no copy yet

    EXPECT_TRUE(CCEnvironment::copyFilePathToTempFilePath(source, name));
    const QString copy = CCEnvironment::tempPath() + QLatin1Char('/') + name;
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(CCEnvironment::isValidateTempFileGUID(source));
    EXPECT_FALSE(CCEnvironment::copyToTempPath(source)); // already there

    // Changes the length from 13 to 21 bytes and the modification time too, so the copy no longer
    // stands for its source.
    writeFile(source, "changed picture bytes");
    EXPECT_FALSE(CCEnvironment::isValidateTempFileGUID(source));

    // The folder in the argument does not matter: the last part of the path picks the file in the
    // temporary folder.
    EXPECT_TRUE(CCEnvironment::removeFilePathFromTempPath(QStringLiteral("/any/folder/") + name));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(CCEnvironment::removeFilePathFromTempPath(name)); // nothing left: still YES

    EXPECT_TRUE(CCEnvironment::copyToTempPath(source));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_FALSE(CCEnvironment::copyFilePathToPath(source, CCEnvironment::tempPath()));

    // Missing files and unusable names copy nothing.
    EXPECT_FALSE(CCEnvironment::copyFilePathToTempFilePath(dir.filePath(QStringLiteral("gone")),
                                                           QStringLiteral("gone")));
    EXPECT_FALSE(CCEnvironment::copyFilePathToTempFilePath(source, QStringLiteral("..")));
    EXPECT_FALSE(CCEnvironment::copyFilePathToTempFilePath(source, QString()));
    EXPECT_FALSE(CCEnvironment::isValidateTempFileGUID(dir.filePath(QStringLiteral("gone"))));
    // The name ".." would mean the parent of the temporary folder, which is Paths::temporaryDir().
    // The call answers true but must remove nothing there, and the next line confirms that the
    // folder is still present.
    EXPECT_TRUE(CCEnvironment::removeFilePathFromTempPath(QStringLiteral("..")));
    EXPECT_TRUE(QFileInfo(Paths::temporaryDir()).isDir());
}

// ---- Full-size clip art

TEST_F(Environment, FullSizedClipArtIsLoadedOnceAndRegisteredWithOnePrefix)
{
    ResourcesOverride resources;
    // Width and height differ, so a picture with swapped sides would not pass the check of its
    // size.
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString folder = resources.path() + QStringLiteral("/ClipArt/Images");
    QDir().mkpath(folder + QStringLiteral("/Animals"));
    ASSERT_TRUE(red.save(folder + QStringLiteral("/a.png")));
    ASSERT_TRUE(red.save(folder + QStringLiteral("/FULLSIZE_b.png")));
    ASSERT_TRUE(red.save(folder + QStringLiteral("/Animals/cat.png")));
    writeFile(folder + QStringLiteral("/layered.HPI"), "layered");

    EXPECT_EQ(CCEnvironment::loadFullSizedImage(QStringLiteral("a.png")).size(), QSize(4, 3));
    EXPECT_TRUE(ImageRegistry::contains(QStringLiteral("FULLSIZE_a.png")));
    // With the file gone, the second load can succeed only from the registry.
    QFile::remove(folder + QStringLiteral("/a.png"));
    EXPECT_FALSE(CCEnvironment::loadFullSizedImage(QStringLiteral("a.png")).isNull()); // cached

    EXPECT_FALSE(CCEnvironment::loadFullSizedImage(QStringLiteral("FULLSIZE_b.png")).isNull());
    EXPECT_TRUE(ImageRegistry::contains(QStringLiteral("FULLSIZE_b.png")));
    // A name that already has the prefix is registered as it stands and does not get a second one.
    EXPECT_FALSE(ImageRegistry::contains(QStringLiteral("FULLSIZE_FULLSIZE_b.png")));
    EXPECT_FALSE(CCEnvironment::loadFullSizedImage(QStringLiteral("Animals/cat.png")).isNull());

    // Without a reader a layered file gives a null image. That result is not remembered: the same
    // name loads as soon as a reader is installed below.
    EXPECT_TRUE(CCEnvironment::loadFullSizedImage(QStringLiteral("layered.HPI")).isNull());
    QStringList read;
    CCEnvironment::setLayeredPictureReader([&](const QString &path) {
        read.append(path);
        return red;
    });
    EXPECT_FALSE(CCEnvironment::loadFullSizedImage(QStringLiteral("layered.HPI")).isNull());
    // One call with the full path of the file, so the reader does not have to know the clip-art
    // folder.
    EXPECT_EQ(read, QStringList{folder + QStringLiteral("/layered.HPI")});

    writeFile(resources.path() + QStringLiteral("/secret.png"), "x");
    for (const char *name :
         {"", "missing.png", "../../secret.png", "/etc/passwd", "a/../../../secret.png"}) {
        // A name that yields no picture gives a null image and not an exception, so callers have
        // to check isNull().
        EXPECT_TRUE(CCEnvironment::loadFullSizedImage(QString::fromUtf8(name)).isNull()) << name;
    }
}

} // namespace
