// A print run through persons of several countries: each address comes out with its own
// country's delimiters, never with the comma an earlier person's format gave a line, on a label
// and on an envelope whose sender block comes before the recipient's; the printed words are
// read back from the PDF.

#include "PrintingTestSupport.h"

#include "AddressClasses.h"
#include "CAEnvelopePrintingView.h"
#include "CALabelPrintingView.h"
#include "CAddressFormat.h"
#include "CAddressFormatController.h"
#include "CFTAAddressPanel.h"
#include "CFTADocument.h"
#include "PersonFieldAccess.h"

#include <gtest/gtest.h>

using namespace printingtest;

namespace {

struct Resident {
    const char *name;
    const char *street;
    const char *city;
    const char *state;
    const char *zip;
    const char *country;
    const char *expectedCity; // the city line's text as printed
};

// A US person first, so that every later person follows the US comma rule.
const Resident kResidents[] = {
    {"Usher", "100 Main Street", "Chicago", "IL", "60601", "USA", "Chicago,"},
    // No comma between city and state in Australia.
    {"Oakes", "1 Macquarie Street", "Sydney", "NSW", "2000", "Australia", "Sydney"},
    {"Gerber", "Hauptstrasse 5", "Berlin", "", "10115", "Deutschland", "Berlin"},
    {"Ukridge", "10 Downing Street", "London", "", "SW1A 2AA", "United Kingdom", "London"},
    {"Jansen", "1-1 Chiyoda", "Chiyoda-ku", "Tokyo", "100-0001", "日本", "Chiyoda-ku"},
    {"Usher", "7 Elm Road", "Peoria", "IL", "61602", "USA", "Peoria,"},
};

const Resident kOwner{"Owner", "5 Oak Lane", "Urbana", "IL", "61801", "USA", ""};

lw::Person residentPerson(const Resident &r)
{
    QVariantMap address{{lw::kABAddressStreetKey, QString::fromUtf8(r.street)},
                        {lw::kABAddressCityKey, QString::fromUtf8(r.city)},
                        {lw::kABAddressZIPKey, QString::fromUtf8(r.zip)},
                        {lw::kABAddressCountryKey, QString::fromUtf8(r.country)}};
    if (*r.state) {
        address.insert(lw::kABAddressStateKey, QString::fromUtf8(r.state));
    }
    return personAt(QString::fromUtf8(r.name), address);
}

QList<lw::Person> residents()
{
    QList<lw::Person> persons;
    for (const Resident &r : kResidents) {
        persons.append(residentPerson(r));
    }
    return persons;
}

lw::CFTAAddressPanel *newBlock(bool recipient)
{
    const std::unique_ptr<lw::CAddressFormat> format =
        lw::CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
            QStringLiteral("name"), QStringLiteral("us"), false, 1);
    return format ? new lw::CFTAAddressPanel(recipient, format.get(), nullptr) : nullptr;
}

const lw::CFTAAddressPanel *blockOf(const lw::CADocument &copy, bool recipient)
{
    for (const lw::CFTComponent *object : copy.ftDocument()->GetComponents(0, false, false)) {
        const auto *block = dynamic_cast<const lw::CFTAAddressPanel *>(object);
        if (block && block->GetToFrom() == recipient) {
            return block;
        }
    }
    return nullptr;
}

QString cityOf(const lw::CFTAAddressPanel &block)
{
    const lw::CFTText *field = block.getAddressComponentWithTextCategory(lw::textCategoryCity);
    return field ? field->GetTextData() : QStringLiteral("<none>");
}

// Whether the PDF's page shows the word as a word of its own.
bool pageShows(const QList<Word> &words, int page, const QString &text)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const Word &w) { return w.page == page && w.text == text; });
}

class MixedCountryMerge : public PrintToPdfTest
{
protected:
    // Checks the recipient's city line of every person as merged, then as printed; with the
    // commas hidden no line keeps one.
    void checkRun(lw::CAPrintingView &view, bool hideCommas, int labelsPerPage)
    {
        view.setCommaDelimited(!hideCommas);
        view.setPrintViewMode(lw::CAPrintingView::kModePrinting);
        view.updateDocumentMapForPrinting();
        const lw::CADocument *copy = view.documentCopy();
        ASSERT_NE(copy, nullptr);
        QStringList expected;
        for (int i = 0; i < int(std::size(kResidents)); ++i) {
            SCOPED_TRACE(kResidents[i].name);
            ASSERT_NE(view.getDocumentDictionary(i, 0), nullptr);
            const lw::CFTAAddressPanel *recipient = blockOf(*copy, true);
            ASSERT_NE(recipient, nullptr);
            QString city = QString::fromUtf8(kResidents[i].expectedCity);
            if (hideCommas) {
                city.remove(QLatin1Char(','));
            }
            EXPECT_EQ(cityOf(*recipient), city);
            if (const lw::CFTAAddressPanel *sender = blockOf(*copy, false)) {
                EXPECT_EQ(cityOf(*sender),
                          hideCommas ? QStringLiteral("Boston") : QStringLiteral("Boston,"));
            }
            expected.append(city);
        }
        view.releaseAppliedPerson();

        const QString pdf = print(view);
        ASSERT_FALSE(pdf.isEmpty()) << m_error.toStdString();
        const QList<Word> words = pdfWords(pdf);
        for (int i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(kResidents[i].name);
            const int page = i / labelsPerPage + 1;
            EXPECT_TRUE(pageShows(words, page, expected.at(i)));
            // The other spelling of the line is printed nowhere on the page.
            const QString other = expected.at(i).endsWith(QLatin1Char(','))
                                      ? expected.at(i).chopped(1)
                                      : expected.at(i) + QLatin1Char(',');
            if (labelsPerPage == 1) {
                EXPECT_FALSE(pageShows(words, page, other)) << other.toStdString();
            }
        }
        if (labelsPerPage > 1) {
            // One sheet: every city once, as expected.
            for (const QString &city : {QStringLiteral("Sydney,"), QStringLiteral("Berlin,"),
                                        QStringLiteral("London,"), QStringLiteral("Chiyoda-ku,")}) {
                EXPECT_FALSE(pageShows(words, 1, city)) << city.toStdString();
            }
        }
    }
};

TEST_F(MixedCountryMerge, LabelsKeepOnlyTheirOwnCountrysCommas)
{
    const SheetGeometry g;
    for (const bool hideCommas : {false, true}) {
        SCOPED_TRACE(hideCommas ? "commas hidden" : "commas kept");
        auto document = makeDocument(g, false, false, false);
        lw::CFTAAddressPanel *block = newBlock(true);
        ASSERT_NE(block, nullptr);
        block->SetOrigin(9.0, 4.0);
        document->appDocument()->AddObject(block, 0, false, false);
        // The document's own recipient is put back between persons, carrying their commas.
        document->setCurrentPerson(residentPerson(kOwner), true, true, true);
        lw::CALabelPrintingView view({document.get()}, lw::CAPrintInfo(), makeLayout(g),
                                     residents(), true, 0);
        checkRun(view, hideCommas, g.columns * g.rows);
    }
}

TEST_F(MixedCountryMerge, EnvelopesProcessTheRecipientAfterTheSender)
{
    SheetGeometry g;
    g.columns = 1;
    g.rows = 1;
    g.width = 684.0f;
    g.height = 297.0f;
    g.hSpace = g.left = g.top = 0.0f;
    for (const bool hideCommas : {false, true}) {
        SCOPED_TRACE(hideCommas ? "commas hidden" : "commas kept");
        auto document = makeDocument(g, false, false, false);
        // The sender's block comes first in the object list.
        lw::CFTAAddressPanel *sender = newBlock(false);
        lw::CFTAAddressPanel *recipient = newBlock(true);
        ASSERT_TRUE(sender && recipient);
        sender->SetOrigin(18.0, 18.0);
        recipient->SetOrigin(300.0, 150.0);
        document->appDocument()->AddObject(sender, 0, false, false);
        document->appDocument()->AddObject(recipient, 0, false, false);
        const Resident me{"Sender", "1 Beacon Street", "Boston", "MA", "02108", "USA", ""};
        document->setCurrentPerson(residentPerson(me), false, true, true);
        document->setCurrentPerson(residentPerson(kOwner), true, true, true);
        lw::CAPrintInfo info;
        info.paperSize = QSizeF(792.0, 612.0);
        lw::CAEnvelopePrintingView view({document.get()}, info, makeLayout(g), residents(), true,
                                        false, lw::CAPrintingView::kSideFront);
        checkRun(view, hideCommas, 1);
    }
}

} // namespace
