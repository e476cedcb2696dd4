// The contact importer: per-source cache files (round trip, placeholder pictures, custom
// values, primary address, groups, damaged files), the entry points over kept data, cache and
// import, the refresh flags and their notices.
#include "CADataSourceContainer.h"
#include "CAEnvironment.h"
#include "NotificationCenter.h"
#include "Paths.h"
#include "PersonFieldAccess.h"
#include "PropertyList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

using namespace lw;

Person makePerson(const QString &first, const QString &last)
{
    Person p;
    p.setValue(first, kABFirstNameProperty);
    p.setValue(last, kABLastNameProperty);
    return p;
}

QVariantMap address(const QString &city)
{
    return {{kABAddressCityKey, city}};
}

QByteArray pngPicture()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ImporterCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        container().reset();
        // Test cases may share one process (and one cache folder) outside ctest.
        QDir(Paths::cacheDir()).removeRecursively();
    }
    void TearDown() override { container().reset(); }
    static CADataSourceContainer &container()
    {
        return CADataSourceContainer::sharedDataSourceContainer();
    }
};

TEST_F(ImporterCache, PathIsInTheCacheFolder)
{
    EXPECT_EQ(CADataSourceContainer::getCachePathForSource(QStringLiteral("Eudora")),
              QDir(Paths::cacheDir()).filePath(QStringLiteral("Eudora.cache")));
    EXPECT_TRUE(CADataSourceContainer::getCachePathForSource(QStringLiteral("../x")).isEmpty());
}

TEST_F(ImporterCache, WriteReadRoundTrip)
{
    Person ada = makePerson(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
    MultiValue addresses;
    addresses.addValue(address(QStringLiteral("Paris")), kABWorkLabel);
    addresses.addValue(address(QStringLiteral("London")), kABHomeLabel);
    addresses.setPrimaryIdentifier(addresses.identifierAtIndex(1));
    ada.setValue(QVariant::fromValue(addresses), kABAddressProperty);
    ada.setValue(QStringLiteral("third"), QStringLiteral("Custom3"));
    const QByteArray picture = pngPicture();
    ada.setImageData(picture);
    const Person alan = makePerson(QStringLiteral("Alan"), QStringLiteral("Turing"));

    const PersonGroups groups{{QStringLiteral("Friends"), {ada}}};
    ASSERT_TRUE(
        CADataSourceContainer::cachePersonList({ada, alan}, &groups, QStringLiteral("Entourage")));
    EXPECT_EQ(ada.imageData(), picture) << "the caller's person keeps its picture";

    const std::optional<PropertyList> root =
        CADataSourceContainer::getCachedDataForSource(QStringLiteral("Entourage"));
    ASSERT_TRUE(root);
    const PropertyList entries = root->value(QStringLiteral("personListEx"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).value(QStringLiteral("primary address")).toString(), "home");
    EXPECT_EQ(entries.at(1).value(QStringLiteral("primary address")).toString(), "work")
        << "no address counts as work";
    EXPECT_TRUE(entries.at(0).contains(QStringLiteral("custom data")));
    EXPECT_FALSE(entries.at(1).contains(QStringLiteral("custom data")));
    EXPECT_FALSE(root->value(QStringLiteral("groupsEx"))
                     .value(QStringLiteral("Friends"))
                     .at(0)
                     .contains(QStringLiteral("custom data")));

    PersonGroups readGroups;
    const std::optional<QList<Person>> persons =
        CADataSourceContainer::getCachedPersonListForSource(QStringLiteral("Entourage"),
                                                            &readGroups);
    ASSERT_TRUE(persons);
    ASSERT_EQ(persons->size(), 2);
    const Person &readAda = (*persons)[0];
    EXPECT_EQ(readAda.stringValue(kABFirstNameProperty), QStringLiteral("Ada"));
    EXPECT_EQ(readAda.stringValue(QStringLiteral("Custom3")), QStringLiteral("third"));
    EXPECT_EQ(getPrimaryAddressLabel(readAda), kABHomeLabel);
    const QImage placeholder = QImage::fromData(readAda.imageData());
    EXPECT_EQ(placeholder.size(), QSize(1, 1)) << "pictures are cached as the placeholder";
    EXPECT_EQ((*persons)[1].stringValue(kABLastNameProperty), QStringLiteral("Turing"));
    EXPECT_TRUE((*persons)[1].imageData().isEmpty());
    ASSERT_EQ(readGroups.keys(), QStringList{QStringLiteral("Friends")});
    EXPECT_EQ(readGroups[QStringLiteral("Friends")].first().stringValue(kABFirstNameProperty),
              QStringLiteral("Ada"));

    // Writing what was read gives the same file.
    QFile file(CADataSourceContainer::getCachePathForSource(QStringLiteral("Entourage")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(
        CADataSourceContainer::cachePersonList(*persons, &readGroups, QStringLiteral("Entourage")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(ImporterCache, PrimaryAddressOfTheEntryWinsOverTheCard)
{
    Person p = makePerson(QStringLiteral("Grace"), QStringLiteral("Hopper"));
    MultiValue addresses;
    addresses.addValue(address(QStringLiteral("Arlington")), kABWorkLabel);
    addresses.addValue(address(QStringLiteral("New York")), kABHomeLabel);
    p.setValue(QVariant::fromValue(addresses), kABAddressProperty);

    PropertyList entry = PropertyList::dictionary();
    entry.insert(QStringLiteral("data"), PropertyList::data(p.vCardRepresentation()));
    entry.insert(QStringLiteral("primary address"), PropertyList::string(QStringLiteral("home")));
    PropertyList root = PropertyList::dictionary();
    root.insert(QStringLiteral("personListEx"), PropertyList::array({entry}));
    QFile file(CADataSourceContainer::getCachePathForSource(QStringLiteral("Numbers")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(root.toXml());
    file.close();

    const std::optional<QList<Person>> persons =
        CADataSourceContainer::getCachedPersonListForSource(QStringLiteral("Numbers"));
    ASSERT_TRUE(persons);
    ASSERT_EQ(persons->size(), 1);
    EXPECT_EQ(getPrimaryAddressLabel(persons->first()), kABHomeLabel);
}

TEST_F(ImporterCache, DamagedOrForeignCachesAreIgnored)
{
    struct Case {
        const char *name;
        QByteArray content;
        bool counts;
        int persons;
    };
    PropertyList garbageEntries = PropertyList::dictionary();
    garbageEntries.insert(QStringLiteral("personListEx"),
                          PropertyList::array({PropertyList::string(QStringLiteral("x")),
                                               PropertyList::dictionary()}));
    PropertyList noList = PropertyList::dictionary();
    noList.insert(QStringLiteral("other"), PropertyList::integer(1));
    const QList<Case> cases{
        {"not a property list", "\x00\x01garbage", false, 0},
        {"truncated XML", "<?xml version=\"1.0\"?><plist><dict><key>personListEx</key><array>",
         false, 0},
        {"no personListEx", noList.toXml(), false, 0},
        {"array root", PropertyList::array().toXml(), false, 0},
        {"entries that give no person", garbageEntries.toXml(), true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(CADataSourceContainer::getCachePathForSource(QStringLiteral("Eudora")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(
            CADataSourceContainer::getCachedDataForSource(QStringLiteral("Eudora")).has_value(),
            c.counts);
        const std::optional<QList<Person>> persons =
            CADataSourceContainer::getCachedPersonListForSource(QStringLiteral("Eudora"));
        EXPECT_EQ(persons.has_value(), c.counts);
        if (persons) {
            EXPECT_EQ(persons->size(), c.persons);
        }
        container().reset();
        EXPECT_EQ(container().eudoraContacts(nullptr, false).has_value(), c.counts);
    }
    EXPECT_FALSE(CADataSourceContainer::getCachedDataForSource(QStringLiteral("Outlook")))
        << "missing file";
}

TEST_F(ImporterCache, PythonReadsTheCacheFile)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 missing";
    }
    Person p = makePerson(QStringLiteral("Zoë"), QStringLiteral("Ørsted"));
    p.setValue(QStringLiteral("nine"), QStringLiteral("Custom9"));
    ASSERT_TRUE(CADataSourceContainer::cachePersonList({p}, nullptr, QStringLiteral("Excel")));
    const lwtest::ProcessResult r = lwtest::run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import plistlib,sys\n"
                        "d=plistlib.load(open(sys.argv[1],'rb'))\n"
                        "e=d['personListEx'][0]\n"
                        "print(sorted(d), e['primary address'], e['custom data']['Custom9'],\n"
                        "      b'FN:Zo\\xc3\\xab' in e['data'])"),
         CADataSourceContainer::getCachePathForSource(QStringLiteral("Excel"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out.trimmed(), QByteArray("['personListEx'] work nine True"));
}

TEST_F(ImporterCache, EntryPointsServeKeptDataCacheAndImport)
{
    int imports = 0;
    std::optional<QList<Person>> next;
    PersonGroups nextGroups;
    auto importer = [&](QObject *, const QString &, PersonGroups *groups) {
        ++imports;
        if (groups) {
            *groups = nextGroups;
        }
        return next;
    };
    container().setImporter(ContactsEudora, importer);
    container().setImporter(ContactsEntourage, importer);

    EXPECT_FALSE(container().eudoraContacts(nullptr, false));
    EXPECT_EQ(imports, 0) << "no import without direct";
    EXPECT_FALSE(QFile::exists(CADataSourceContainer::getCachePathForSource("Eudora")));

    EXPECT_FALSE(container().eudoraContacts(nullptr, true)) << "an empty import answers nothing";
    EXPECT_FALSE(QFile::exists(CADataSourceContainer::getCachePathForSource("Eudora")));

    next = QList<Person>{makePerson("Ada", "Lovelace")};
    ASSERT_TRUE(container().eudoraContacts(nullptr, true));
    const std::optional<PropertyList> eudora =
        CADataSourceContainer::getCachedDataForSource(QStringLiteral("Eudora"));
    ASSERT_TRUE(eudora);
    EXPECT_FALSE(eudora->contains(QStringLiteral("groupsEx")));

    next.reset();
    std::optional<QList<Person>> kept = container().eudoraContacts(nullptr, true);
    ASSERT_TRUE(kept) << "a failed import keeps the previous data";
    EXPECT_EQ(kept->size(), 1);

    nextGroups = {{QStringLiteral("Team"), {makePerson("Alan", "Turing")}}};
    next = QList<Person>{makePerson("Alan", "Turing"), makePerson("Grace", "Hopper")};
    ASSERT_TRUE(container().entourageContacts(nullptr, true));
    EXPECT_TRUE(CADataSourceContainer::getCachedDataForSource(QStringLiteral("Entourage"))
                    ->contains(QStringLiteral("groupsEx")));

    // A new run: kept data is gone, the caches answer without importing.
    container().reset();
    imports = 0;
    kept = container().eudoraContacts(nullptr, false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->first().stringValue(kABFirstNameProperty), QStringLiteral("Ada"));
    ASSERT_TRUE(container().entourageContacts(nullptr, false));
    const PersonGroups groups = container().entourageGroups();
    EXPECT_EQ(imports, 0);
    ASSERT_EQ(groups.keys(), QStringList{QStringLiteral("Team")}) << "groups come with the cache";
    EXPECT_EQ(groups.first().first().stringValue(kABLastNameProperty), QStringLiteral("Turing"));
}

TEST_F(ImporterCache, RefreshFlagsAndNotices)
{
    QStringList seen;
    auto &center = NotificationCenter::shared();
    const auto token = center.addObserver(QString(), &container(), [&seen](const Notification &n) {
        seen.append(n.name + QLatin1Char(':') +
                    n.userInfo.value(QStringLiteral("DataSourceName")).toString());
    });

    EXPECT_TRUE(container().isAllowUpdateCacheForSource(ContactsEudora));
    container().setAllowUpdateCache(false, ContactsExcel);
    for (const QString &name : {ContactsEudora, ContactsExcel, ContactsTextFileSource}) {
        EXPECT_FALSE(container().isAllowUpdateCacheForSource(name)) << name.toStdString();
    }
    EXPECT_TRUE(container().isAllowUpdateCacheForSource(QStringLiteral("Address Book")));
    container().setAllowUpdateCache(true, ContactsVCFSource);
    EXPECT_TRUE(container().isAllowUpdateCacheForSource(ContactsExcel));
    container().updateCacheForSource(ContactsNumbers);
    center.removeObserver(token);

    EXPECT_EQ(seen, (QStringList{"Forbid Update Cache Notification:MS Excel",
                                 "Allow Update Cache Notification:vCard File",
                                 "Update Cache  Notification:Numbers"}));
    EXPECT_FALSE(container().fullPathForDataSourceApplication(ContactsVCFSource, false));
}

} // namespace
