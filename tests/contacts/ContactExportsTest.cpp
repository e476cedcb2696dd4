// The exports of the common address books and spreadsheets, read as the command line reads
// them: every person's name, company and address lands where its label shows it, the records
// that give no label are named, and a header no rule knows is refused.
#include "ContactExports.h"
#include "ContactFileReader.h"
#include "MultiValue.h"
#include "TestSupport.h"
#include "VCardCodec.h"

#include <gtest/gtest.h>

namespace {

using namespace lw;

TEST(ContactExports, EveryPersonLandsOnItsLabelOrTheFileIsRefused)
{
    for (const lwtest::ContactExport &e : lwtest::contactExports()) {
        SCOPED_TRACE(e.file);
        const ContactFileReader::Result read = ContactFileReader::readFile(
            lwtest::dataPath(QStringLiteral("contacts/exports/") + QLatin1String(e.file)));
        QStringList labels;
        for (const Person &person : read.persons) {
            labels.append(lwtest::labelOf(person));
        }
        EXPECT_EQ(labels.join(QStringLiteral("\n--\n")).toStdString(),
                  e.labels.join(QStringLiteral("\n--\n")).toStdString());
        EXPECT_EQ(read.skipped.join(QLatin1Char('\n')).toStdString(),
                  e.skipped.join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(read.warnings.isEmpty()) << read.warnings.join(QLatin1Char('\n')).toStdString();
        if (e.error) {
            EXPECT_TRUE(read.error.contains(QLatin1String(e.error))) << read.error.toStdString();
        } else {
            EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        }
    }
}

// The address a card marks preferred is its primary one; the prefix of Outlook's "Title"
// column and Google's starred label are read too.
TEST(ContactExports, PreferredAddressesAndCourtesyTitlesAreKept)
{
    const auto read = [](const char *file) {
        return ContactFileReader::readFile(
            lwtest::dataPath(QStringLiteral("contacts/exports/") + QLatin1String(file)));
    };
    struct Case {
        const char *file;
        int person;
        const char *primaryStreet;
    };
    const Case cases[] = {
        {"apple.vcf", 0, "22 Drayton Gardens"},
        {"thunderbird.vcf", 0, "8 Birch Hill"},
        {"google-old.csv", 0, "1 Langley Blvd\nBuilding 1244\nPO Box 12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const ContactFileReader::Result r = read(c.file);
        ASSERT_GT(r.persons.size(), c.person);
        const Person person = r.persons.at(c.person);
        EXPECT_EQ(stringForPersonCategory(&person, addressTypePrimary, textCategoryStreet, false),
                  QString::fromUtf8(c.primaryStreet));
    }
    // A contact's preferred address stands before the work address every new block asks for,
    // after a save in a print list (the vCard written and read again) as well; a block set to
    // Home gets the home address; values nobody ranked keep the work address first, saved or
    // not.
    const auto street = [](const Person &person, addressType kind) {
        return stringForPersonCategory(&person, kind, textCategoryStreet, true);
    };
    const Person franklin = read("apple.vcf").persons.at(0);
    const Person liskov = read("outlook.csv").persons.at(0);
    const Person storedFranklin = VCardCodec::read(VCardCodec::write(franklin)).at(0);
    const Person storedLiskov = VCardCodec::read(VCardCodec::write(liskov)).at(0);
    for (const Person &p : {franklin, storedFranklin}) {
        EXPECT_EQ(street(p, addressTypeWork), "22 Drayton Gardens");
        EXPECT_EQ(street(p, addressTypeHome), "22 Drayton Gardens");
    }
    for (const Person &p : {liskov, storedLiskov}) {
        EXPECT_EQ(street(p, addressTypeWork), "32 Vassar St\nSuite 400\nBuilding C");
        EXPECT_EQ(street(p, addressTypeHome), "7 Elm Rd");
    }

    EXPECT_EQ(liskov.stringValue(kABTitleProperty), "Dr.");
    EXPECT_EQ(liskov.stringValue(kABJobTitleProperty), "Fellow");
}

// Chinese, Japanese and Korean names stand family name first with nothing between the parts,
// whether a card splits them or gives only the whole name; other names keep "first last".
TEST(ContactExports, FamilyFirstNamesPrintFamilyFirstFromEveryKindOfFile)
{
    struct Case {
        const char *what;
        const char *file;
        const char *name;
    };
    const Case cases[] = {
        {"vCard 3.0, split", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:李;硕;;;\r\nFN:李硕\r\n"
                             "ADR;TYPE=WORK:;;1 Main St;Beijing;;100000;China\r\nEND:VCARD\r\n",
         "李硕"},
        {"vCard 4.0, whole name", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:李硕\r\n"
                                  "ADR;TYPE=work:;;1 Main St;Beijing;;100000;China\r\n"
                                  "END:VCARD\r\n",
         "李硕"},
        {"vCard 4.0, whole name with a space", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:山田 花子\r\n"
                                               "ADR:;;1-1 Chiyoda;Tokyo;;100-0001;Japan\r\n"
                                               "END:VCARD\r\n",
         "山田花子"},
        {"vCard 4.0, Hangul with an ideographic space",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:김\u3000민수\r\nADR:;;1 Sejong-daero;Seoul;;04524;"
         "Korea\r\nEND:VCARD\r\n",
         "김민수"},
        {"vCard 3.0, kana", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:やまだ;はなこ;;;\r\n"
                            "ADR:;;1-1 Chiyoda;Tokyo;;100-0001;Japan\r\nEND:VCARD\r\n",
         "やまだはなこ"},
        {"vCard 3.0, Latin", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada;;;\r\n"
                             "ADR:;;12 St James's Square;London;;SW1Y 4JH;\r\nEND:VCARD\r\n",
         "Ada Lovelace"},
        {"vCard 4.0, Latin whole name", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ada Lovelace\r\n"
                                        "ADR:;;12 St James's Square;London;;SW1Y 4JH;\r\n"
                                        "END:VCARD\r\n",
         "Ada Lovelace"},
        // One part in another script: not a name written family first.
        {"vCard 3.0, mixed scripts", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Wang;小明;;;\r\n"
                                     "ADR:;;1 Main St;Beijing;;100000;China\r\nEND:VCARD\r\n",
         "小明 Wang"},
        {"CSV, split", "First Name,Last Name,Street,City,Postal Code\n硕,李,1 Main St,Beijing,100000\n",
         "李硕"},
        {"CSV, whole name", "Display Name,Work Address,Work City,Work ZipCode\n"
                            "山田 花子,1-1 Chiyoda,Tokyo,100-0001\n",
         "山田花子"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ContactFileReader::Result read =
            ContactFileReader::readData(QByteArray(c.file));
        ASSERT_EQ(read.persons.size(), 1) << read.error.toStdString();
        EXPECT_EQ(lwtest::labelOf(read.persons.first()).section(QLatin1Char('|'), 0, 0),
                  QString::fromUtf8(c.name));
    }
}

// A header column that names an address part no rule reads is said, not dropped in silence.
TEST(ContactExports, AnAddressColumnNotUnderstoodIsSaid)
{
    const ContactFileReader::Result read = ContactFileReader::readData(
        "First Name,Last Name,Street,City,Suburb,Address 1 - Neighborhood\n"
        "Ada,Lovelace,12 St James's Square,London,St James's,x\n");
    EXPECT_EQ(read.persons.size(), 1);
    EXPECT_EQ(read.warnings,
              (QStringList{ContactFileReader::unreadColumnWarning(QStringLiteral("Suburb")),
                           ContactFileReader::unreadColumnWarning(
                               QStringLiteral("Address 1 - Neighborhood"))}));
}

} // namespace
