// Custom and recent layout stores: round trips through "CustomPapers.plist" and the user
// defaults, the stored dictionary form, the take-over from the sibling product's preferences,
// matching after truncation, and what unsupported types and unreadable files do.
#include "CATemplateFormat.h"
#include "FTDocumentTypes.h"
#include "LayoutDictionary.h"
#include "Paths.h"
#include "TestSupport.h"
#include "UserDefaults.h"
#include "WarningCatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace lw;

const QString kSiblingId = QStringLiteral("org.example.sibling");

class LayoutStores : public testing::Test
{
protected:
    void SetUp() override
    {
        CATemplateFormat::forgetLoadedStores();
        QFile::remove(CATemplateFormat::customLayoutsFile());
        UserDefaults &defaults = UserDefaults::shared();
        for (documentType type : {documentTypeLabel, documentTypeEnvelope, documentTypePostcard}) {
            defaults.remove(CATemplateFormat::recentPrefKey(type));
        }
        defaults.remove(QStringLiteral("FTCorvelleApplicationIdentifier"));
    }

    static std::shared_ptr<CATemplateFormat> customLayout(const QString &id, float width)
    {
        auto layout = std::make_shared<CATemplateFormat>();
        layout->addLabel(std::make_unique<CALabelFormat>());
        layout->setID(id);
        layout->setCategory(QStringLiteral("Mine"));
        layout->setPageSize(QStringLiteral("Letter"));
        layout->setUnits(1);
        layout->setWidth(width);
        layout->setHeight(72.0f);
        layout->setColumns(2);
        layout->setRows(5);
        layout->setTopMargin(36.0f);
        return layout;
    }

    static void writePlist(const QString &path, const PropertyList &root)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(root.toXml());
    }

    // The file as Python's plistlib reads it, as JSON.
    static QJsonObject judgedByPlistlib(const QString &path)
    {
        const lwtest::ProcessResult r = lwtest::run(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import json, plistlib, sys\n"
                            "print(json.dumps(plistlib.load(open(sys.argv[1], 'rb'))))"),
             path});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out).object();
    }
};

TEST_F(LayoutStores, StoredDictionaryHoldsLengthsInTheLayoutsUnit)
{
    auto layout = customLayout(QStringLiteral("mine"), 189.0f);
    layout->setHSpace(9.0f);
    layout->setHasWindow(true);
    layout->setFoldLines({{72, 0, 72, 72}});
    layout->addModel(QStringLiteral("M1"));
    const PropertyList d = LayoutDictionary::fromLayout(*layout);
    EXPECT_EQ(d.value(QStringLiteral("Units")).toString(), QStringLiteral("Inches"));
    EXPECT_DOUBLE_EQ(d.value(QStringLiteral("Width")).toReal(), 2.625);
    EXPECT_DOUBLE_EQ(d.value(QStringLiteral("HSpace")).toReal(), 0.125);
    EXPECT_EQ(d.value(QStringLiteral("HasWindow")).toString(), QStringLiteral("YES"));
    EXPECT_EQ(d.value(QStringLiteral("Columns")).toInteger(), 2);
    EXPECT_TRUE(d.contains(QStringLiteral("IsEllipse")));
    // Zero lengths and what the dictionary never holds are left out.
    for (const char *absent : {"LeftMargin", "VSpace", "CornerRadius", "PageWidth", "PrintRotation",
                               "Manufacturer", "BackgroundFile"}) {
        EXPECT_FALSE(d.contains(QString::fromLatin1(absent))) << absent;
    }

    const std::shared_ptr<CATemplateFormat> back = LayoutDictionary::toLayout(d, true);
    EXPECT_FLOAT_EQ(back->getWidth(), 189.0f);
    EXPECT_FLOAT_EQ(back->getHSpace(), 9.0f);
    EXPECT_EQ(back->Units(), 1);
    EXPECT_TRUE(back->hasWindow());
    EXPECT_EQ(back->getFoldLines(), (FoldLineList{{72, 0, 72, 72}}));
    EXPECT_EQ(*back->modelsArray(), QStringList{QStringLiteral("M1")});
    EXPECT_TRUE(CATemplateFormat::layoutsMatch(*back, *layout));
    // Models are read for custom layouts only.
    EXPECT_TRUE(LayoutDictionary::toLayout(d, false)->modelsArray()->isEmpty());
}

TEST_F(LayoutStores, OlderDictionariesAreReadAsTheyWereMeant)
{
    PropertyList d = PropertyList::dictionary();
    d.insert(QStringLiteral("Width"), PropertyList::real(2.625)); // no "Units": inches
    d.insert(QStringLiteral("ItemHeight"), PropertyList::string(QStringLiteral("1")));
    d.insert(QStringLiteral("Type"), PropertyList::string(QStringLiteral("Typed")));
    d.insert(QStringLiteral("Category"), PropertyList::string(QStringLiteral("Plain")));
    d.insert(QStringLiteral("IsHorizontal"), PropertyList::string(QStringLiteral("NO")));
    d.insert(QStringLiteral("HasWindow"), PropertyList::string(QStringLiteral("NO")));
    std::shared_ptr<CATemplateFormat> l = LayoutDictionary::toLayout(d, true);
    EXPECT_FLOAT_EQ(l->getWidth(), 189.0f);
    EXPECT_FLOAT_EQ(l->getHeight(), 72.0f);
    EXPECT_EQ(l->Units(), 0);
    EXPECT_EQ(l->Category(), QStringLiteral("Typed"));
    EXPECT_FALSE(l->isHorizontal());
    EXPECT_FALSE(l->hasWindow());
    EXPECT_EQ(LayoutDictionary::toLayout(d, false)->Category(), QStringLiteral("Plain"));

    // Older fold lines of an inch layout: lengths in inches, markers and fractions as they are.
    PropertyList pair = PropertyList::dictionary();
    pair.insert(QStringLiteral("Size"), PropertyList::real(0.5));
    pair.insert(QStringLiteral("Type"), PropertyList::integer(1));
    pair.insert(QStringLiteral("Position"), PropertyList::real(-1));
    PropertyList half = PropertyList::dictionary();
    half.insert(QStringLiteral("Size"), PropertyList::real(0.5));
    half.insert(QStringLiteral("Type"), PropertyList::integer(0));
    half.insert(QStringLiteral("Size Type"), PropertyList::integer(1));
    d.insert(QStringLiteral("Units"), PropertyList::string(QStringLiteral("Inches")));
    d.insert(QStringLiteral("Height"), PropertyList::real(2.0));
    d.insert(QStringLiteral("FoldLines"), PropertyList::array({pair, half}));
    l = LayoutDictionary::toLayout(d, true);
    const FoldLineList folds = l->getFoldLines();
    ASSERT_EQ(folds.size(), 3u);
    EXPECT_NEAR(folds[0].x1, 94.5 - 18, 1e-3); // half an inch apart around the middle
    EXPECT_NEAR(folds[1].x1, 94.5 + 18, 1e-3);
    EXPECT_NEAR(folds[2].y1, 72, 1e-9);
}

TEST_F(LayoutStores, CustomLayoutsRoundTripAndKeepOtherKeys)
{
    writePlist(CATemplateFormat::customLayoutsFile(), [] {
        PropertyList root = PropertyList::dictionary();
        root.insert(QStringLiteral("SomethingElse"), PropertyList::integer(42));
        return root;
    }());
    LayoutList *custom = CATemplateFormat::customLayouts(documentTypeLabel);
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->isEmpty());
    CATemplateFormat::addCustomLayout(customLayout(QStringLiteral("first"), 189.0f),
                                      documentTypeLabel);
    custom->append(customLayout(QStringLiteral("second"), 100.0f));
    ASSERT_TRUE(CATemplateFormat::saveCustomLayouts());

    const QJsonObject judged = judgedByPlistlib(CATemplateFormat::customLayoutsFile());
    EXPECT_EQ(judged.value(QStringLiteral("SomethingElse")).toInt(), 42);
    const QJsonObject stored =
        judged.value(QStringLiteral("FTCustomLabelLayout")).toArray().at(0).toObject();
    EXPECT_EQ(stored.value(QStringLiteral("ID")).toString(), QStringLiteral("first"));
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("Width")).toDouble(), 2.625);
    EXPECT_EQ(judged.value(QStringLiteral("FTCustomEnvelopeLayout")).toArray().size(), 0);

    CATemplateFormat::forgetLoadedStores();
    custom = CATemplateFormat::customLayouts(documentTypeLabel);
    ASSERT_EQ(custom->size(), 2);
    EXPECT_EQ(custom->at(1)->ID(), QStringLiteral("second"));
    EXPECT_FLOAT_EQ(custom->at(0)->getWidth(), 189.0f);
    EXPECT_FALSE(custom->at(0)->isPredef());
    EXPECT_EQ(custom->at(0)->getDocumentType(), documentTypeLabel);
    EXPECT_EQ(CATemplateFormat::findCustomLayout(documentTypeLabel, QStringLiteral("second")),
              custom->at(1));
}

TEST_F(LayoutStores, SavingAllTypesKeepsTheTypesNotReadThisRun)
{
    PropertyList root = PropertyList::dictionary();
    root.insert(QStringLiteral("FTCustomEnvelopeLayout"),
                PropertyList::array(
                    {LayoutDictionary::fromLayout(*customLayout(QStringLiteral("env"), 600))}));
    writePlist(CATemplateFormat::customLayoutsFile(), root);
    CATemplateFormat::customLayouts(documentTypeLabel)
        ->append(customLayout(QStringLiteral("lab"), 100));
    ASSERT_TRUE(CATemplateFormat::saveCustomLayouts());

    CATemplateFormat::forgetLoadedStores();
    const LayoutList *envelopes = CATemplateFormat::customLayouts(documentTypeEnvelope);
    ASSERT_EQ(envelopes->size(), 1);
    EXPECT_EQ(envelopes->at(0)->ID(), QStringLiteral("env"));
    EXPECT_EQ(envelopes->at(0)->getDocumentType(), documentTypeEnvelope);
    EXPECT_EQ(CATemplateFormat::customLayouts(documentTypeLabel)->size(), 1);
}

TEST_F(LayoutStores, SiblingPreferencesAreTakenOverUntilTheFirstSave)
{
    PropertyList sibling = PropertyList::dictionary();
    sibling.insert(QStringLiteral("FTCustomEnvelopeLayout"),
                   PropertyList::array(
                       {LayoutDictionary::fromLayout(*customLayout(QStringLiteral("old"), 600))}));
    sibling.insert(QStringLiteral("FTCustomLabelLayout"),
                   PropertyList::array({LayoutDictionary::fromLayout(
                       *customLayout(QStringLiteral("ignored"), 1))}));
    UserDefaults::shared().setString(QStringLiteral("FTCorvelleApplicationIdentifier"), kSiblingId);
    const QString siblingFile = CATemplateFormat::siblingPreferencesFile();
    EXPECT_TRUE(siblingFile.endsWith(QStringLiteral("/Library/Preferences/") + kSiblingId +
                                     QStringLiteral(".plist")));
    writePlist(siblingFile, sibling);
    PropertyList own = PropertyList::dictionary();
    own.insert(QStringLiteral("FTCustomLabelLayout"), PropertyList::array());
    writePlist(CATemplateFormat::customLayoutsFile(), own);

    EXPECT_TRUE(CATemplateFormat::customLayouts(documentTypeLabel)->isEmpty()); // own key wins
    ASSERT_EQ(CATemplateFormat::customLayouts(documentTypeEnvelope)->size(), 1);
    ASSERT_TRUE(CATemplateFormat::saveCustomLayouts(documentTypeEnvelope));
    QFile::remove(siblingFile);

    CATemplateFormat::forgetLoadedStores();
    ASSERT_EQ(CATemplateFormat::customLayouts(documentTypeEnvelope)->size(), 1);
    EXPECT_EQ(CATemplateFormat::customLayouts(documentTypeEnvelope)->at(0)->ID(),
              QStringLiteral("old"));
}

TEST_F(LayoutStores, MissingSiblingFileOrUnsafeIdentifierGiveNothing)
{
    UserDefaults::shared().setString(QStringLiteral("FTCorvelleApplicationIdentifier"), kSiblingId);
    lwtest::WarningCatcher catcher;
    EXPECT_TRUE(CATemplateFormat::customLayouts(documentTypePostcard)->isEmpty());
    EXPECT_TRUE(catcher.warnings().isEmpty());

    UserDefaults::shared().setString(QStringLiteral("FTCorvelleApplicationIdentifier"),
                                     QStringLiteral("../../escape"));
    EXPECT_TRUE(CATemplateFormat::siblingPreferencesFile().isEmpty());
}

TEST_F(LayoutStores, AnUnreadableCustomFileIsNeverOverwritten)
{
    const QString path = CATemplateFormat::customLayoutsFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a property list");
    file.close();

    lwtest::WarningCatcher catcher;
    EXPECT_TRUE(CATemplateFormat::customLayouts(documentTypeLabel)->isEmpty());
    CATemplateFormat::customLayouts(documentTypeLabel)
        ->append(customLayout(QStringLiteral("x"), 10));
    EXPECT_FALSE(CATemplateFormat::saveCustomLayouts(documentTypeLabel));
    EXPECT_FALSE(catcher.warnings().isEmpty());
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("this is not a property list"));
}

TEST_F(LayoutStores, RecentLayoutsAreTheStoredObjectsAndLoseWhatIsGone)
{
    EXPECT_EQ(CATemplateFormat::recentLayouts(documentTypeLabel), nullptr); // nothing stored

    const auto avery = CATemplateFormat::findPredefLayout(
        documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5160"));
    ASSERT_TRUE(avery);
    auto mine = customLayout(QStringLiteral("mine"), 150.0f);
    CATemplateFormat::customLayouts(documentTypeLabel)->append(mine);
    auto gone = customLayout(QStringLiteral("gone"), 99.0f);

    PropertyList stored = PropertyList::array();
    for (const auto &l : {mine, gone, avery}) {
        stored.append(LayoutDictionary::fromLayout(*l));
    }
    UserDefaults::shared().setObject(CATemplateFormat::recentPrefKey(documentTypeLabel), stored);

    const LayoutList *recent = CATemplateFormat::recentLayouts(documentTypeLabel);
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->size(), 2);
    EXPECT_EQ(recent->at(0), mine); // the very objects of the other lists
    EXPECT_EQ(recent->at(1), avery);

    ASSERT_TRUE(CATemplateFormat::saveRecentLayouts(documentTypeLabel));
    const PropertyList saved =
        UserDefaults::shared().array(CATemplateFormat::recentPrefKey(documentTypeLabel));
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.at(1).value(QStringLiteral("ID")).toString(), QStringLiteral("5160"));
    // A type whose recent list was never stored saves an empty list.
    ASSERT_TRUE(CATemplateFormat::saveRecentLayouts(documentTypePostcard));
    EXPECT_EQ(
        UserDefaults::shared().array(CATemplateFormat::recentPrefKey(documentTypePostcard)).size(),
        0);
}

TEST_F(LayoutStores, MatchingComparesLengthsAfterTruncatingHundredths)
{
    struct Case {
        float a, b;
        bool match;
    };
    const Case cases[] = {
        {189.001f, 189.009f, true},
        {189.009f, 189.011f, false},
        {-0.009f, 0.009f, true}, // toward zero on both sides
        {189.0f, 189.0f, true},
    };
    for (const Case &c : cases) {
        auto a = customLayout(QStringLiteral("x"), c.a);
        auto b = customLayout(QStringLiteral("x"), c.b);
        EXPECT_EQ(CATemplateFormat::layoutsMatch(*a, *b), c.match) << c.a << " " << c.b;
        a->setVSpace(c.a);
        b->setVSpace(c.b);
        EXPECT_EQ(CATemplateFormat::layoutsMatch(*a, *b), c.match) << c.a << " " << c.b;
    }
    auto a = customLayout(QStringLiteral("x"), 100);
    auto b = customLayout(QStringLiteral("x"), 100);
    b->setManufacturer(QStringLiteral("other"));
    b->setUnits(0);
    b->setHorizontal(false);
    EXPECT_TRUE(CATemplateFormat::layoutsMatch(*a, *b)); // not compared
    for (auto change : std::initializer_list<void (*)(CATemplateFormat &)>{
             [](CATemplateFormat &l) { l.setID(QStringLiteral("y")); },
             [](CATemplateFormat &l) { l.setCategory(QStringLiteral("y")); },
             [](CATemplateFormat &l) { l.setPageSize(QStringLiteral("A4")); },
             [](CATemplateFormat &l) { l.setRows(6); },
             [](CATemplateFormat &l) { l.setLeftMargin(3); }}) {
        auto c = customLayout(QStringLiteral("x"), 100);
        change(*c);
        EXPECT_FALSE(CATemplateFormat::layoutsMatch(*a, *c));
    }
}

TEST_F(LayoutStores, OtherDocumentTypesHaveNoStores)
{
    lwtest::WarningCatcher catcher;
    EXPECT_EQ(CATemplateFormat::predefLayouts(7), nullptr);
    EXPECT_EQ(CATemplateFormat::customLayouts(7), nullptr);
    EXPECT_EQ(CATemplateFormat::recentLayouts(7), nullptr);
    EXPECT_FALSE(CATemplateFormat::saveCustomLayouts(7));
    EXPECT_FALSE(CATemplateFormat::saveRecentLayouts(7));
    EXPECT_TRUE(CATemplateFormat::customPrefKey(7).isNull());
    EXPECT_EQ(CATemplateFormat::customPrefKey(documentTypePostcard),
              QStringLiteral("FTCustomPostcardLayout"));
    EXPECT_EQ(CATemplateFormat::recentPrefKey(documentTypeEnvelope),
              QStringLiteral("FTRecentEnvelopeLayout"));
    EXPECT_TRUE(catcher.warnings().contains(
        QStringLiteral("custom preferences key not supported for document type = 7")));
    EXPECT_TRUE(catcher.warnings().contains(
        QStringLiteral("recent preferences key not supported for document type = 7")));
    EXPECT_FALSE(QFileInfo::exists(CATemplateFormat::customLayoutsFile()));
}

} // namespace
