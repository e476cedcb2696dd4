// The Intelligent Mail settings the application hands to postal barcodes: read once and kept,
// they must still follow every change of the user defaults behind them.
#include "ApplicationServices.h"
#include "CAEnvironment.h"
#include "CFTABarcode.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

namespace {

const QStringList kKeys{QStringLiteral("CVOneCodeBarcodeIdentifier"),
                        QStringLiteral("CVOneCodeServiceTypeIdentifier"),
                        QStringLiteral("CVOneCodeMailerIdentifier"),
                        QStringLiteral("CVOneCodeSerialNumber"),
                        QStringLiteral("CVOneCodeRememberLastSerialNumber")};

void forgetSettings()
{
    for (const QString &key : kKeys) {
        lw::UserDefaults::shared().remove(key);
    }
}

TEST(OneCodeSettingsSource, FollowsEveryChangeOfTheUserDefaults)
{
    lw::ApplicationServices::install();
    forgetSettings();
    const auto &source = lw::CFTABarcode::environment().oneCodeSettings;
    ASSERT_TRUE(source);

    lw::OneCodeSettings s = source();
    EXPECT_EQ(s.barcodeIdentifier, 0);
    EXPECT_EQ(s.serviceTypeIdentifier, 702);
    EXPECT_EQ(s.mailerIdentifier, QStringLiteral("000000000"));
    EXPECT_EQ(s.serialNumber, QStringLiteral("000000"));
    EXPECT_TRUE(s.rememberLastSerialNumber);
    // The first read stores the missing texts' defaults, as before.
    EXPECT_TRUE(lw::UserDefaults::shared().contains(QStringLiteral("CVOneCodeSerialNumber")));

    lw::CAEnvironment::setOneCodeSerialNumber(QStringLiteral("000123"));
    EXPECT_EQ(source().serialNumber, QStringLiteral("000123"));
    lw::CAEnvironment::setOneCodeSerialNumber(QStringLiteral("000200"));
    EXPECT_EQ(source().serialNumber, QStringLiteral("000200"));

    ASSERT_TRUE(lw::CAEnvironment::setOneCodeBarcodeIdentifier(14));
    ASSERT_TRUE(lw::CAEnvironment::setOneCodeServiceTypeIdentifier(300));
    lw::CAEnvironment::setOneCodeMailerIdentifier(QStringLiteral("654321"));
    lw::CAEnvironment::setOneCodeRememberLastSerialNumber(false);
    s = source();
    EXPECT_EQ(s.barcodeIdentifier, 14);
    EXPECT_EQ(s.serviceTypeIdentifier, 300);
    EXPECT_EQ(s.mailerIdentifier, QStringLiteral("654321"));
    EXPECT_FALSE(s.rememberLastSerialNumber);

    // Written around the environment, and taken away again.
    lw::UserDefaults::shared().setString(QStringLiteral("CVOneCodeMailerIdentifier"),
                                         QStringLiteral("111111111"));
    EXPECT_EQ(source().mailerIdentifier, QStringLiteral("111111111"));
    lw::UserDefaults::shared().remove(QStringLiteral("CVOneCodeSerialNumber"));
    EXPECT_EQ(source().serialNumber, QStringLiteral("000000"));
    lw::UserDefaults::shared().reload(); // back to the file: nothing of this was saved
    EXPECT_EQ(source().serialNumber,
              lw::UserDefaults::shared().string(QStringLiteral("CVOneCodeSerialNumber"),
                                                QStringLiteral("000000")));
    forgetSettings();
}

} // namespace
