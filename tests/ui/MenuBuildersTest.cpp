// The menu-item makers: command items and their check mark, the log line for a target that does
// not take the selector, bound check and toggle items, and radio submenus over a list or a
// provider whose marked entry follows the bound value.
#include "ui/MenuBuilders.h"
#include "ActionTarget.h"
#include "KeyValueMarker.h"
#include "KeyValueStore.h"
#include "ui/RadioMenuItem.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

using namespace lw;

namespace {

// Global because a Qt message handler is a plain function and cannot capture a local list.
QStringList g_messages;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// Accepts copy: and nothing else. The log test looks for this type's name in the message, so
// renaming the struct means changing that test too.
struct SilentTarget : ActionTarget {
    bool respondsToAction(const QString &s) const override { return s == QLatin1String("copy:"); }
    void performAction(const QString &, QAction *) override {}
};

// The ids 0 to 3 equal the list positions, so the tests can use one number for both the entry and
// the value it writes.
QVariantList fillTypes()
{
    QVariantList list;
    const char *names[] = {"None", "Color", "Gradient", "Image"};
    for (int i = 0; i < 4; ++i) {
        list << QVariantMap{{QStringLiteral("id"), i},
                            {QStringLiteral("lname"), QString::fromLatin1(names[i])}};
    }
    return list;
}

// Returns every checked title rather than the first, so two entries marked at once would fail a
// comparison.
QStringList checkedTitles(const RadioMenuItem &item)
{
    QStringList result;
    for (const QAction *a : item.choices()->actions()) {
        if (a->isChecked()) {
            result << a->text();
        }
    }
    return result;
}

} // namespace

TEST(MenuBuildersTest, PlainAndCommandItemsCarryTheirParts)
{
    // The items are made without a parent, so the test owns them and frees them through
    // unique_ptr.
    std::unique_ptr<QAction> tagged(menuItem(QStringLiteral("Left"), 4));
    std::unique_ptr<QAction> represented(
        menuItem2(QStringLiteral("Star"), QStringLiteral("star.pdf")));
    EXPECT_EQ(actionTag(tagged.get()), 4);
    EXPECT_EQ(actionRepresentedObject(represented.get()).toString(), QStringLiteral("star.pdf"));

    // Without the on-state flag a true state shows no check mark.
    std::unique_ptr<QAction> plain(menuItem(QStringLiteral("Copy"), QStringLiteral("copy:"),
                                            nullptr, QKeySequence(QStringLiteral("Ctrl+C")), false,
                                            9));
    plain->setChecked(true);
    EXPECT_FALSE(plain->isChecked());
    EXPECT_EQ(actionSelector(plain.get()), QStringLiteral("copy:"));
    EXPECT_EQ(actionTag(plain.get()), 9);
    EXPECT_EQ(plain->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    // Same maker with the on-state flag set to true, which is what lets the check mark show.
    std::unique_ptr<QAction> marked(
        menuItem(QStringLiteral("Tile"), QStringLiteral("tile:"), nullptr, {}, true, 0));
    marked->setChecked(true);
    EXPECT_TRUE(marked->isChecked());
}

TEST(MenuBuildersTest, ATargetThatDoesNotTakeTheSelectorIsLoggedAndTheItemMadeAnyway)
{
    SilentTarget target;
    // The list is global and keeps its messages between tests, so it is emptied before the count
    // matters.
    g_messages.clear();
    // The handler is swapped only while the two items are made, so unrelated messages stay out of
    // the list.
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    std::unique_ptr<QAction> good(
        menuItem(QStringLiteral("Copy"), QStringLiteral("copy:"), &target, {}, false, 0));
    std::unique_ptr<QAction> bad(
        menuItem(QStringLiteral("Paste"), QStringLiteral("paste:"), &target, {}, false, 0));
    // Restored before the assertions, since a failing ASSERT leaves the function at once and would
    // keep the collector installed.
    qInstallMessageHandler(previous);
    // Exactly one message: the target accepts copy:, so the first item logs nothing.
    ASSERT_EQ(g_messages.size(), 1);
    EXPECT_TRUE(g_messages[0].startsWith(QStringLiteral("MenuItem: target ")));
    EXPECT_TRUE(g_messages[0].contains(QStringLiteral("SilentTarget")));
    EXPECT_TRUE(g_messages[0].endsWith(QStringLiteral(" not respond to selector: paste:")));
    EXPECT_EQ(actionSelector(bad.get()), QStringLiteral("paste:"));
}

// The first title stands for true and the second for false; the item shows its state by wording
// alone and is therefore not checkable.
TEST(MenuBuildersTest, ToggleItemsReadTheirTitleFromTheValue)
{
    KeyValueStore model;
    std::unique_ptr<QAction> toggle(toggleMenuItem(QStringLiteral("A"), QStringLiteral("B"), &model,
                                                   QStringLiteral("flag"), {}));
    EXPECT_FALSE(toggle->isCheckable());
    // Only a real false or a zero selects "B". Markers and a missing value fall back to "A", as
    // does any other number, such as 2.
    const struct {
        QVariant value;
        const char *title;
    } cases[] = {
        {true, "A"},
        {false, "B"},
        {multipleValuesMarker(), "A"},
        {noSelectionMarker(), "A"},
        {notApplicableMarker(), "A"},
        {QVariant(), "A"},
        {0, "B"},
        {2, "A"},
    };
    for (const auto &c : cases) {
        // The title is read straight after the write, so the item must follow the model by itself,
        // without a menu being opened.
        model.setValue(QStringLiteral("flag"), c.value);
        EXPECT_EQ(toggle->text(), QString::fromLatin1(c.title)) << c.value.toString().toStdString();
    }
    model.setValue(QStringLiteral("flag"), false);
    // Triggering writes the opposite of the current value: false becomes true, and the title
    // changes with it.
    toggle->trigger();
    EXPECT_EQ(model.value(QStringLiteral("flag")), QVariant(true));
    EXPECT_EQ(toggle->text(), QStringLiteral("A"));
}

TEST(MenuBuildersTest, BoundItemsApplyTheirTransformer)
{
    KeyValueStore model;
    BindingOptions options;
    // Reads "at least two" as the check state.
    options.transformer = [](const QVariant &v) { return QVariant(v.toInt() >= 2); };
    std::unique_ptr<QAction> item(
        boundMenuItem(QStringLiteral("Many"), &model, QStringLiteral("count"), {}, true, options));
    model.setValue(QStringLiteral("count"), 1);
    EXPECT_FALSE(item->isChecked());
    model.setValue(QStringLiteral("count"), 3);
    EXPECT_TRUE(item->isChecked());
    // The binding can be found again from the action, and it still names the original key.
    EXPECT_EQ(MenuItemBinding::of(item.get())->keyPath(), QStringLiteral("count"));
}

TEST(MenuBuildersTest, RadioItemsMarkTheCommonValueAndWriteTheChosenId)
{
    KeyValueStore selection;
    std::unique_ptr<RadioMenuItem> item(
        radioMenuItem(QStringLiteral("Fill"), &selection, QStringLiteral("fillType"), fillTypes()));
    ASSERT_NE(item->menu(), nullptr);
    EXPECT_EQ(item->choices()->actions().size(), 4);

    // An entry is marked when its id equals the value as a number, so 2.0 matches 2 but the text
    // "2" does not. A marker, a missing value or an unknown id such as 7 clears the previous mark.
    // Zero is a real id and marks "None", unlike an empty QVariant.
    const struct {
        QVariant value;
        QStringList marked;
    } cases[] = {
        {2, {"Gradient"}},
        {2.0, {"Gradient"}},       // numbers by value
        {QStringLiteral("2"), {}}, // not a number
        {multipleValuesMarker(), {}},
        {noSelectionMarker(), {}},
        {QVariant(), {}},
        {7, {}},
        {0, {"None"}},
    };
    for (const auto &c : cases) {
        selection.setValue(QStringLiteral("fillType"), c.value);
        EXPECT_EQ(checkedTitles(*item), c.marked) << c.value.toString().toStdString();
    }

    // Choosing the entry at position 3 writes its id, 3, to the model, and the mark moves to
    // "Image" from "None", which the last case left marked.
    item->choices()->actions().at(3)->trigger();
    EXPECT_EQ(selection.value(QStringLiteral("fillType")).toInt(), 3);
    EXPECT_EQ(checkedTitles(*item), QStringList{QStringLiteral("Image")});
    EXPECT_EQ(item->selectedId().toInt(), 3);
}

TEST(MenuBuildersTest, RadioItemsFollowTheirProviderAndTheirChoicesEnabledState)
{
    // Declared before the item, so both stores are destroyed after it and the pointers it was
    // given stay valid for its whole life.
    KeyValueStore selection, provider;
    // The first two entries only, None and Color, so that the provider can grow later.
    provider.setValue(QStringLiteral("content"), fillTypes().mid(0, 2));
    selection.setValue(QStringLiteral("fillType"), 1);
    std::unique_ptr<RadioMenuItem> item(
        radioMenuItem(QStringLiteral("Fill"), &selection, QStringLiteral("fillType"), &provider));
    EXPECT_EQ(item->choices()->actions().size(), 2);
    EXPECT_EQ(checkedTitles(*item), QStringList{QStringLiteral("Color")});

    // The submenu is refilled when the provider changes. The mark stays on "Color" because it is
    // worked out from the selection's value 1, not carried over from the old entry.
    provider.setValue(QStringLiteral("content"), fillTypes());
    EXPECT_EQ(item->choices()->actions().size(), 4);
    EXPECT_EQ(checkedTitles(*item), QStringList{QStringLiteral("Color")});

    // An empty list empties the submenu but does not disable the item, as the next check shows.
    provider.setValue(QStringLiteral("content"), QVariantList{});
    EXPECT_TRUE(item->choices()->actions().isEmpty());

    EXPECT_TRUE(item->isEnabled());
    // Disables the item and its submenu together.
    item->setChoicesEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(item->choices()->isEnabled());
    // Choices are enabled again first, so that the disabled state checked last can come only from
    // having no observed object.
    item->setChoicesEnabled(true);
    item->setObserved(nullptr);
    EXPECT_FALSE(item->isEnabled());
}
