// The shipped layout resources: every entry reads without a warning, well-known products
// carry the dimensions of the product database, and the layouts the program names exist.
#include "CAPageSizeFormats.h"
#include "CATemplateFormat.h"
#include "FTDocumentTypes.h"
#include "WarningCatcher.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace lw;

class ShippedLayouts : public testing::Test
{
protected:
    void SetUp() override
    {
        CATemplateFormat::forgetLoadedStores();
        CAPageSizeFormats::forgetLoadedList();
    }
};

std::shared_ptr<CATemplateFormat> find(documentType type, const QString &maker, const QString &id)
{
    return CATemplateFormat::findPredefLayout(type, maker, id);
}

TEST_F(ShippedLayouts, EveryResourceReadsWithoutAWarning)
{
    lwtest::WarningCatcher catcher;
    for (documentType type : {documentTypeLabel, documentTypeEnvelope, documentTypePostcard}) {
        const LayoutList *list = CATemplateFormat::predefLayouts(type);
        ASSERT_NE(list, nullptr) << type;
        for (const auto &layout : *list) {
            EXPECT_EQ(layout->getDocumentType(), type);
            EXPECT_TRUE(layout->isPredef());
        }
    }
    ASSERT_NE(CAPageSizeFormats::sharedPageSizeFormats(), nullptr);
    EXPECT_EQ(catcher.warnings(), QStringList());

    EXPECT_GT(CATemplateFormat::predefLayouts(documentTypeLabel)->size(), 1600);
    EXPECT_GT(CATemplateFormat::predefLayouts(documentTypeEnvelope)->size(), 20);
    EXPECT_GT(CATemplateFormat::predefLayouts(documentTypePostcard)->size(), 5);
}

// Known products, with the numbers of the product database converted to points.
TEST_F(ShippedLayouts, KnownProductsKeepTheDatabaseDimensions)
{
    struct Product {
        const char *maker;
        const char *id;
        const char *paper;
        float width, height, radius;
        int columns, rows;
        float left, top, hspace, vspace;
        bool ellipse;
        int units;
    };
    const float mm = 72.0f / 25.4f;
    const Product products[] = {
        // Avery 5160: 2-5/8 x 1 in, 30 to a US Letter sheet.
        {"Avery", "5160", "Letter", 189, 72, 4.5f, 3, 10, 11.25f, 36, 11.25f, 0, false, 1},
        {"Avery", "8160", "Letter", 189, 72, 4.5f, 3, 10, 11.25f, 36, 11.25f, 0, false, 1},
        {"Avery", "5163", "Letter", 288, 144, 9, 2, 5, 11.7f, 36, 13.5f, 0, false, 1},
        {"Avery", "5167", "Letter", 126, 36, 4.5f, 4, 20, 20.25f, 36, 22.5f, 0, false, 1},
        // Avery L7163: 99.1 x 38.1 mm, 14 to an A4 sheet; L7160: 63.5 x 38.1 mm, 21.
        {"Avery", "L7163", "A4", 280.9f, 108, 5, 2, 7, 9.5f, 43, 11.1f, 0, false, 0},
        {"Avery", "L7160", "A4", 181.4f, 108, 5, 3, 7, 21.2f, 43.9f, 5.8f, 0, false, 0},
        {"Avery", "5194", "Letter", 180, 180, 0, 3, 4, 15.12f, 30.6f, 18, 1.08f, true, 1},
        {"Herma", "4464", "A4", 199, 105, 0, 3, 8, 0, 0, 0, 0, false, 0},
        {"Zweckform", "3490", "A4", 198.425f, 102.047f, 0, 3, 8, 0, 12.557f, 0, 0, false, 0},
        {"Online Labels", "OL875", "Letter", 186.732f, 72, 9, 3, 10, 15.822f, 36, 10.08f, 0, false,
         1},
        {"Ascom", "A4/24/MKII", "A4", 181, 96, 10, 3, 8, 19, 36, 6, 0, false, 0},
        {"DYMO", "30252", "Label Roll", 28 * mm, 89 * mm, 1 * mm, 0, 0, 0, 0, 0, 0, false, 0},
        {"Brother", "DK-1201", "Label Roll", 28.96f * mm, 89.83f * mm, 1.5f * mm, 0, 0, 0, 0, 0, 0,
         false, 0},
    };
    for (const Product &p : products) {
        SCOPED_TRACE(std::string(p.maker) + " " + p.id);
        const auto l = find(documentTypeLabel, QString::fromUtf8(p.maker), QString::fromUtf8(p.id));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->PageSize(), QString::fromUtf8(p.paper));
        EXPECT_NEAR(l->getWidth(), p.width, 2e-3);
        EXPECT_NEAR(l->getHeight(), p.height, 2e-3);
        EXPECT_NEAR(l->getCornerRadius(), p.radius, 2e-3);
        EXPECT_EQ(l->getColumns(), p.columns);
        EXPECT_EQ(l->getRows(), p.rows);
        EXPECT_NEAR(l->getLeftMargin(), p.left, 2e-3);
        EXPECT_NEAR(l->getTopMargin(), p.top, 2e-3);
        EXPECT_NEAR(l->getHSpace(), p.hspace, 2e-3);
        EXPECT_NEAR(l->getVSpace(), p.vspace, 2e-3);
        EXPECT_EQ(l->isEllipse(), p.ellipse);
        EXPECT_EQ(l->Units(), p.units);
    }

    const auto avery = find(documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5160"));
    EXPECT_TRUE(avery->modelsArray()->contains(QStringLiteral("8160")));
    EXPECT_EQ(avery->sizeGroup(), QStringLiteral("Mailing2"));

    const auto dymo = find(documentTypeLabel, QStringLiteral("DYMO"), QStringLiteral("30252"));
    EXPECT_TRUE(dymo->isLabelRoll());
    EXPECT_NEAR(dymo->PageWidth(), 31 * mm, 2e-3); // the roll around the label
    EXPECT_TRUE(dymo->isHorizontal());

    const auto tape = find(documentTypeLabel, QStringLiteral("Brother"), QStringLiteral("DK-2205"));
    ASSERT_TRUE(tape);
    EXPECT_EQ(tape->continuous(), 2);

    const auto card = find(documentTypeLabel, QStringLiteral("Geha"), QStringLiteral("P76"));
    ASSERT_TRUE(card);
    const FoldLineList folds = card->getFoldLines();
    ASSERT_EQ(folds.size(), 1u);
    EXPECT_NEAR(folds[0].y1, 148.5 * mm, 2e-3);
    EXPECT_NEAR(folds[0].x2, 210 * mm, 2e-3);
}

TEST_F(ShippedLayouts, TheLayoutsTheProgramNamesExist)
{
    const LayoutList &labels = *CATemplateFormat::predefLayouts(documentTypeLabel);
    EXPECT_EQ(labels.first()->Manufacturer(), QStringLiteral("Standard Papers"));

    const auto byDefault = find(documentTypeLabel, QStringLiteral("Avery"),
                                QStringLiteral("Avery 30 Labels (2-5/8*1in)"));
    ASSERT_TRUE(byDefault);
    EXPECT_FLOAT_EQ(byDefault->getWidth(), 189.0f);
    EXPECT_FLOAT_EQ(byDefault->getHeight(), 72.0f);
    EXPECT_EQ(byDefault->getColumns() * byDefault->getRows(), 30);

    const auto envelope = find(documentTypeEnvelope, QStringLiteral("Standard Papers"),
                               QStringLiteral("#10 (Commercial) (4-1/8*9-1/2in)"));
    ASSERT_TRUE(envelope);
    EXPECT_FLOAT_EQ(envelope->getWidth(), 684.0f);
    EXPECT_FLOAT_EQ(envelope->getHeight(), 297.0f);
    EXPECT_EQ(envelope->sizeGroup(), QStringLiteral("Envelope9"));
    EXPECT_EQ(envelope->getColumns() + envelope->getRows(), 0);

    const auto window = find(documentTypeEnvelope, QStringLiteral("Standard Papers"),
                             QStringLiteral("#10 Window (4-1/8*9-1/2in)"));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->hasWindow());
    EXPECT_FLOAT_EQ(window->getWinWidth(), 324.0f);

    const auto postcard = find(documentTypePostcard, QStringLiteral("Standard Papers"),
                               QStringLiteral("US Standard Postcard (6*4in)"));
    ASSERT_TRUE(postcard);
    EXPECT_FLOAT_EQ(postcard->getWidth(), 432.0f);
    EXPECT_FLOAT_EQ(postcard->getHeight(), 288.0f);
    EXPECT_EQ(postcard->sizeGroup(), QStringLiteral("Postcard1"));

    QSet<QString> rollMakers;
    for (const auto &l : labels) {
        if (l->isLabelRoll()) {
            rollMakers.insert(l->Manufacturer());
            EXPECT_EQ(l->getColumns() + l->getRows(), 0) << l->ID().toStdString();
        }
    }
    for (const char *maker : {"DYMO", "Seiko", "Brother", "Zebra"}) {
        EXPECT_TRUE(rollMakers.contains(QString::fromLatin1(maker))) << maker;
    }
}

TEST_F(ShippedLayouts, EveryNamedPaperIsAPaperSize)
{
    const QList<CAPageSizeFormat> &papers = *CAPageSizeFormats::sharedPageSizeFormats();
    EXPECT_EQ(papers.last().getId(), QStringLiteral("Label Roll"));
    QSet<QString> ids;
    for (const CAPageSizeFormat &p : papers) {
        EXPECT_FALSE(ids.contains(p.getId())) << p.getId().toStdString();
        ids.insert(p.getId());
    }
    for (documentType type : {documentTypeLabel, documentTypeEnvelope, documentTypePostcard}) {
        for (const auto &l : *CATemplateFormat::predefLayouts(type)) {
            if (l->PageSize() == QStringLiteral("Other")) {
                EXPECT_GT(l->PageWidth(), 0.0f) << l->ID().toStdString();
                EXPECT_GT(l->PageHeight(), 0.0f) << l->ID().toStdString();
            } else {
                EXPECT_TRUE(ids.contains(l->PageSize())) << l->ID().toStdString();
            }
        }
    }
}

} // namespace
