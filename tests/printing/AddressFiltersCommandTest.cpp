// The address filters of "labelwright print": set either way from the command line (fitting,
// the home country's line, the separating commas), the preferences' defaults otherwise, and
// the run's warnings about addresses that pass their label and Canada Post barcodes left out.
// Poppler reads the printed words back.

#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CFTAAddressPanel.h"
#include "CFTADocument.h"
#include "CommandLine.h"
#include "PostalBarcodeData.h"
#include "PrintingTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

using lw::CommandLine;
using namespace printingtest;

namespace {

struct CommandRunAddressFiltersCommand {
    int code = -1;
    QString out;
    QString err;
};

CommandRunAddressFiltersCommand runPrint(QStringList arguments)
{
    CommandRunAddressFiltersCommand result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    arguments.prepend(QStringLiteral("print"));
    arguments.prepend(QStringLiteral("labelwright"));
    result.code = CommandLine::run(arguments, out, err);
    out.flush();
    err.flush();
    return result;
}

// A long address, a short one and a Canadian one whose civic number has four digits.
const char kContacts[] =
    "First Name,Last Name,Street,City,State,ZIP,Country\n"
    "Maximiliane,Hohenzollern-Sigmaringen,12345 Extraordinarily Long Boulevard Northwest,"
    "Chicago,IL,60601,USA\n"
    "Bo,Short,1 Elm St,Peoria,IL,61602,USA\n"
    "Ann,Usher,1234 Main St,Ottawa,ON,K1A 0B1,Canada\n";

class AddressFiltersCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lw::registerAddressClasses();
        ASSERT_TRUE(m_dir.isValid());
        if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
            GTEST_SKIP() << "poppler-utils missing";
        }
        auto document = makeDocument(m_geometry, false, false, false);
        const std::unique_ptr<lw::CAddressFormat> format =
            lw::CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
                QStringLiteral("name"), QStringLiteral("us"), true, lw::BarcodeLocationBelow);
        ASSERT_NE(format, nullptr);
        auto *block = new lw::CFTAAddressPanel(true, format.get(),
                                               &document->appDocument()->mDefComponentText);
        block->SetOrigin(9.0, 4.0);
        document->appDocument()->AddObject(block, 0, false, false);
        m_document = m_dir.filePath(QStringLiteral("labels.lwdoc"));
        QString error;
        ASSERT_TRUE(
            document->writeToPath(m_document, lw::CCDocument::SaveOperation::SaveTo, &error))
            << error.toStdString();
        m_contacts = m_dir.filePath(QStringLiteral("people.csv"));
        QFile file(m_contacts);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kContacts);
    }

    // Prints with the options; the run must succeed. Answers the words of the PDF.
    QList<Word> print(const QStringList &options, QString *warnings)
    {
        const QString pdf = m_dir.filePath(QStringLiteral("out.pdf"));
        QFile::remove(pdf);
        const CommandRunAddressFiltersCommand run = runPrint(QStringList{m_document, QStringLiteral("--contacts"),
                                                    m_contacts, QStringLiteral("--pdf"), pdf} +
                                        options);
        EXPECT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
        *warnings = run.err;
        return pdfWords(pdf);
    }

    // The words printed in the label of person `index` (0-based).
    QList<Word> labelWords(const QList<Word> &words, int index) const
    {
        QList<Word> inLabel;
        for (const Word &word : words) {
            if (cellAt(m_geometry, word.box.topLeft()) == index) {
                inLabel.append(word);
            }
        }
        return inLabel;
    }

    // The right edge of the label of person `index`.
    double labelRight(int index) const
    {
        const int column = index % m_geometry.columns;
        return m_geometry.left + column * (m_geometry.width + m_geometry.hSpace) + m_geometry.width;
    }

    static bool shows(const QList<Word> &words, const QString &text)
    {
        return std::any_of(words.begin(), words.end(),
                           [&text](const Word &w) { return w.text == text; });
    }

    SheetGeometry m_geometry;
    QTemporaryDir m_dir;
    QString m_document;
    QString m_contacts;
};

} // namespace

TEST_F(AddressFiltersCommand, BothFormsOfAFilterAreAUsageError)
{
    const std::pair<const char *, const char *> pairs[] = {
        {"--fit", "--no-fit"},
        {"--suppress-country", "--no-suppress-country"},
        {"--hide-commas", "--no-hide-commas"},
    };
    for (const auto &[on, off] : pairs) {
        const CommandRunAddressFiltersCommand run =
            runPrint({m_document, QStringLiteral("--pdf"), m_dir.filePath(QStringLiteral("x.pdf")),
                      QString::fromLatin1(on), QString::fromLatin1(off)});
        EXPECT_EQ(run.code, CommandLine::UsageError) << on;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(on)) &&
                    run.err.contains(QString::fromLatin1(off)))
            << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("x.pdf"))));
    }
}

TEST_F(AddressFiltersCommand, DefaultsKeepCommasAndCountryAndWarnAboutTheLongAddress)
{
    QString warnings;
    const QList<Word> words = print({}, &warnings);
    const QList<Word> longLabel = labelWords(words, 0);
    ASSERT_FALSE(longLabel.isEmpty());
    // Not fitted: the street runs past the label's right edge, and the run says so.
    const auto street = std::find_if(longLabel.begin(), longLabel.end(), [](const Word &w) {
        return w.text == QStringLiteral("Extraordinarily");
    });
    ASSERT_NE(street, longLabel.end());
    EXPECT_TRUE(warnings.contains(
        QStringLiteral("warning: the address runs past its label for 1 contact (1 Maximiliane "
                       "Hohenzollern-Sigmaringen)")))
        << warnings.toStdString();
    double right = 0.0;
    for (const Word &word : words) {
        if (word.text == QStringLiteral("Northwest")) {
            right = word.box.right();
        }
    }
    EXPECT_GT(right, labelRight(0));
    // Commas kept, the country line shown.
    EXPECT_TRUE(shows(labelWords(words, 1), QStringLiteral("Peoria,")));
    EXPECT_TRUE(shows(labelWords(words, 1), QStringLiteral("USA")));
    // The Canadian civic number has no bars, and the run says so.
    EXPECT_TRUE(warnings.contains(QStringLiteral("no Canada Post barcode for 1 contact (3 Ann Usher)")))
        << warnings.toStdString();
}

TEST_F(AddressFiltersCommand, FitSuppressCountryAndHideCommasFromTheCommandLine)
{
    QString warnings;
    const QList<Word> words = print({QStringLiteral("--fit"), QStringLiteral("--suppress-country"),
                                     QStringLiteral("--hide-commas")},
                                    &warnings);
    // Fitted: every word of the long address lies inside its label, and no warning about it.
    const QList<Word> longLabel = labelWords(words, 0);
    ASSERT_TRUE(shows(longLabel, QStringLiteral("Northwest")));
    for (const Word &word : longLabel) {
        EXPECT_LE(word.box.right(), labelRight(0) + 0.5) << word.text.toStdString();
    }
    EXPECT_FALSE(warnings.contains(QStringLiteral("runs past"))) << warnings.toStdString();
    // The short address keeps its size: fitting never grows or shrinks what fits.
    const QList<Word> shortLabel = labelWords(words, 1);
    ASSERT_TRUE(shows(shortLabel, QStringLiteral("Peoria")));
    // No separating commas, and the home country's line is gone; Canada's stays.
    EXPECT_FALSE(shows(shortLabel, QStringLiteral("Peoria,")));
    EXPECT_FALSE(shows(shortLabel, QStringLiteral("USA")));
    EXPECT_TRUE(shows(labelWords(words, 2), QStringLiteral("Canada")));

    // The long label's text is smaller than the short one's.
    const auto heightOf = [](const QList<Word> &label, const QString &text) {
        for (const Word &word : label) {
            if (word.text == text) {
                return word.box.height();
            }
        }
        return 0.0;
    };
    EXPECT_LT(heightOf(longLabel, QStringLiteral("Chicago")),
              heightOf(shortLabel, QStringLiteral("Peoria")));
}


// The same address, "1 Main St, Cityville, Regionia 12345", in countries whose address layouts
// lack a part: Colombia, Peru and the Cayman Islands print the postcode on a line of its own;
// the parts no layout has a place for (Ireland's postcode, Peru's region, the Cayman Islands'
// city) are named with the contact, and every other label prints whole.
TEST(AddressFormatsCommand, EveryPartAContactHoldsIsPrintedOrNamed)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    lw::registerAddressClasses();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString contacts = dir.filePath(QStringLiteral("countries.csv"));
    QFile file(contacts);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("First Name,Last Name,Street,City,State,ZIP,Country\n"
               "Aoife,Ryan,1 Main St,Cityville,Regionia,12345,Ireland\n"
               "Camilo,Diaz,1 Main St,Cityville,Regionia,12345,Colombia\n"
               "Rosa,Quispe,1 Main St,Cityville,Regionia,12345,Peru\n"
               "Kay,Ebanks,1 Main St,Cityville,Regionia,12345,Cayman Islands\n"
               "Bo,Short,1 Main St,Cityville,IL,12345,USA\n");
    file.close();
    const QString pdf = dir.filePath(QStringLiteral("countries.pdf"));
    const CommandRunAddressFiltersCommand run =
        runPrint({QStringLiteral(LW_TEST_DATA_DIR "/../../examples/address-labels-5163.lwdoc"),
                  QStringLiteral("--contacts"), contacts, QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(run.code, CommandLine::Success) << run.err.toStdString();
    const struct {
        const char *part;
        const char *contact;
    } named[] = {{"postcode", "1 Aoife Ryan"}, {"state or region", "3 Rosa Quispe"},
                 {"city", "4 Kay Ebanks"}};
    for (const auto &n : named) {
        EXPECT_TRUE(run.err.contains(
            QStringLiteral("labelwright: warning: the address format of the country has no place "
                           "for the %1 of 1 contact (%2): the label prints without it")
                .arg(QLatin1String(n.part), QLatin1String(n.contact))))
            << run.err.toStdString();
    }
    EXPECT_EQ(run.err.count(QStringLiteral("has no place")), 3) << run.err.toStdString();
    // Per label (two columns, five rows of 2 in): the words printed.
    QMap<int, QStringList> labels;
    for (const Word &word : pdfWords(pdf)) {
        labels[int((word.box.top() - 36.0) / 144.0) * 2 + (word.box.left() > 306.0 ? 1 : 0)]
            << word.text;
    }
    const struct {
        int label;
        bool city;
        bool region;
        bool postcode;
    } shown[] = {{0, true, true, false}, {1, true, true, true}, {2, true, false, true},
                 {3, false, true, true}, {4, true, true, true}};
    for (const auto &s : shown) {
        const QString text = labels.value(s.label).join(QLatin1Char(' '));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("1 Main St")));
        EXPECT_EQ(text.contains(QStringLiteral("Cityville")), s.city);
        EXPECT_EQ(text.contains(QStringLiteral("Regionia")) || text.contains(QStringLiteral("IL")),
                  s.region);
        EXPECT_EQ(text.contains(QStringLiteral("12345")), s.postcode);
    }
}
