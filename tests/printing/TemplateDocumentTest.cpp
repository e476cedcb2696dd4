// A new document from a shipped template: untitled, the template's stored layout, the given
// sender in its return-address block (printed and read back by pdftotext), no undo steps; a
// template that cannot be read gives no document and a reason.
#include "CADocument.h"
#include "CATemplateFormat.h"
#include "CommandLine.h"
#include "DocumentFiles.h"
#include "PersonFieldAccess.h"
#include "PropertyList.h"
#include "PrintingTestSupport.h"
#include "TemplateDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <optional>

namespace {

// Tests how a template becomes a new document and what name a saved template gets. The main test
// creates a document for a made-up sender, checks its state in memory, then saves it, prints the
// saved file through the command line and looks for the sender's words in the PDF. A second test
// feeds in paths that must fail and checks that each leaves a reason, and the last compares chosen
// save paths with the written ones.
QString shippedTemplate(const QString &name)
{
    return QDir(QStringLiteral(LW_TEST_DATA_DIR "/../../resources/templates"))
        .absoluteFilePath(name + QStringLiteral(".vmtp"));
}

// The fields are stored under the work address type, so a test that reads one back must ask for
// the same type. The surname and street are unusual words, easy to tell from the design's own
// text.
lw::Person sender()
{
    lw::Person person(QStringLiteral("template-test-sender"));
    const std::pair<lw::textCategory, const char *> fields[] = {
        {lw::textCategoryFirstName, "Quentin"}, {lw::textCategoryLastName, "Zabriskie"},
        {lw::textCategoryStreet, "9 Harbour Road"}, {lw::textCategoryCity, "Duluth"},
        {lw::textCategoryState, "MN"}, {lw::textCategoryZIP, "55802"}};
    for (const auto &[category, text] : fields) {
        lw::setStringForPersonCategory(&person, QString::fromUtf8(text), lw::addressTypeWork,
                                       category);
    }
    return person;
}

// Returns the words of the printed PDF, or an empty list after recording a failure. ADD_FAILURE is
// used because the ASSERT macros need a function that returns void. The caller goes on after a
// failed print, so a check that a word is absent proves nothing by itself.
QStringList printedWords(const QString &document, const QString &pdf)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    if (lw::CommandLine::run({QStringLiteral("labelwright"), QStringLiteral("print"), document,
                              QStringLiteral("--pdf"), pdf},
                             outStream, errStream) != lw::CommandLine::Success) {
        ADD_FAILURE() << err.toStdString();
        return {};
    }
    QStringList words;
    for (const printingtest::Word &word : printingtest::pdfWords(pdf)) {
        words.append(word.text);
    }
    return words;
}

} // namespace

TEST(TemplateDocument, AReturnAddressTemplateTakesTheSenderAndItsStoredLayout)
{
    if (!lwtest::hasProgram(QStringLiteral("pdftotext"))) {
        GTEST_SKIP() << "pdftotext missing";
    }
    lw::registerAddressClasses();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const std::unique_ptr<lw::CADocument> document = lw::TemplateDocument::create(
        shippedTemplate(QStringLiteral("Classic Return Address")), sender(), &error);
    ASSERT_TRUE(document) << error.toStdString();
    EXPECT_TRUE(document->filePath().isEmpty());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_EQ(document->documentType(), std::optional<int>(lw::documentTypeLabel));
    const auto layout = document->layoutFromDocument();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->ID(), QStringLiteral("5160"));
    EXPECT_FALSE(layout->hasWindow());
    // The store's own layout is not touched.
    const auto stored = lw::CATemplateFormat::findPredefLayout(
        lw::documentTypeLabel, QStringLiteral("Avery"), QStringLiteral("5160"));
    ASSERT_TRUE(stored);
    ASSERT_TRUE(document->currentPerson(false));
    EXPECT_EQ(lw::stringForPersonCategory(document->currentPerson(false), lw::addressTypeWork,
                                          lw::textCategoryLastName, true),
              QStringLiteral("Zabriskie"));

    // What prints is the sender's address, not the design's placeholder.
    const QString saved = dir.filePath(QStringLiteral("new.lwdoc"));
    // Printing starts from this file, not from the document in memory, so the sender must survive
    // both the save and the reload.
    ASSERT_TRUE(document->writeToPath(saved, lw::CCDocument::SaveOperation::SaveTo, &error))
        << error.toStdString();
    const QStringList words = printedWords(saved, dir.filePath(QStringLiteral("new.pdf")));
    EXPECT_TRUE(words.contains(QStringLiteral("Zabriskie"))) << words.join(' ').toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Harbour")));
    // Means something only beside the two checks above: an empty word list would pass here but
    // fail there.
    EXPECT_FALSE(words.contains(QStringLiteral("Rivers")));
}

TEST(TemplateDocument, UnreadableTemplatesGiveNoDocumentAndAReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This broken template is a folder with a record file inside, while the damaged one below is a
    // single file, so both forms are tried.
    const QString garbage = dir.filePath(QStringLiteral("broken.vmtp"));
    QDir().mkpath(garbage);
    QFile record(garbage + QStringLiteral("/doc.thread"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write("not a property list");
    record.close();
    // A shipped template whose pages lost their lists of objects would make blank pages.
    const QString damaged = dir.filePath(QStringLiteral("Damaged.vmtp"));
    ASSERT_TRUE(QFile::copy(shippedTemplate(QStringLiteral("Classic Return Address")), damaged));
    // QFile::copy also copies the permissions. From a read-only source tree the copy would be
    // read-only too, and its record could not be replaced.
    QFile::setPermissions(damaged, QFile::ReadOwner | QFile::WriteOwner);
    std::optional<lw::PropertyList> stored =
        lw::PropertyList::fromXml(lwtest::documentRecord(damaged));
    ASSERT_TRUE(stored);
    QList<lw::PropertyList> pages = stored->value(QStringLiteral("Document Contents")).items();
    ASSERT_FALSE(pages.isEmpty());
    // The loop changes only this separate list of pages, so the list has to be inserted into the
    // record again afterwards.
    for (lw::PropertyList &page : pages) {
        page.remove(QStringLiteral("Components"));
    }
    stored->insert(QStringLiteral("Document Contents"), lw::PropertyList::array(pages));
    ASSERT_TRUE(lwtest::replaceDocumentRecord(damaged, stored->toXml()));
    const QString paths[] = {QString(), dir.filePath(QStringLiteral("missing.vmtp")), garbage,
                             damaged};
    for (const QString &path : paths) {
        // Declared anew for each path, so that a reason left by one failure cannot satisfy the
        // check for the next.
        QString error;
        EXPECT_FALSE(lw::TemplateDocument::create(path, sender(), &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
    QString error;
    // The loop accepts any reason; this second call pins down the wording for the damaged pages.
    // Text may follow the sentence.
    lw::TemplateDocument::create(damaged, sender(), &error);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Its pages hold nothing that can be read.")))
        << error.toStdString();
}

// The extension is added only where it is not there yet, and it never replaces another one:
// Party.lwdoc becomes Party.lwdoc.vmtp.
TEST(TemplateDocument, SavedTemplatesTakeTheTemplateExtension)
{
    const struct {
        const char *chosen;
        const char *written;
    } cases[] = {
        {"/t/My Templates/Party", "/t/My Templates/Party.vmtp"},
        {"/t/My Templates/Party.vmtp", "/t/My Templates/Party.vmtp"},
        {"/t/My Templates/Party.lwdoc", "/t/My Templates/Party.lwdoc.vmtp"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(lw::TemplateDocument::savePathFor(QLatin1String(c.chosen)), QLatin1String(c.written));
    }
}
