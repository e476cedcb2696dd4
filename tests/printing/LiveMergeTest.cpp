// A vector print run merges person after person into the same private copy and draws each
// label live: a label must not depend on the persons merged before it, and once the run ends
// the copy shows the document's own recipient again.

#include "PrintingTestSupport.h"

#include "AddressClasses.h"
#include "CAEnvironment.h"
#include "CALabelPrintingView.h"
#include "CAPrintOperation.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CFTAAddressPanel.h"
#include "CFTABarcode.h"
#include "CFTADocument.h"
#include "CFTCoreDoc.h"
#include "CFTSmartField.h"
#include "FTModelHooks.h"
#include "PdfPageWritersPrivate.h"
#include "PersonFieldAccess.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace printingtest;

namespace {

QVariantMap usAddress(const QString &street, const QString &city, const QString &zip)
{
    return {{lw::kABAddressStreetKey, street},
            {lw::kABAddressCityKey, city},
            {lw::kABAddressStateKey, QStringLiteral("IL")},
            {lw::kABAddressZIPKey, zip},
            {lw::kABAddressCountryKey, QStringLiteral("USA")}};
}

// Persons whose addresses differ in country, format and presence; one city and one state end
// in a comma, the state's followed by a person's whose does not.
QList<lw::Person> mixedPersons()
{
    // A state followed by its ZIP code on the line, unlike the city not delimited by a comma.
    QVariantMap trailing = usAddress(QStringLiteral("9 Lake Drive"), QStringLiteral("Joliet"),
                                     QStringLiteral("60431"));
    trailing.insert(lw::kABAddressStateKey, QStringLiteral("IL,"));
    QVariantMap plain = usAddress(QStringLiteral("7 Elm Road"), QStringLiteral("Madison"),
                                  QStringLiteral("53703"));
    plain.insert(lw::kABAddressStateKey, QStringLiteral("WI"));
    return {
        personAt(QStringLiteral("Abroad"),
                 {{lw::kABAddressStreetKey, QStringLiteral("Hauptstrasse 5")},
                  {lw::kABAddressCityKey, QStringLiteral("Berlin")},
                  {lw::kABAddressZIPKey, QStringLiteral("10115")},
                  {lw::kABAddressCountryKey, QStringLiteral("Germany")}}),
        personAt(QStringLiteral("Nearby"),
                 usAddress(QStringLiteral("100 Main Street"), QStringLiteral("Springfield,"),
                           QStringLiteral("62701"))),
        personNamed(QStringLiteral("NoAddress")),
        personAt(QStringLiteral("Canada"),
                 {{lw::kABAddressStreetKey, QStringLiteral("1 Rue Principale")},
                  {lw::kABAddressCityKey, QStringLiteral("Montreal")},
                  {lw::kABAddressZIPKey, QStringLiteral("H2X 1Y4")},
                  {lw::kABAddressCountryKey, QStringLiteral("Canada")}}),
        personAt(QStringLiteral("Trailing"), trailing),
        personAt(QStringLiteral("Plain"), plain),
    };
}

// A label document with a recipient block and an Intelligent Mail barcode.
std::unique_ptr<lw::CADocument> blockDocument(const SheetGeometry &g)
{
    auto document = makeDocument(g, false, false, false);
    // A template with a country part, so that the block's lines follow the person's country.
    const std::unique_ptr<lw::CAddressFormat> format =
        lw::CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
            QStringLiteral("name_company"), QStringLiteral("us"), false, 1);
    if (!format) {
        return nullptr;
    }
    addBlockAndOneCode(*document, new lw::CFTAAddressPanel(true, format.get(), nullptr));
    return document;
}

// Person `index`'s front: a bitmap run's image, or a live image drawn at 150 dpi.
QImage labelImage(lw::CAPrintingView &view, int index)
{
    const auto *entry = view.getDocumentDictionary(index, 0);
    if (!entry || !entry->image(0)) {
        return {};
    }
    const lw::CAImageEx &image = *entry->image(0);
    if (!image.isLive()) {
        return image.bitmap();
    }
    const double k = 150.0 / 72.0;
    QImage raster(QSize(int(image.size().width() * k), int(image.size().height() * k)),
                  QImage::Format_RGB32);
    raster.fill(Qt::white);
    QPainter painter(&raster);
    painter.scale(k, k);
    image.drawInRect(&painter, QRectF(QPointF(0, 0), image.size()));
    painter.end();
    return raster;
}

class LiveMergeTest : public ::testing::Test
{
protected:
    void SetUp() override { lw::registerAddressClasses(); }

    std::unique_ptr<lw::CALabelPrintingView> printView(lw::CADocument &document,
                                                       const QList<lw::Person> &persons,
                                                       bool commaDelimited, bool vector = true)
    {
        auto view = std::make_unique<lw::CALabelPrintingView>(
            QList<lw::CADocument *>{&document}, lw::CAPrintInfo(), makeLayout(m_geometry),
            persons, vector, 0);
        view->setCommaDelimited(commaDelimited);
        view->setPrintViewMode(lw::CAPrintingView::kModePrinting);
        view->updateDocumentMapForPrinting();
        return view;
    }

    SheetGeometry m_geometry;
};

} // namespace

TEST_F(LiveMergeTest, LabelDoesNotDependOnThePersonsMergedBefore)
{
    const QList<lw::Person> persons = mixedPersons();
    auto document = blockDocument(m_geometry);
    ASSERT_NE(document, nullptr);
    // Live vector runs with and without comma delimiters, and a bitmap run.
    for (const auto &[vector, comma] : {std::pair{true, false}, {true, true}, {false, false}}) {
        SCOPED_TRACE(vector ? "vector" : "bitmap");
        SCOPED_TRACE(comma ? "comma delimited" : "plain");
        // Every person after every other, in one run; the serial number follows the index.
        QList<lw::Person> sequence;
        for (int round = 0; round < persons.size(); ++round) {
            for (int i = 0; i < persons.size(); ++i) {
                sequence.append(persons.at((i + round) % persons.size()));
            }
        }
        auto mixed = printView(*document, sequence, comma, vector);
        ASSERT_NE(mixed->documentCopy(), nullptr);
        for (int index = 0; index < sequence.size(); ++index) {
            SCOPED_TRACE(index);
            const QImage label = labelImage(*mixed, index);
            ASSERT_FALSE(label.isNull());
            // The same index in a run of that person alone: its only history is itself.
            auto alone = printView(*document,
                                   QList<lw::Person>(sequence.size(), sequence.at(index)), comma,
                                   vector);
            const QImage reference = labelImage(*alone, index);
            ASSERT_FALSE(reference.isNull());
            EXPECT_EQ(label, reference);
        }
        // The labels do show their persons.
        EXPECT_NE(labelImage(*mixed, 1), labelImage(*mixed, 3));
    }
}

TEST_F(LiveMergeTest, RunEndsWithTheDocumentsOwnRecipient)
{
    auto document = blockDocument(m_geometry);
    ASSERT_NE(document, nullptr);
    const lw::Person own =
        personAt(QStringLiteral("Owner"), usAddress(QStringLiteral("5 Oak Lane"),
                                                    QStringLiteral("Urbana"),
                                                    QStringLiteral("61801")));
    document->setCurrentPerson(own, true, true, true);
    const QByteArray before = document->dataOfDocument();

    auto view = printView(*document, mixedPersons(), true);
    for (int index = 0; index < mixedPersons().size(); ++index) {
        ASSERT_FALSE(labelImage(*view, index).isNull());
    }
    view->releaseAppliedPerson();

    const lw::CADocument *copy = view->documentCopy();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->currentPerson(true), nullptr);
    EXPECT_EQ(lw::stringForPersonCategory(copy->currentPerson(true), lw::addressTypeWork,
                                          lw::textCategoryLastName, true),
              QStringLiteral("Owner"));
    const lw::CFTAAddressPanel *block = nullptr;
    const lw::CFTABarcode *postal = nullptr;
    for (const lw::CFTComponent *object : copy->ftDocument()->GetComponents(0, false, false)) {
        block = block ? block : dynamic_cast<const lw::CFTAAddressPanel *>(object);
        postal = postal ? postal : dynamic_cast<const lw::CFTABarcode *>(object);
    }
    ASSERT_NE(block, nullptr);
    ASSERT_NE(postal, nullptr);
    const auto text = [block](lw::textCategory category) {
        const lw::CFTText *field = block->getAddressComponentWithTextCategory(category);
        return field ? field->GetTextData() : QStringLiteral("<none>");
    };
    EXPECT_EQ(text(lw::textCategoryStreet), QStringLiteral("5 Oak Lane"));
    // A print copy's block keeps the delimiter the address rules gave the line.
    EXPECT_TRUE(text(lw::textCategoryCity).startsWith(QStringLiteral("Urbana"))) << text(lw::textCategoryCity).toStdString();
    EXPECT_EQ(text(lw::textCategoryZIP), QStringLiteral("61801"));
    EXPECT_EQ(postal->zipText().getData(), QStringLiteral("61801"));
    EXPECT_EQ(postal->streetText().getData(), QStringLiteral("5 Oak Lane"));
    // The user's document was never touched.
    EXPECT_EQ(document->dataOfDocument(), before);
}

// Labels prepared on worker threads print what the print thread alone prints: the same pages,
// words and pixels (the Intelligent Mail bars carry each piece's serial), the same serial count
// and the same warnings.
TEST_F(LiveMergeTest, WorkerThreadsPrintTheSamePages)
{
    for (const char *program : {"pdftoppm", "pdftotext"}) {
        if (!lwtest::hasProgram(QString::fromLatin1(program))) {
            GTEST_SKIP() << program << " missing";
        }
    }
    auto document = blockDocument(m_geometry);
    ASSERT_NE(document, nullptr);
    // Persons of several countries in turn, so workers meet them in orders of their own.
    const QList<lw::Person> kinds = mixedPersons();
    QList<lw::Person> persons;
    for (int i = 0; i < 3 * m_geometry.columns * m_geometry.rows + 5; ++i) {
        lw::Person person = kinds.at(i % kinds.size());
        person.setValue(QStringLiteral("Person%1").arg(i), lw::kABLastNameProperty);
        persons.append(person);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Run {
        QString pdf;
        int threads = 0;
        int serials = 0;
        std::set<int> runningPast;
        QString storedSerial;
    };
    // A run stores the serial after its last label, and the next run starts from the stored one
    // once the program's settings are in use (an earlier test may have put them in place): both
    // runs start from the same serial.
    const QString firstSerial = lw::CAEnvironment::oneCodeSerialNumber();
    const auto print = [&](int threads) {
        lw::CAEnvironment::setOneCodeSerialNumber(firstSerial);
        Run run;
        run.pdf = dir.filePath(QStringLiteral("threads%1.pdf").arg(threads));
        auto view = printView(*document, persons, false);
        qputenv("LABELWRIGHT_PRINT_THREADS", QByteArray::number(threads));
        QString error;
        EXPECT_TRUE(lw::CAPrintOperation::printToPdf(*view, run.pdf, &error, [&](int, int) {
            run.threads = std::max(run.threads, view->labelThreads());
            return true;
        })) << error.toStdString();
        qunsetenv("LABELWRIGHT_PRINT_THREADS");
        run.serials = view->oneCodeSerialNumberOffset();
        run.runningPast = view->personsRunningPastLabel();
        run.storedSerial = lw::CAEnvironment::oneCodeSerialNumber();
        return run;
    };
    const Run serial = print(0);
    const Run threaded = print(3);
    EXPECT_EQ(serial.threads, 0);
    EXPECT_EQ(threaded.threads, 3);
    EXPECT_EQ(threaded.serials, serial.serials);
    EXPECT_EQ(serial.serials, int(persons.size()));
    EXPECT_EQ(threaded.runningPast, serial.runningPast);
    EXPECT_EQ(threaded.storedSerial, serial.storedSerial);
    const int pages = pdfPageCount(serial.pdf);
    ASSERT_GE(pages, 4);
    ASSERT_EQ(pdfPageCount(threaded.pdf), pages);
    const QList<Word> words = pdfWords(serial.pdf);
    const QList<Word> threadedWords = pdfWords(threaded.pdf);
    ASSERT_GT(words.size(), persons.size());
    ASSERT_EQ(threadedWords.size(), words.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        EXPECT_EQ(threadedWords.at(i).text, words.at(i).text);
        EXPECT_EQ(threadedWords.at(i).box, words.at(i).box) << words.at(i).text.toStdString();
    }
    for (int page = 1; page <= pages; ++page) {
        EXPECT_EQ(pdfPage(threaded.pdf, page, 150), pdfPage(serial.pdf, page, 150))
            << "page " << page;
    }
    // The threaded file is written in parts and joined: one sound file with the same title,
    // creator and paper.
    const auto info = [](const QString &pdf) {
        QStringList kept;
        const QString text = QString::fromUtf8(lwtest::run(QStringLiteral("pdfinfo"), {pdf}).out);
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("Creator:")) || line.startsWith(QLatin1String("Page size:"))) {
                kept.append(line);
            }
        }
        return kept;
    };
    const QStringList threadedInfo = info(threaded.pdf);
    EXPECT_EQ(threadedInfo.size(), 2);
    EXPECT_EQ(threadedInfo, info(serial.pdf));
    if (lwtest::hasProgram(QStringLiteral("qpdf"))) {
        const lwtest::ProcessResult check =
            lwtest::run(QStringLiteral("qpdf"), {QStringLiteral("--check"), threaded.pdf});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    }
}

// The parts of a threaded run are joined into one file with their references renumbered, or by
// qpdf (the pdf-join module) when a part does not read as expected; either way the file's
// title is its name, whatever PDF syntax the name holds, and its pages are the same.
TEST_F(LiveMergeTest, JoinedFileKeepsItsTitle)
{
    for (const char *program : {"pdfinfo", "qpdf"}) {
        if (!lwtest::hasProgram(QString::fromLatin1(program))) {
            GTEST_SKIP() << program << " missing";
        }
    }
    auto document = blockDocument(m_geometry);
    ASSERT_NE(document, nullptr);
    QList<lw::Person> persons;
    for (int i = 0; i < 2 * m_geometry.columns * m_geometry.rows + 1; ++i) {
        persons.append(personNamed(QStringLiteral("Person%1").arg(i)));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList titles = {QStringLiteral("labels"), QStringLiteral("a (3 0 R) b"),
                                QStringLiteral("back\\slash ) ( 1 0 obj"),
                                QStringLiteral("Gr\u00fc\u00dfe \u2028 \u0128\u0129")};
    for (const QString &title : titles) {
        QList<QImage> quickPages;
        for (const bool quick : {true, false}) {
            SCOPED_TRACE(title.toStdString() + (quick ? " (quick join)" : " (qpdf)"));
            const QString folder = quick ? QStringLiteral("quick") : QStringLiteral("qpdf");
            ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
            const QString pdf =
                dir.filePath(folder + QLatin1Char('/') + title + QStringLiteral(".pdf"));
            auto view = printView(*document, persons, false);
            qputenv("LABELWRIGHT_PRINT_THREADS", "3");
            lw::setQuickPdfJoinForTesting(quick);
            QString error;
            int threads = 0;
            EXPECT_TRUE(lw::CAPrintOperation::printToPdf(*view, pdf, &error, [&](int, int) {
                threads = std::max(threads, view->labelThreads());
                return true;
            })) << error.toStdString();
            lw::setQuickPdfJoinForTesting(true);
            qunsetenv("LABELWRIGHT_PRINT_THREADS");
            EXPECT_EQ(threads, 3);
            const lwtest::ProcessResult check =
                lwtest::run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
            EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
            const QString info =
                QString::fromUtf8(lwtest::run(QStringLiteral("pdfinfo"), {pdf}).out);
            EXPECT_TRUE(
                info.contains(QStringLiteral("Title:           ") + title + QLatin1Char('\n')))
                << info.toStdString();
            EXPECT_TRUE(info.contains(QStringLiteral("Pages:           3\n")))
                << info.toStdString();
            // The same pages, whichever join made the file.
            for (int page = 1; page <= 3; ++page) {
                const QImage image = pdfPage(pdf, page, 100);
                EXPECT_FALSE(image.isNull()) << "page " << page;
                if (quick) {
                    quickPages.append(image);
                } else {
                    EXPECT_EQ(image, quickPages.value(page - 1)) << "page " << page;
                }
            }
        }
    }
}

// The window's objects have wrappers that the panels observe; the run's own copy is on no
// screen. A run on the print thread (no workers, as on one core) asks for no wrapper of what it
// merges, label after label, and the window's document still gets its wrappers afterwards.
TEST_F(LiveMergeTest, PrintThreadRunReachesNoWindowWrapper)
{
    auto document = blockDocument(m_geometry);
    ASSERT_NE(document, nullptr);
    int asked = 0;
    lw::FTModelHooks::setComponentWrapperProvider([&asked](const lw::CFTComponent *) {
        ++asked;
        return static_cast<lw::FTComponentWrapper *>(nullptr);
    });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("one-thread.pdf"));
    auto view = printView(*document, mixedPersons() + mixedPersons(), false);
    asked = 0;
    qputenv("LABELWRIGHT_PRINT_THREADS", "0");
    QString error;
    const bool printed = lw::CAPrintOperation::printToPdf(*view, pdf, &error, [&](int, int) {
        EXPECT_EQ(view->labelThreads(), 0);
        return true;
    });
    qunsetenv("LABELWRIGHT_PRINT_THREADS");
    EXPECT_TRUE(printed) << error.toStdString();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(asked, 0);
    const auto own = document->ftDocument()->GetComponents(0, false, false);
    ASSERT_FALSE(own.empty());
    lw::FTModelHooks::componentWrapper(own.front());
    EXPECT_EQ(asked, 1);
    lw::FTModelHooks::setComponentWrapperProvider({});
}

// Between two persons of a run the blocks of a document with its own recipient are not given
// its texts back field by field: the next merge reads only which fields would then end with a
// comma. Every field must come out as if they had been: with recipients lacking a field or
// ending one in a comma, persons lacking a field the one before had (company, second street
// line) or ending one in a comma, and the commas the delimiter rules leave behind.
TEST_F(LiveMergeTest, MergeAfterARecipientPutBackInPassingKeepsEveryField)
{
    auto document = blockDocument(m_geometry);
    ASSERT_NE(document, nullptr);
    const auto withCompany = [](lw::Person person, const QString &company) {
        person.setValue(company, lw::kABOrganizationProperty);
        return person;
    };
    QList<lw::Person> persons = mixedPersons();
    persons.append(withCompany(
        personAt(QStringLiteral("Suite"),
                 usAddress(QStringLiteral("12 Dock Road\nSuite 4"), QStringLiteral("Peoria"),
                           QStringLiteral("61602"))),
        QStringLiteral("Harbour Works,")));
    persons.append(personAt(QStringLiteral("Bare"), usAddress(QStringLiteral("3 Hill Way"),
                                                             QStringLiteral("Normal"),
                                                             QStringLiteral("61761"))));
    persons.append(withCompany(personNamed(QStringLiteral("OnlyCompany")),
                               QStringLiteral("Mill & Co")));
    const QList<lw::Person> owners = {
        personAt(QStringLiteral("Owner"), usAddress(QStringLiteral("5 Oak Lane"),
                                                    QStringLiteral("Urbana,"),
                                                    QStringLiteral("61801"))),
        withCompany(personNamed(QStringLiteral("NoStreet")), QStringLiteral("Owner Inc,")),
        personAt(QStringLiteral("Plain"), usAddress(QStringLiteral("1 Elm Court\nFloor 2"),
                                                    QStringLiteral("Decatur"),
                                                    QStringLiteral("62521"))),
    };
    const QByteArray data = document->dataOfDocument();
    const auto makeCopy = [&](const lw::Person &owner) {
        auto copy = std::make_unique<lw::CADocument>(document->ftDocument()->getDocumentType(),
                                                     lw::CADocument::ForReading{});
        copy->setPrintMode(true);
        QString error;
        EXPECT_TRUE(copy->readFromData(data, &error)) << error.toStdString();
        copy->setCurrentPerson(owner, true, true, true);
        return copy;
    };
    const auto fields = [](const lw::CADocument &copy) {
        QStringList texts;
        for (const lw::CFTComponent *object : copy.ftDocument()->GetComponents(0, false, false)) {
            if (const auto *block = dynamic_cast<const lw::CFTAAddressPanel *>(object)) {
                for (int i = 0; i < block->memberCount(); ++i) {
                    texts.append(block->memberAt(i) ? block->memberAt(i)->GetTextData()
                                                    : QStringLiteral("<none>"));
                }
            }
            if (const auto *postal = dynamic_cast<const lw::CFTABarcode *>(object)) {
                texts << postal->zipText().getData() << postal->streetText().getData();
            }
        }
        return texts;
    };
    const auto delimit = [](lw::CADocument &copy, bool comma) {
        for (lw::CFTComponent *object : copy.ftDocument()->GetComponents(0, false, false)) {
            if (auto *block = dynamic_cast<lw::CFTAAddressPanel *>(object)) {
                block->updateDelimiterRules(comma);
            }
        }
    };
    for (const lw::Person &owner : owners) {
        for (const bool comma : {true, false}) {
            SCOPED_TRACE(lw::stringForPersonCategory(&owner, lw::addressTypeWork,
                                                     lw::textCategoryLastName, true)
                             .toStdString());
            SCOPED_TRACE(comma ? "comma delimited" : "plain");
            auto putBack = makeCopy(owner);
            auto inPassing = makeCopy(owner);
            lw::MergePutBack back{&owner, {}};
            // Every person after every other.
            for (int round = 0; round < persons.size(); ++round) {
                for (int i = 0; i < persons.size(); ++i) {
                    const lw::Person &person = persons.at((i + round) % persons.size());
                    putBack->updateTextDependentObjectsWithPerson(&owner, true);
                    putBack->setCurrentPerson(person, true, true, false);
                    inPassing->setCurrentPersonOverPutBack(person, true, back);
                    ASSERT_EQ(fields(*inPassing), fields(*putBack)) << round << " " << i;
                    delimit(*putBack, comma);
                    delimit(*inPassing, comma);
                    ASSERT_EQ(fields(*inPassing), fields(*putBack)) << round << " " << i;
                }
            }
        }
    }
}

// The date and time a document shows are read once when a run starts: every label of a run that
// starts a second before midnight on New Year's Eve shows that moment, on every sheet, with the
// label workers too, and none the next day's.
TEST_F(LiveMergeTest, EveryLabelOfARunShowsTheDateAndTimeItStartedAt)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    auto document = makeDocument(m_geometry, false, true, false);
    auto *date = new lw::CFTSmartField(10.0, 10.0, &document->ftDocument()->mDefComponentText, 129);
    date->SetDataFormat(lw::CDDString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    document->ftDocument()->AddObject(date, 0, false, false);
    QList<lw::Person> persons;
    for (int i = 0; i < 2 * m_geometry.columns * m_geometry.rows + 3; ++i) {
        persons.append(personNamed(QStringLiteral("Person%1").arg(i)));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int threads : {0, 3}) {
        SCOPED_TRACE(threads);
        auto view = std::make_unique<lw::CALabelPrintingView>(
            QList<lw::CADocument *>{document.get()}, lw::CAPrintInfo(), makeLayout(m_geometry),
            persons, true, 0);
        view->setRunClock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        view->setPrintViewMode(lw::CAPrintingView::kModePrinting);
        view->updateDocumentMapForPrinting();
        const QString pdf = dir.filePath(QStringLiteral("dates%1.pdf").arg(threads));
        qputenv("LABELWRIGHT_PRINT_THREADS", QByteArray::number(threads));
        QString error;
        EXPECT_TRUE(lw::CAPrintOperation::printToPdf(*view, pdf, &error)) << error.toStdString();
        qunsetenv("LABELWRIGHT_PRINT_THREADS");
        const QString text = QString::fromUtf8(
            lwtest::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).out);
        EXPECT_EQ(text.count(QStringLiteral("2026-12-31 23:59:59")), persons.size()) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("2027-")));
    }
}
