// Recent documents in the user defaults: most recent first, no duplicates, at most ten, missing
// files hidden but kept, a damaged stored value read without harm.
#include "RecentDocuments.h"
#include "PropertyList.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lw;

namespace {

class RecentDocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString makeDocument(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path); // a document is a package folder
        return path;
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("Defaults.plist"))};
};

} // namespace

TEST_F(RecentDocumentsTest, MostRecentFirstWithoutDuplicatesAndCapped)
{
    RecentDocuments recent(m_defaults);
    int changes = 0;
    QObject::connect(&recent, &RecentDocuments::changed, [&] { ++changes; });
    QStringList made;
    for (int i = 0; i < 12; ++i) {
        made << makeDocument(QStringLiteral("doc%1.lwdoc").arg(i));
        recent.add(made.last());
    }
    EXPECT_EQ(changes, 12);
    QStringList expected;
    for (int i = 11; i >= 2; --i) {
        expected << made[i];
    }
    EXPECT_EQ(recent.list(), expected);

    // Reopening moves to the front; a relative or unclean spelling is the same document.
    QDir::setCurrent(m_dir.path());
    recent.add(QStringLiteral("./sub/../doc5.lwdoc"));
    EXPECT_EQ(recent.list().first(), made[5]);
    EXPECT_EQ(recent.list().count(made[5]), 1);
    EXPECT_EQ(recent.list().size(), RecentDocuments::maximumCount);

    // Another reader of the same defaults sees the list.
    RecentDocuments other(m_defaults);
    EXPECT_EQ(other.list(), recent.list());

    recent.clear();
    EXPECT_TRUE(recent.list().isEmpty());
    EXPECT_TRUE(other.list().isEmpty());
}

TEST_F(RecentDocumentsTest, MissingFilesAreHiddenButKept)
{
    RecentDocuments recent(m_defaults);
    const QString kept = makeDocument(QStringLiteral("kept.lwdoc"));
    const QString gone = makeDocument(QStringLiteral("gone.lwdoc"));
    recent.add(kept);
    recent.add(gone);
    QDir(gone).removeRecursively();
    EXPECT_EQ(recent.list(), QStringList{kept});
    EXPECT_EQ(recent.storedPaths(), (QStringList{gone, kept}));
    recent.add(QString()); // nothing to add
    EXPECT_EQ(recent.storedPaths().size(), 2);
}

TEST_F(RecentDocumentsTest, ADamagedStoredValueIsReadEntryByEntry)
{
    RecentDocuments recent(m_defaults);
    const QString doc = makeDocument(QStringLiteral("a.lwdoc"));
    const QList<PropertyList> damaged[] = {
        {},
        {PropertyList::integer(3), PropertyList::string(doc), PropertyList::string(QString()),
         PropertyList::string(doc), PropertyList::dictionary()},
    };
    m_defaults.setObject(QStringLiteral("RecentDocuments"), PropertyList::string(doc));
    EXPECT_TRUE(recent.list().isEmpty());
    m_defaults.setObject(QStringLiteral("RecentDocuments"), PropertyList::array(damaged[1]));
    EXPECT_EQ(recent.list(), QStringList{doc});
    recent.add(makeDocument(QStringLiteral("b.lwdoc")));
    EXPECT_EQ(recent.storedPaths().size(), 2);
}
