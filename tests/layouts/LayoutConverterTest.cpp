// tools/make_layouts.py on a small product file in the database's format: what each kind of
// product becomes, what is left out, and that the output reads back without a warning and is
// the same on every run.
#include "CAPageSizeFormats.h"
#include "CATemplateFormat.h"
#include "FTDocumentTypes.h"
#include "TestSupport.h"
#include "WarningCatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace lw;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LayoutConverter : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!lwtest::hasProgram(QStringLiteral("python3"))) {
            GTEST_SKIP() << "python3 is not installed";
        }
        ASSERT_TRUE(m_out.isValid());
        convert(m_out.filePath(QStringLiteral("layouts")));
        m_savedResources = qgetenv("LABELWRIGHT_RESOURCES");
        qputenv("LABELWRIGHT_RESOURCES", m_out.path().toUtf8());
        CATemplateFormat::forgetLoadedStores();
        CAPageSizeFormats::forgetLoadedList();
    }

    void TearDown() override
    {
        if (m_savedResources.isNull()) {
            qunsetenv("LABELWRIGHT_RESOURCES");
        } else {
            qputenv("LABELWRIGHT_RESOURCES", m_savedResources);
        }
        CATemplateFormat::forgetLoadedStores();
        CAPageSizeFormats::forgetLoadedList();
    }

    static void convert(const QString &out)
    {
        const lwtest::ProcessResult r = lwtest::run(
            QStringLiteral("python3"),
            {lwtest::dataPath(QStringLiteral("../../tools/make_layouts.py")), source(), out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    static QString source() { return lwtest::dataPath(QStringLiteral("layouts/label-products")); }

    static std::shared_ptr<CATemplateFormat> label(const char *maker, const char *id)
    {
        return CATemplateFormat::findPredefLayout(documentTypeLabel, QString::fromUtf8(maker),
                                                  QString::fromUtf8(id));
    }

    QTemporaryDir m_out;
    QByteArray m_savedResources;
};

constexpr float kMm = 72.0f / 25.4f;

TEST_F(LayoutConverter, SheetProductsKeepTheirGeometry)
{
    lwtest::WarningCatcher catcher;
    const auto avery = label("Avery", "5160");
    ASSERT_TRUE(avery);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join('\n').toStdString();
    EXPECT_EQ(avery->PageSize(), QStringLiteral("Letter"));
    EXPECT_EQ(avery->Description(), QStringLiteral("Address labels"));
    EXPECT_EQ(avery->Category(), QStringLiteral("Mailing/shipping products"));
    EXPECT_FLOAT_EQ(avery->getWidth(), 189.0f);
    EXPECT_FLOAT_EQ(avery->getHeight(), 72.0f);
    EXPECT_FLOAT_EQ(avery->getCornerRadius(), 4.5f);
    EXPECT_FLOAT_EQ(avery->getLeftMargin(), 11.25f);
    EXPECT_FLOAT_EQ(avery->getTopMargin(), 36.0f);
    EXPECT_FLOAT_EQ(avery->getHSpace(), 11.25f);
    EXPECT_FLOAT_EQ(avery->getVSpace(), 0.0f);
    EXPECT_EQ(avery->getColumns(), 3);
    EXPECT_EQ(avery->getRows(), 10);
    EXPECT_EQ(avery->Units(), 1);
    const QStringList family{QStringLiteral("5160"), QStringLiteral("5260"),
                             QStringLiteral("18160")};
    EXPECT_EQ(*avery->modelsArray(), family);

    // An equivalent of an equivalent is its own layout with the same geometry.
    const auto equivalent = label("Avery", "18160");
    ASSERT_TRUE(equivalent);
    EXPECT_FLOAT_EQ(equivalent->getHSpace(), 11.25f);
    EXPECT_EQ(*equivalent->modelsArray(), family);
    const auto byDefault = label("Avery", "Avery 30 Labels (2-5/8*1in)");
    ASSERT_TRUE(byDefault);
    EXPECT_EQ(byDefault->getColumns() * byDefault->getRows(), 30);

    const auto round = label("Avery", "5194");
    EXPECT_TRUE(round->isEllipse());
    EXPECT_FLOAT_EQ(round->getWidth(), 180.0f);
    EXPECT_NEAR(round->getVSpace(), 1.08f, 1e-4);
    EXPECT_EQ(round->Category(), QStringLiteral("Round labels"));

    const auto disc = label("Acme", "DISC");
    EXPECT_TRUE(disc->isEllipse());
    EXPECT_NEAR(disc->getWidth(), 116 * kMm, 1e-3);
    EXPECT_EQ(disc->getColumns(), 1);
    EXPECT_EQ(disc->getRows(), 2);

    // Points on an A4 sheet are written in millimetres; an empty offset is 0.
    const auto zweckform = label("Zweckform", "3490");
    EXPECT_EQ(zweckform->Units(), 0);
    EXPECT_NEAR(zweckform->getWidth(), 198.425f, 1e-3);
    EXPECT_EQ(zweckform->getLeftMargin(), 0.0f);

    const auto other = label("Acme", "WIDE");
    EXPECT_EQ(other->PageSize(), QStringLiteral("Other"));
    EXPECT_NEAR(other->PageWidth(), 300 * kMm, 1e-3);
    EXPECT_NEAR(other->getHSpace(), 50 * kMm, 1e-3);
    EXPECT_TRUE(other->isEllipse());
}

TEST_F(LayoutConverter, GridsThatFormOneGridAreMergedAndOthersLeftOut)
{
    const auto halves = label("Acme", "HALVES");
    ASSERT_TRUE(halves);
    EXPECT_EQ(halves->getColumns(), 2);
    EXPECT_EQ(halves->getRows(), 3);
    EXPECT_NEAR(halves->getLeftMargin(), 10 * kMm, 1e-3);
    EXPECT_NEAR(halves->getHSpace(), 10 * kMm, 1e-3);
    EXPECT_NEAR(halves->getVSpace(), 10 * kMm, 1e-3);

    for (const char *id : {"STAGGERED", "TRIMMED"}) {
        EXPECT_FALSE(label("Acme", id)) << id;
    }
    EXPECT_FALSE(label("DYMO", "30915"));
    const QByteArray readme = readAll(m_out.filePath(QStringLiteral("layouts/README.md")));
    EXPECT_TRUE(readme.contains("## Left out (3 products)"));
    EXPECT_TRUE(readme.contains("- Acme STAGGERED: labels lie in 2 grids"));
    EXPECT_TRUE(readme.contains("- Acme TRIMMED: disc trimmed"));
    EXPECT_TRUE(readme.contains("- Dymo 30915: path outline"));
}

TEST_F(LayoutConverter, RollsFoldLinesAndPostcards)
{
    const auto dymo = label("DYMO", "30252");
    ASSERT_TRUE(dymo);
    EXPECT_TRUE(dymo->isLabelRoll());
    EXPECT_EQ(dymo->getColumns() + dymo->getRows(), 0);
    EXPECT_NEAR(dymo->PageWidth(), 31 * kMm, 1e-3);
    EXPECT_NEAR(dymo->PageHeight(), 89 * kMm, 1e-3);
    EXPECT_NEAR(dymo->getCornerRadius(), 1 * kMm, 1e-4);
    EXPECT_TRUE(label("DYMO", "11353")->isLabelRoll()); // every DYMO product is a roll

    const auto tape = label("Brother", "DK-2205");
    EXPECT_EQ(tape->continuous(), 2);
    EXPECT_NEAR(tape->getHeight(), 100 * kMm, 1e-3);

    // Only the line across the whole card is a fold line.
    const auto card = label("Geha", "P76");
    const FoldLineList folds = card->getFoldLines();
    ASSERT_EQ(folds.size(), 1u);
    EXPECT_NEAR(folds[0].y1, 148.5 * kMm, 1e-3);
    EXPECT_NEAR(folds[0].x2, 210 * kMm, 1e-3);

    EXPECT_TRUE(CATemplateFormat::findPredefLayout(documentTypePostcard, QStringLiteral("Avery"),
                                                   QStringLiteral("5389")));
    EXPECT_TRUE(CATemplateFormat::findPredefLayout(documentTypeLabel, QStringLiteral("Seiko"),
                                                   QStringLiteral("SLP-1RL")));
    EXPECT_EQ(CAPageSizeFormats::getIdByIndex(0), QStringLiteral("A4"));
    EXPECT_EQ(CAPageSizeFormats::getSizeById(QStringLiteral("Envelope #10")), QSizeF(297, 684));
    EXPECT_EQ(CAPageSizeFormats::getSizeById(QStringLiteral("Tabloid")), QSizeF(792, 1224));
    const int count = int(CAPageSizeFormats::sharedPageSizeFormats()->size());
    EXPECT_EQ(CAPageSizeFormats::getIdByIndex(count - 1), QStringLiteral("Label Roll"));
}

TEST_F(LayoutConverter, OutputIsTheSameEveryRunAndShipsTheLicence)
{
    QTemporaryDir again;
    ASSERT_TRUE(again.isValid());
    convert(again.path());
    const QStringList files = QDir(again.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files,
              (QStringList{QStringLiteral("CV_Envelopes.xml"), QStringLiteral("CV_Labels.xml"),
                           QStringLiteral("CV_PageSizes.xml"), QStringLiteral("CV_Postcards.xml"),
                           QStringLiteral("LICENSE"), QStringLiteral("README.md")}));
    for (const QString &name : files) {
        EXPECT_EQ(readAll(again.filePath(name)),
                  readAll(m_out.filePath(QStringLiteral("layouts/") + name)))
            << name.toStdString();
    }
    EXPECT_EQ(readAll(again.filePath(QStringLiteral("LICENSE"))),
              readAll(source() + QStringLiteral("/LICENSE")));
}

} // namespace
