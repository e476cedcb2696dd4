// The merge-field vocabulary: stored keys ↔ kinds ↔ labels, the merge-field list, country
// recognition, stacked words and the encodings offered for text import.
#include "CADocument.h"
#include "MergeFieldVocabulary.h"
#include "Strings.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <optional>

namespace {

using namespace lw;
using V = MergeFieldVocabulary;

// Points the resources folder at a temporary one for the test and back afterwards.
class ScopedResources
{
public:
    // The temporary folder is empty at first, so until write() is called there are no resource
    // files in it. The object has to live as long as the test needs the folder.
    ScopedResources()
    {
        // Keeps "not set" apart from "set to an empty value": m_old stays without a value when the
        // variable was not set, and the destructor then removes the variable instead of giving it
        // an empty one.
        if (qEnvironmentVariableIsSet("LABELWRIGHT_RESOURCES")) {
            m_old = qgetenv("LABELWRIGHT_RESOURCES");
        }
        qputenv("LABELWRIGHT_RESOURCES", m_dir.path().toUtf8());
        refresh();
    }
    // Puts the variable back first and reloads after, so the tables are read from the old folder
    // again. Members are destroyed after this body, so the temporary folder still exists during
    // the reload.
    ~ScopedResources()
    {
        if (m_old) {
            qputenv("LABELWRIGHT_RESOURCES", *m_old);
        } else {
            qunsetenv("LABELWRIGHT_RESOURCES");
        }
        refresh();
    }
    // ASSERT_TRUE leaves this function and not the calling test, so after a failed open the test
    // runs on without the new contents and without the reload.
    void write(const QString &relative, const QByteArray &contents)
    {
        const QString path = m_dir.filePath(relative);
        // A path such as "strings/en/vm.strings" needs its folders made first, as QFile::open does
        // not create them.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        // Closing flushes the buffered bytes, so the reload below finds the complete file.
        f.close();
        refresh();
    }

private:
    // Labels draw on the strings table and country names on the vocabulary, so a changed folder
    // calls for both reloads.
    static void refresh()
    {
        Strings::reload();
        V::reload();
    }
    QTemporaryDir m_dir;
    std::optional<QByteArray> m_old;
};

class Vocabulary : public testing::Test
{
protected:
    void SetUp() override { V::reload(); }
    // A ScopedResources local to the test body is already destroyed here, so this reload reads
    // from the folder that applied before the test.
    void TearDown() override { V::reload(); }
};

TEST_F(Vocabulary, KeysReadBackExceptTheWriteOnlyOnes)
{
    struct Case {
        textCategory kind;
        const char *key;        // null: no key written
        textCategory readsBack; // what the key reads as
    };
    // There are three groups: kinds whose key reads back, the four whose key is written but reads
    // as -1, and kinds with a null key. The custom fields' numbers do not run in step with their
    // kinds: Custom1 is 21, Custom4 is 28 and Custom9 is 33.
    const Case cases[] = {
        {17, "First Name", 17},    {15, "ZIP", 15},           {14, "State", 14},
        {100, "Anniversary", 100}, {107, "Nick Name", 107},   {120, "Manager Name", 120},
        {21, "Custom1", 21},       {28, "Custom4", 28},       {33, "Custom9", 33},
        {122, "AIM", 122},         {128, "Simple Text", 128}, {25, "Counter", -1},
        {102, "Other Date", -1},   {121, "Other Name", -1},   {127, "Note", -1},
        {104, nullptr, -1},        {105, nullptr, -1},        {106, nullptr, -1},
        {1, nullptr, -1},          {26, nullptr, -1},         {-1, nullptr, -1},
        {129, nullptr, -1},        {500, nullptr, -1},
    };
    for (const Case &c : cases) {
        const QString key = V::getKeyFromTextCategory(c.kind);
        // The key must be null here, not merely empty, and there is nothing to read back.
        if (!c.key) {
            EXPECT_TRUE(key.isNull()) << c.kind;
            continue;
        }
        EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.kind;
        EXPECT_EQ(V::getTextCategoryFromKey(key), c.readsBack) << c.key;
    }

    // Every kind from -1 to 200: a key either reads back to its kind or is one of the four.
    const QSet<textCategory> writeOnly{25, 102, 121, 127};
    int withKey = 0;
    for (textCategory kind = -1; kind <= 200; ++kind) {
        const QString key = V::getKeyFromTextCategory(kind);
        if (key.isNull()) {
            continue;
        }
        ++withKey;
        // For example, 17 gives "First Name" and comes back as 17, while 25 gives "Counter" and
        // comes back as -1.
        EXPECT_EQ(V::getTextCategoryFromKey(key), writeOnly.contains(kind) ? -1 : kind) << kind;
    }
    // That is 49 keys that read back plus the four write-only ones. The count catches a key added
    // or dropped in this range, which the loop alone would let pass.
    EXPECT_EQ(withKey, 53);
}

// Case, a trailing space or a missing inner space spoils the match. "Text" and "Simple Text" both
// read as 128, though the key written for 128 is "Simple Text". "Address" and "Barcode" read as
// 104 and 106, kinds for which no key is written. "Custom 1" fails because the stored key is
// "Custom1", without the space.
TEST_F(Vocabulary, KeysCompareExactly)
{
    const std::pair<const char *, textCategory> cases[] = {
        {"First Name", 17}, {"first name", -1}, {"First Name ", -1},
        {"FirstName", -1},  {"Text", 128},      {"Simple Text", 128},
        {"Address", 104},   {"Barcode", 106},   {"address", -1},
        {"Note", -1},       {"", -1},           {"Custom 1", -1},
    };
    for (const auto &[key, kind] : cases) {
        EXPECT_EQ(V::getTextCategoryFromKey(QString::fromUtf8(key)), kind) << key;
    }
    EXPECT_EQ(V::getTextCategoryFromKey(QString()), -1);
}

TEST_F(Vocabulary, TheListHasFortyNineFieldsAndSevenSeparators)
{
    const QList<MergeFieldItem> list = V::textCategoryTypes();
    // Ends the test on a wrong size, since fixed positions up to 43 are indexed below.
    ASSERT_EQ(list.size(), 56);
    QList<int> separators;
    QSet<textCategory> kinds;
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].isSeparator()) {
            separators.append(i);
            EXPECT_TRUE(list[i].lname.isEmpty());
            continue;
        }
        // A kind may stand in the list once, so the size of this set is also the number of fields.
        EXPECT_FALSE(kinds.contains(list[i].id)) << "twice: " << list[i].id;
        kinds.insert(list[i].id);
        // Every listed field has a key that reads back to it (but the note's), and its label is
        // the list's.
        EXPECT_EQ(V::getTextCategoryFromKey(V::getKeyFromTextCategory(list[i].id)),
                  list[i].id == 127 ? -1 : list[i].id)
            << list[i].id;
        EXPECT_EQ(V::getLabelFromTextCategory(list[i].id), list[i].lname);
    }
    // The separators part the list into groups of 7, 3, 5, 6, 11, 5, 3 and 9 fields, 49 in all,
    // with no separator at either end.
    EXPECT_EQ(separators, (QList<int>{7, 11, 17, 24, 36, 42, 46}));
    EXPECT_EQ(kinds.size(), 49);

    EXPECT_EQ(list.first(), (MergeFieldItem{19, QStringLiteral("Prefix")}));
    EXPECT_EQ(list[6], (MergeFieldItem{109, QStringLiteral("Maiden Name")}));
    EXPECT_EQ(list[14], (MergeFieldItem{14, QStringLiteral("State/Province")}));
    // Label and key can differ: kind 100 shows as "Date" but is stored under "Anniversary".
    EXPECT_EQ(list[43], (MergeFieldItem{100, QStringLiteral("Date")}));
    EXPECT_EQ(list.last(), (MergeFieldItem{33, QStringLiteral("Custom 9")}));

    // The variant form the list providers take.
    const QVariantList variant = V::textCategoryTypesVariant();
    ASSERT_EQ(variant.size(), 56);
    // A separator turns into an invalid QVariant instead of a map; position 7 is the first of
    // them.
    EXPECT_FALSE(variant[7].isValid());
    const QVariantMap first = variant[0].toMap();
    EXPECT_EQ(first.value(QStringLiteral("id")).toInt(), 19);
    EXPECT_EQ(first.value(QStringLiteral("lname")).toString(), QStringLiteral("Prefix"));
}

TEST_F(Vocabulary, LabelsComeFromTheStringsTableExceptFixedOnes)
{
    EXPECT_EQ(V::getLabelFromTextCategory(14), QStringLiteral("State/Province"));
    EXPECT_EQ(V::getLabelFromTextCategory(128), QStringLiteral("Simple Text"));
    EXPECT_EQ(V::getLabelFromTextCategory(110), QStringLiteral("Mother"));
    for (textCategory none :
         {-1, 1, 3, 6, 12, 25, 26, 27, 102, 104, 105, 106, 121, 129, 135, 500}) {
        // A missing label is a null string. Kinds 25, 102 and 121 are among these although they
        // have a key, so having a key does not imply having a label.
        EXPECT_TRUE(V::getLabelFromTextCategory(none).isNull()) << none;
    }

    // The checks above used the folder in force before; from here to the end of the test the
    // labels come from the temporary one.
    ScopedResources resources;
    resources.write(QStringLiteral("strings/en/vm.strings"),
                    "\"State/Province\" = \"Region\";\n\"Simple Text\" = \"Plain\";\n"
                    "\"AIM\" = \"never shown\";\n\"TO\" = \"AN\";\n");
    EXPECT_EQ(V::getLabelFromTextCategory(14), QStringLiteral("Region"));
    EXPECT_EQ(V::getLabelFromTextCategory(128), QStringLiteral("Plain"));
    // The table written above has an entry for "AIM", but this label is a fixed one and ignores
    // it.
    EXPECT_EQ(V::getLabelFromTextCategory(122), QStringLiteral("AIM"));
    // A missing entry shows its key.
    EXPECT_EQ(V::getLabelFromTextCategory(15), QStringLiteral("ZIP/Postal Code"));
    // The word is looked up first and stacked afterwards: "TO" maps to "AN", which becomes "A\nN".
    EXPECT_EQ(V::getToSeparatedString(), QStringLiteral("A\nN"));
}

// A line break goes between characters and none after the last, so a single character comes back
// unchanged. The split has to go by code point: U+1D11E takes two UTF-16 units in a QString, and a
// break between them would leave two broken halves.
TEST_F(Vocabulary, StackedWordsReadDownwards)
{
    EXPECT_EQ(V::getToSeparatedString(), QStringLiteral("T\nO"));
    EXPECT_EQ(V::getFromSeparatedString(), QStringLiteral("F\nR\nO\nM"));
    EXPECT_EQ(V::stackedWord(QString()), QString());
    EXPECT_EQ(V::stackedWord(QStringLiteral("A")), QStringLiteral("A"));
    // A character outside the BMP stays whole.
    EXPECT_EQ(V::stackedWord(QStringLiteral("a\U0001D11Eb")), QStringLiteral("a\n\U0001D11E\nb"));
}

TEST_F(Vocabulary, CountriesAreRecognisedByWholeTextOrWord)
{
    // Case and surrounding white space do not count. "united states" matches as the whole text,
    // "Paris France" by its last word. A line break at the end is trimmed off, but one inside the
    // text does not part words.
    const std::pair<const char *, const char *> cases[] = {
        {"Paris France", "fr"},
        {"  united states \n", "us"},
        {"UNITED KINGDOM", "uk"},
        {"Wien Österreich", "at"},
        {"10115 Berlin\nGermany", nullptr}, // the last word is "Berlin\nGermany"
        {"Atlantis", nullptr},
        {"", nullptr},
    };
    for (const auto &[text, code] : cases) {
        const QString found = V::getCountryCodeFromString(QString::fromUtf8(text));
        if (code) {
            EXPECT_EQ(found, QString::fromUtf8(code)) << text;
        } else {
            EXPECT_TRUE(found.isNull()) << text << " gave " << found.toStdString();
        }
    }
    EXPECT_TRUE(V::getCountryCodeFromString(QString()).isNull());
}

TEST_F(Vocabulary, CountryCodesAreTriedInTheResourcesOrder)
{
    ScopedResources resources;
    // Georgia stands under both codes, and "zz" comes first in the file, so getting "zz" shows
    // that the file's order counts and not the alphabetical one.
    const QByteArray plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>zz</key><array><string>Georgia</string></array>"
        "<key>aa</key><array><string>Utopia</string><string>Georgia</string></array>"
        "</dict></plist>\n";
    resources.write(QStringLiteral("Countries.xml"), plist);
    EXPECT_EQ(V::getCountryCodeFromString(QStringLiteral("Tbilisi Georgia")), QStringLiteral("zz"));
    EXPECT_EQ(V::getCountryCodeFromString(QStringLiteral("utopia")), QStringLiteral("aa"));

    // Without the resource nothing is recognised.
    QFile::remove(QDir(qEnvironmentVariable("LABELWRIGHT_RESOURCES"))
                      .filePath(QStringLiteral("Countries.xml")));
    // The file was removed directly and not through write(), so the names read earlier have to be
    // dropped here.
    V::reload();
    EXPECT_TRUE(V::getCountryCodeFromString(QStringLiteral("Paris France")).isNull());
}

// A document keeps the code of the last country text it looked up; a reload of the names must
// not leave it with the old answer (writing a resource reloads them).
TEST_F(Vocabulary, DocumentsCountryLookupFollowsAReload)
{
    ScopedResources resources;
    // Replaces the whole file with one country, Georgia, under the given code; write() then
    // reloads the names.
    const auto countries = [&](const char *code) {
        resources.write(QStringLiteral("Countries.xml"),
                        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                                   "version=\"1.0\"><dict><key>") +
                            code + "</key><array><string>Georgia</string></array></dict></plist>\n");
    };
    countries("zz");
    const CADocument document(documentTypeLabel);
    EXPECT_EQ(document.countryCodeFor(QStringLiteral("Georgia")), QStringLiteral("zz"));
    // Asking again for the same text is the case in which the kept code can answer.
    EXPECT_EQ(document.countryCodeFor(QStringLiteral("Georgia")), QStringLiteral("zz"));
    countries("aa");
    // The text has not changed, so comparing texts alone would still give "zz"; the lookup has to
    // notice the reload as well.
    EXPECT_EQ(document.countryCodeFor(QStringLiteral("Georgia")), QStringLiteral("aa"));
}

TEST_F(Vocabulary, EncodingListHoldsThePlatformNumbers)
{
    // The platform's string-encoding numbers of the thirteen menu entries.
    const QStringList expected = {
        QStringLiteral("10"),         QStringLiteral("4"),          QStringLiteral("30"),
        QStringLiteral("12"),         QStringLiteral("5"),          QStringLiteral("2147484163"),
        QStringLiteral("2147484175"), QStringLiteral("2147483649"), QStringLiteral("8"),
        QStringLiteral("2147483650"), QStringLiteral("2147483655"), QStringLiteral("11"),
        QStringLiteral("2147486210"),
    };
    const QStringList list = V::getEncodingList();
    EXPECT_EQ(list, expected);
    for (const QString &number : list) {
        // Read as unsigned because entries such as 2147484163 exceed the largest signed 32-bit
        // value, 2147483647.
        const quint32 encoding = number.toUInt();
        EXPECT_TRUE(TextEncoding::isSupported(encoding)) << number.toStdString();
        bool ok = false;
        // The four bytes of "Name" make four characters in the other encodings; Unicode takes two
        // bytes for a character here and so gives two.
        EXPECT_EQ(TextEncoding::decode(QByteArray("Name"), encoding, &ok).size(),
                  encoding == TextEncoding::Unicode ? 2 : 4)
            << number.toStdString();
    }
    EXPECT_TRUE(V::orderFirstLast());
}

} // namespace
