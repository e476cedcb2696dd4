// Edit > Find in Google Maps over selected address blocks: enabled only when a block has a
// street, city, ZIP, state or country to search for; the searched text (each field after one
// space, empty ones too) reaches the browser percent-escaped, so characters such as "&", "#"
// or "/" in an address never change the address opened.
#include "CAEnvironment.h"
#include "CDDString.h"
#include "CFTAAddressPanel.h"
#include "CommandsTestSupport.h"
#include "KeyValueMarker.h"
#include "MapSearchCommands.h"
#include "ModalPresenter.h"
#include "TextCategory.h"

#include <QUrlQuery>

using namespace lw;
using commandstest::CommandsFixture;

namespace {

using Fields = QList<QPair<textCategory, QString>>;

// Replaces the browser for each test: SetUp installs an opener that records URLs in opened and
// TearDown removes it, so tests compare recorded addresses and no page is loaded.
class MapSearchTest : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        // Returning true reports that the URL was opened; the last test in this file installs an
        // opener that returns false and gets an alert.
        CCEnvironment::setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The installed opener holds a pointer to this fixture, so it must be dropped before the
        // fixture is destroyed.
        CCEnvironment::setUrlOpener({});
        CommandsFixture::TearDown();
    }
    // Creates just the fields listed, in list order, and adds the panel to the document. A
    // category left out has no field at all, which differs from one given with empty text: only
    // the latter adds a space to the search.
    CFTAAddressPanel *block(const Fields &fields)
    {
        auto *panel = new CFTAAddressPanel(true, nullptr, nullptr);
        for (const auto &[category, text] : fields) {
            panel->createObjectFromType(category, false)->SetString(CDDString(text));
        }
        doc()->AddObject(panel, 0, false, false);
        return panel;
    }
    // A key-value marker here means the command is unavailable; a plain value means it can run.
    QVariant searchValue() const { return window->value(QStringLiteral("searchInGoogleMaps")); }

    QList<QUrl> opened;
};

TEST_F(MapSearchTest, SearchesEachSelectedBlockWithItsAddressEscaped)
{
    struct Case {
        const char *name;
        Fields fields;
        bool enabled;
        QString query; // the text the map service receives
    };
    // Each searched field that exists adds one space and then its text. With an empty street, " "
    // and " Bath" give two leading spaces, and the three empty fields after the city give three
    // trailing ones. The street-and-city case has no trailing spaces because its other fields were
    // never created. Fields that are all empty would give only spaces, so the command stays
    // disabled.
    const QList<Case> cases = {
        {"all five",
         {{textCategoryStreet, "1 Main St"},
          {textCategoryCity, "Bath"},
          {textCategoryZIP, "BA1 1AA"},
          {textCategoryState, "Somerset"},
          {textCategoryCountry, "UK"}},
         true,
         " 1 Main St Bath BA1 1AA Somerset UK"},
        {"street empty: two spaces before the city",
         {{textCategoryStreet, ""},
          {textCategoryCity, "Bath"},
          {textCategoryZIP, ""},
          {textCategoryState, ""},
          {textCategoryCountry, ""}},
         true,
         "  Bath   "},
        {"reserved characters stay text",
         {{textCategoryStreet, "5 Rue & Co #3/4?x=1"}, {textCategoryCity, "Zürich+"}},
         true,
         " 5 Rue & Co #3/4?x=1 Zürich+"},
        {"only empty fields", {{textCategoryStreet, ""}, {textCategoryCity, ""}}, false, {}},
        {"no searched fields", {{textCategoryFirstName, "Ann"}}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        CFTAAddressPanel *panel = block(c.fields);
        selectOnly({panel});
        EXPECT_EQ(isKeyValueMarker(searchValue()), !c.enabled);
        if (c.enabled) {
            // Writing true to the key runs the command; the value is a trigger, not a stored
            // setting.
            window->setValue(QStringLiteral("searchInGoogleMaps"), true);
            // Stops here when nothing was opened, since first() needs a non-empty list.
            ASSERT_EQ(opened.size(), 1);
            const QUrl url = opened.first();
            EXPECT_EQ(url.scheme(), QStringLiteral("https"));
            EXPECT_EQ(url.host(), QStringLiteral("maps.google.com"));
            EXPECT_EQ(url.path(), QStringLiteral("/maps"));
            const QUrlQuery query(url);
            // A raw "&" from "5 Rue & Co" would split the query and add a fifth item, and a raw
            // "#" would cut it short and start a fragment, which the last check of this block
            // rules out.
            EXPECT_EQ(query.queryItems().size(), 4);
            EXPECT_EQ(query.queryItemValue(QStringLiteral("f")), QStringLiteral("q"));
            // Full decoding is needed to compare with plain text, because the default form may
            // leave some characters percent-escaped.
            EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), c.query);
            EXPECT_FALSE(url.hasFragment());
        }
        doc()->DeleteObject(panel, 0, false, false);
    }
}

TEST_F(MapSearchTest, OneSearchPerSelectedBlockAndNoneWithoutBlocks)
{
    CFTAAddressPanel *first = block({{textCategoryCity, "Bath"}});
    CFTAAddressPanel *second = block({{textCategoryCity, "York"}});
    auto *shape = box(10, 10, 20, 20);
    QAction *item = boundItem(Strings::vm(QStringLiteral("Find in Google Maps")) +
                              QStringLiteral("…"));
    ASSERT_NE(item, nullptr);
    // A shape carries no address, so selecting it alone must leave both the value and the menu
    // item unavailable.
    selectOnly({shape});
    window->selectionChanged();
    EXPECT_TRUE(isKeyValueMarker(searchValue()));
    EXPECT_FALSE(item->isEnabled());
    selectOnly({first, shape, second});
    window->selectionChanged();
    EXPECT_FALSE(isKeyValueMarker(searchValue()));
    EXPECT_TRUE(item->isEnabled());
    // The command returns the number of searches: three objects are selected, the shape is
    // skipped, and 2 remain.
    EXPECT_EQ(window->commandSet<MapSearchCommands>()->searchInGoogleMaps(), 2);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QUrlQuery(opened.at(0)).queryItemValue("q", QUrl::FullyDecoded), " Bath");
    EXPECT_EQ(QUrlQuery(opened.at(1)).queryItemValue("q", QUrl::FullyDecoded), " York");
}

} // namespace

namespace {

// Stores alerts and answers them at once, so code that waits for the user's reply goes on without
// a window.
class AlertKeeperMapSearch : public ModalPresenter
{
public:
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        alerts << request;
        if (done) {
            done({});
        }
    }
    void presentSheet(QDialog *, SheetDone) override {}
    QList<AlertRequest> alerts;
};

TEST_F(MapSearchTest, WithoutAWebBrowserTheSearchSaysSoOnce)
{
    AlertKeeperMapSearch presenter;
    // The presenter is a local object installed globally, so it has to be uninstalled at the end,
    // before it goes out of scope.
    ModalPresenter::setCurrent(&presenter);
    CCEnvironment::setUrlOpener([](const QUrl &) { return false; });
    CFTAAddressPanel *first = block({{textCategoryCity, "Bath"}});
    CFTAAddressPanel *second = block({{textCategoryCity, "York"}});
    selectOnly({first, second});
    window->selectionChanged();
    QAction *item = boundItem(Strings::vm(QStringLiteral("Find in Google Maps")) +
                              QStringLiteral("…"));
    ASSERT_NE(item, nullptr);
    // Refreshes the enabled states first, because a disabled action ignores trigger().
    window->mainMenu()->validateAll();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // Both blocks fail to open, yet one alert covers the whole command.
    ASSERT_EQ(presenter.alerts.size(), 1);
    EXPECT_EQ(presenter.alerts[0].message, QStringLiteral("The search could not be opened."));
    EXPECT_TRUE(presenter.alerts[0].informativeText.contains(QStringLiteral("No web browser")));
    EXPECT_TRUE(presenter.alerts[0].informativeText.contains(QStringLiteral("maps.google.com")));
    ModalPresenter::setCurrent(nullptr);
}

} // namespace
