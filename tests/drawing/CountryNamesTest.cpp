// Country names as people write them: the shipped name list in many languages and scripts,
// folded case and accents, codes written for names, whole names before their words; the
// generator's folding (Python's Unicode tables) agrees with the program's.

#include "CDDString.h"
#include "CountryNameIndex.h"
#include "Paths.h"
#include "PropertyList.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

using lw::CDDString;
using lw::CountryNameIndex;

namespace {

QString codeOf(const QString &text)
{
    return CDDString::getCountryCodeFromString(CDDString(text)).getData();
}

struct NameCase {
    const char *text;
    const char *code; // "" when the text names no country
};

void expectCodes(std::initializer_list<NameCase> cases)
{
    for (const NameCase &c : cases) {
        EXPECT_EQ(codeOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.code)) << c.text;
    }
}

TEST(CountryNames, GermanyAndJapanInTheLanguagesPeopleWriteThem)
{
    expectCodes({
        {"Allemagne", "de"}, {"Alemania", "de"}, {"Deutschland", "de"}, {"Germania", "de"},
        {"Duitsland", "de"}, {"Alemanha", "de"}, {"Tyskland", "de"},    {"Saksa", "de"},
        {"Niemcy", "de"},    {"Německo", "de"},  {"Германия", "de"},    {"ドイツ", "de"},
        {"德国", "de"},      {"德國", "de"},     {"독일", "de"},        {"日本", "jp"},
        {"Japon", "jp"},     {"Japón", "jp"},    {"Giappone", "jp"},    {"Japão", "jp"},
        {"Japani", "jp"},    {"Japonia", "jp"},  {"Japonsko", "jp"},    {"Япония", "jp"},
        {"일본", "jp"},
    });
}

TEST(CountryNames, OtherCountriesLanguagesAndOwnNames)
{
    expectCodes({
        {"États-Unis", "us"},
        {"Estados Unidos", "us"},
        {"Stati Uniti", "us"},
        {"Verenigde Staten", "us"},
        {"美国", "us"},
        {"アメリカ合衆国", "us"},
        {"Royaume-Uni", "uk"},
        {"Vereinigtes Königreich", "uk"},
        {"Reino Unido", "uk"},
        {"Storbritannien", "uk"},
        {"Wielka Brytania", "uk"},
        {"イギリス", "uk"},
        {"Kanada", "ca"},
        {"カナダ", "ca"},
        {"加拿大", "ca"},
        {"Suisse", "ch"},
        {"Svizzera", "ch"},
        {"Zwitserland", "ch"},
        {"Sverige", "se"},
        {"Suède", "se"},
        {"Norge", "no"},
        {"Noreg", "no"},
        {"Suomi", "fi"},
        {"Danmark", "dk"},
        {"Polska", "pl"},
        {"Česko", "cz"},
        {"Россия", "ru"},
        {"Rosja", "ru"},
        {"中国", "cn"},
        {"中國", "cn"},
        {"대한민국", "kr"},
        {"Südkorea", "kr"},
        {"Corée du Sud", "kr"},
        {"台灣", "tw"},
        {"Ελλάδα", "gr"},
        {"Brasil", "br"},
        {"Österreich", "at"},
        {"España", "es"},
        {"Italia", "it"},
    });
}

TEST(CountryNames, CaseAccentsAndApostrophesAreFolded)
{
    expectCodes({
        {"ALLEMAGNE", "de"},
        {"japon", "jp"},
        {"JAPÓN", "jp"},
        {"japón", "jp"},
        {"Osterreich", "at"},
        {"OSTERREICH", "at"},
        {"Espana", "es"},
        {"Nemecko", "de"},
        {"Cote d'Ivoire", "ci"},
        {"Côte d’Ivoire", "ci"},
        {"ETATS-UNIS", "us"},
        {"  deutschland \n", "de"},
        // Decomposed accents (as some systems store them) fold like composed ones.
        {"O\u0308sterreich", "at"},
        {"Japo\u0301n", "jp"},
        {"Schweden", "se"},
        {"Tschechien", "cz"},
        {"Łotwa", "lv"},
        {"Lotwa", "lv"},
        {"Danemark", "dk"},
    });
}

TEST(CountryNames, CodesAreResolvedAsWholeTexts)
{
    expectCodes({
        {"ca", "ca"},
        {"CA", "ca"},
        {"de", "de"},
        {" jp ", "jp"},
        {"uk", "uk"},
        {"GB", "uk"},
        {"us", "us"},
        // Not codes: unknown pairs, and a code as one word of a longer text.
        {"xx", ""},
        {"zz", ""},
        {"Rio de Janeiro", ""},
        {"Springfield", ""},
        {"", ""},
    });
}

TEST(CountryNames, AWholeNameWinsOverItsWords)
{
    expectCodes({
        {"South Sudan", "ss"},
        {"Sudán del Sur", "ss"},
        {"Papua New Guinea", "pg"},
        {"Equatorial Guinea", "gq"},
        {"Guinea Ecuatorial", "gq"},
        // Words still name a country when the whole text does not.
        {"Munich Germany", "de"},
        {"10115 Berlin Deutschland", "de"},
        {"Tokyo 日本", "jp"},
        {"Paris France", "fr"},
    });
}

// Every name of the list leads back to its own code: no two countries share a folded name.
TEST(CountryNames, EveryListedNameNamesItsOwnCountry)
{
    const QString path = lw::Paths::resourcePath(QStringLiteral("Countries.xml"));
    const std::optional<lw::PropertyList> list = lw::PropertyList::fromFile(path);
    ASSERT_TRUE(list && list->isDictionary()) << path.toStdString();
    const CountryNameIndex index(*list);
    int names = 0;
    for (const QString &code : list->keys()) {
        for (const lw::PropertyList &name : list->value(code).items()) {
            ++names;
            EXPECT_EQ(index.codeForText(name.toString()), code) << name.toString().toStdString();
        }
    }
    // English and the local names plus those of the listed languages.
    EXPECT_GT(names, 3000);
}

TEST(CountryNames, FoldingAgreesWithTheGenerator)
{
    if (!lwtest::hasProgram(QStringLiteral("python3"))) {
        GTEST_SKIP() << "python3 missing";
    }
    const QStringList samples = {
        QStringLiteral("Österreich"),
        QStringLiteral("JAPÓN"),
        QStringLiteral("Straße"),
        QStringLiteral("Łotwa"),
        QStringLiteral("Færøerne"),
        QStringLiteral("Côte d’Ivoire"),
        QStringLiteral("ドイツ"),
        QStringLiteral("독일"),
        QStringLiteral("Ελλάδα"),
        QStringLiteral("Россия"),
        QStringLiteral("Türkiye"),
        QStringLiteral("  Česko \t"),
        QStringLiteral("O\u0308sterreich"),
        QStringLiteral("Đakovo"),
        QStringLiteral("Œland"),
    };
    const QString tools = QDir(QStringLiteral(LW_TEST_DATA_DIR "/../../tools")).absolutePath();
    ASSERT_TRUE(QFileInfo::exists(tools + QStringLiteral("/make_countries.py")));
    const QString script = QStringLiteral(
        "import sys\nsys.path.insert(0, sys.argv[1])\nfrom make_countries import fold\n"
        "for line in sys.stdin.read().split('\\n'):\n    print(fold(line))\n");
    const lwtest::ProcessResult result =
        lwtest::run(QStringLiteral("python3"), {QStringLiteral("-c"), script, tools},
                    samples.join(QLatin1Char('\n')).toUtf8());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList folded = QString::fromUtf8(result.out).split(QLatin1Char('\n'));
    ASSERT_GE(folded.size(), samples.size());
    for (qsizetype i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(CountryNameIndex::fold(samples.at(i)), folded.at(i))
            << samples.at(i).toStdString();
    }
    // Other scripts keep their marks: ド is not ト.
    EXPECT_NE(CountryNameIndex::fold(QStringLiteral("ドイツ")),
              CountryNameIndex::fold(QStringLiteral("トイツ")));
}

} // namespace
