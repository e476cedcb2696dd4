// vCards as address books and tools really write and join them: every card is read or counted
// among the skipped with its line, on the reading of a file piece by piece as on the reading of
// its bytes at once.
#include "ContactExports.h"
#include "ContactFileReader.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace lw;

// Puts markers and version around the given lines, which must each end in CRLF, or the end marker
// would run into the last of them. The given lines start on the third line of the card.
QByteArray card(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

const QByteArray kAda = card("N:Lovelace;Ada;;;\r\nADR;TYPE=WORK:;;12 St James's Square;London;;"
                             "SW1Y 4JH;\r\n");
const QByteArray kAlan = card("N:Turing;Alan;;;\r\n");
const QByteArray kBom = "\xEF\xBB\xBF";

TEST(VCardShapes, EveryCardIsReadOrCountedWithItsLine)
{
    // What labelOf is expected to give, with bars between the fields. In these cases the name
    // comes first, the street third, then city, state, postcode and country. A card without an
    // address still has its six bars.
    const QString ada = QStringLiteral("Ada Lovelace||12 St James's Square|London||SW1Y 4JH|");
    const QString alan = QStringLiteral("Alan Turing||||||");
    struct Case {
        const char *name;
        QByteArray data;
        QStringList labels;
        QStringList skipped;
    };
    const Case cases[] = {
        {"two files joined, each with its byte-order mark", kBom + kAda + kBom + kAlan,
         {ada, alan}, {}},
        {"a NUL in place of the line end between cards",
         QByteArray(kAda).replace("END:VCARD\r\n", "END:VCARD") + QByteArray(1, '\0') + kAlan,
         {ada, alan}, {}},
        {"grouped markers, the first one the file's first line",
         "home.BEGIN:VCARD\r\nVERSION:3.0\r\nhome.N:Lovelace;Ada;;;\r\nhome.ADR;TYPE=WORK:;;12 St "
         "James's Square;London;;SW1Y 4JH;\r\nhome.END:VCARD\r\n" + kAlan,
         {ada, alan}, {}},
        {"a blank after the colon", QByteArray(kAda).replace("BEGIN:VCARD", "BEGIN: VCARD") + kAlan,
         {ada, alan}, {}},
        {"blanks before the marker", kAda + "  " + kAlan, {ada, alan}, {}},
        {"two UTF-16 files joined",
         TextEncoding::encode(QString::fromLatin1(kAda), TextEncoding::Unicode) +
             TextEncoding::encode(QString::fromLatin1(kAlan), TextEncoding::Unicode),
         {ada, alan}, {}},
        {"only a LABEL for the address",
         card("N:Curie;Pierre;;;\r\nLABEL;TYPE=HOME:12 Rue Cuvier\\n75005 Paris\\nFrance\r\n"),
         {"Pierre Curie||12 Rue Cuvier\n75005 Paris\nFrance||||"}, {}},
        {"base64 text values",
         card("N;ENCODING=b:" + QByteArray("Lovelace;Ada;;;").toBase64() +
              "\r\nADR;TYPE=WORK;ENCODING=b:" +
              QByteArray(";;12 St James's Square;London;;SW1Y 4JH;").toBase64() + "\r\n"),
         {ada}, {}},
        {"several values inside name and address components",
         card("N:Martin;Jean,Paul;;;\r\nADR;TYPE=WORK:;;12 Rue A,B\xC3\xA2timent B;Lyon;;69001;\r\n"),
         {QString::fromUtf8("Jean Paul Martin||12 Rue A\nBâtiment B|Lyon||69001|")}, {}},
        {"commas in a 2.1 address stay",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Hopper;Grace\r\nADR;WORK:;;1 Navy Way, Suite 5;"
         "Arlington;VA;22201\r\nEND:VCARD\r\n",
         {"Grace Hopper||1 Navy Way, Suite 5|Arlington|VA|22201|"}, {}},
        {"a 2.1 address continued with a backslash",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Hopper;Grace\r\nADR;WORK:;;1 Navy Way;\\\r\n"
         "Arlington;VA;22201;USA\r\nEND:VCARD\r\n",
         {"Grace Hopper||1 Navy Way|Arlington|VA|22201|USA"}, {}},
        {"a value ending in a backslash before a property takes nothing in",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Hopper;Grace\r\nNOTE:saved in C:\\temp\\\r\n"
         "ADR;WORK:;;1 Navy Way;Arlington;VA;22201;USA\r\nEND:VCARD\r\n",
         {"Grace Hopper||1 Navy Way|Arlington|VA|22201|USA"}, {}},
        {"a nested agent's card is part of its card",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lovelace;Ada\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
         "N:Babbage;Charles\r\nADR:;;1 Dorset St;London;;W1U 4EG;\r\nEND:VCARD\r\n"
         "ADR;WORK:;;12 St James's Square;London;;SW1Y 4JH;\r\nEND:VCARD\r\n" + kAlan,
         {ada, alan}, {}},
        {"an agent's card on the AGENT line",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lovelace;Ada\r\nAGENT:BEGIN:VCARD\r\nN:Babbage;Charles\r\n"
         "END:VCARD\r\nADR;WORK:;;12 St James's Square;London;;SW1Y 4JH;\r\nEND:VCARD\r\n",
         {ada}, {}},
        {"a card with only an e-mail address or a phone number",
         kAda + card("EMAIL:someone@example.org\r\n") + card("TEL;TYPE=CELL:+1 555 0100\r\n") + kAlan,
         {ada, alan},
         {"card 2 (line 6): only a phone number, e-mail address or web address, nothing a label "
          "prints (no name, company or address)",
          "card 3 (line 10): only a phone number, e-mail address or web address, nothing a label "
          "prints (no name, company or address)"}},
    };
    // One directory serves all cases, and each case writes over the file of the one before.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("cards.vcf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.data);
        // Closed before the reading below, as written bytes could otherwise still sit in the
        // buffer and readFile would see a shorter file.
        file.close();
        // The same bytes are read once from memory and once from the file. Both results go through
        // the same checks, so the two ways of reading cannot drift apart.
        for (const ContactFileReader::Result &read :
             {ContactFileReader::readData(c.data), ContactFileReader::readFile(path)}) {
            // The kind is checked even for data that does not start with a plain marker, such as
            // the grouped "home.BEGIN:VCARD" or the UTF-16 text.
            EXPECT_EQ(read.kind, ContactFileReader::Kind::VCard);
            QStringList labels;
            for (const Person &person : read.persons) {
                labels.append(lwtest::labelOf(person));
            }
            // Labels are joined into one text so that a failure prints them in full. A label can
            // contain line feeds itself, as the one made from LABEL does, so a line of two dashes
            // separates one from the next.
            EXPECT_EQ(labels.join(QStringLiteral("\n--\n")).toStdString(),
                      c.labels.join(QStringLiteral("\n--\n")).toStdString());
            // An empty list of skipped cards joins to an empty text, so a case that expects none
            // also fails when a card is reported.
            EXPECT_EQ(read.skipped.join(QLatin1Char('\n')).toStdString(),
                      c.skipped.join(QLatin1Char('\n')).toStdString());
        }
    }
}

} // namespace
