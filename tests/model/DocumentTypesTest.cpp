// Document types and their stored keys, both ways, and the model's queued notices to the
// document window.
#include "CFTComponent.h"
#include "FTDocumentTypes.h"
#include "FTModelNotifications.h"
#include "NotificationCenter.h"
#include "NotificationQueue.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

using lw::documentSerializationKeyBydocumentType;
using lw::documentTypeBydocumentSerializationKey;

TEST(DocumentTypesTest, KeysOfTheTableBothWays)
{
    struct Case {
        int type;
        const char *key;
    };
    const Case cases[] = {
        {0, "Label"},
        {1, "Envelope"},
        {2, "Letterhead"},
        {14, "MivoraBlu-RayCover"},
        {22, "MivoraDVDSJBoxBookletInsert"},
        {28, "LabelFlashFull"},
        {30, "MivoraVHSWrap"},
        {40, "CDDVDEnvelope"},
        {44, "CustomElement"},
        {45, "Postcard"},
        {47, "Reserved2"},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(documentSerializationKeyBydocumentType(k.type), QLatin1String(k.key));
        EXPECT_EQ(documentTypeBydocumentSerializationKey(QLatin1String(k.key)), k.type);
    }

    // Every type with a key comes back from it, and no two types share a key.
    std::set<QString> keys;
    for (int type = 0; type < lw::documentTypeUnknown; ++type) {
        const QString key = documentSerializationKeyBydocumentType(type);
        if (type == 29) {
            EXPECT_TRUE(key.isNull());
            continue;
        }
        ASSERT_FALSE(key.isEmpty()) << type;
        EXPECT_EQ(documentTypeBydocumentSerializationKey(key), type);
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 47u);
}

TEST(DocumentTypesTest, UnknownTypesAndKeysFallBack)
{
    for (int type : {29, 48, -1, 1000}) {
        EXPECT_TRUE(documentSerializationKeyBydocumentType(type).isNull()) << type;
    }
    for (const char *key : {"postcard", "LABEL", "", "Label ", "29", "Unknown"}) {
        EXPECT_EQ(documentTypeBydocumentSerializationKey(QString::fromLatin1(key)), 48) << key;
    }
    EXPECT_EQ(documentTypeBydocumentSerializationKey(QString()), 48);
}

namespace {

struct Received {
    QString name;
    const void *sender;
    QVariantMap userInfo;
};

class NotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lw::NotificationQueue::shared().flush();
        m_token = lw::NotificationCenter::shared().addObserver(
            QString(), nullptr, [this](const lw::Notification &n) {
                if (n.name.startsWith(QLatin1String("FT"))) {
                    received.push_back({n.name, n.sender, n.userInfo});
                }
            });
    }
    void TearDown() override { lw::NotificationCenter::shared().removeObserver(m_token); }

    std::vector<Received> received;

private:
    lw::NotificationCenter::Token m_token = 0;
};

int controllerA = 0;
int controllerB = 0;

} // namespace

TEST_F(NotificationsTest, QueuedNoticesCoalesceByNameAndWindow)
{
    using Style = lw::NotificationQueue::PostingStyle;
    lw::postDocViewBoundsMayBeChanged(&controllerA, Style::ASAP);
    lw::postDocViewBoundsMayBeChanged(&controllerA, Style::ASAP);
    lw::postDocViewBoundsMayBeChanged(&controllerB, Style::ASAP);
    lw::postFTSelectionOfObjectsChanged(&controllerA, Style::ASAP);
    lw::postFTMaybeChangeTextWrapping(&controllerA, Style::ASAP);
    lw::postFTMaybeChangeTextWrapping(&controllerA, Style::ASAP);
    EXPECT_TRUE(received.empty());

    ASSERT_TRUE(lwtest::spinUntil([this] { return received.size() >= 4; }));
    lw::NotificationQueue::shared().flush();
    std::multiset<std::pair<QString, const void *>> got;
    for (const Received &r : received) {
        got.insert({r.name, r.sender});
    }
    const std::multiset<std::pair<QString, const void *>> expected = {
        {QStringLiteral("FTDocViewBoundsMayBeChanged"), &controllerA},
        {QStringLiteral("FTDocViewBoundsMayBeChanged"), &controllerB},
        {QStringLiteral("FTSelectionOfObjectsChanged"), &controllerA},
        {QStringLiteral("FTMaybeChangeTextWrapping"), &controllerA},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(NotificationsTest, PostingNowDeliversAtOnce)
{
    lw::postFTSelectionOfObjectsChanged(&controllerA, lw::NotificationQueue::PostingStyle::Now);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, QStringLiteral("FTSelectionOfObjectsChanged"));
    EXPECT_EQ(received[0].sender, &controllerA);
}

TEST_F(NotificationsTest, SpellingStepCarriesTheCheckedObjectWhenIdle)
{
    lw::CFTComponent checked(0, 0, 10, 10);
    lw::NotificationQueue::shared().flush();
    received.clear();

    lw::postFTNextStepForCheckSpelling(&checked, &controllerB);
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(lwtest::spinUntil([this] { return !received.empty(); }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, QStringLiteral("FTNextStepForCheckSpelling"));
    EXPECT_EQ(received[0].sender, &controllerB);
    lw::Notification n{received[0].name, received[0].sender, {}, received[0].userInfo};
    EXPECT_EQ(lw::checkedComponentOfNotification(n), &checked);
    EXPECT_EQ(lw::checkedComponentOfNotification(lw::Notification{}), nullptr);
}
