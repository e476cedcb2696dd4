// The custom address-format grid and the stored list: compaction, the drops of the editor
// (move, swap, remove), descriptions read back from damaged settings, the default tree turned
// into a description, undoable Clear, and the untitled names, removal and failed saves of the
// stored list.

#include "CAddressFormat.h"
#include "CustomFormatGrid.h"
#include "CustomFormatStore.h"
#include "UndoManager.h"
#include "UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace lw;

namespace {

using Cell = CustomFormatGrid::Cell;
using Placed = CustomFormatGrid::Placed;

// A few keys of the application's vocabulary, enough for the grid.
const std::map<textCategory, QString> &keys()
{
    // Being static, the map is built once and the returned reference stays valid for the iterators
    // and loops of the two lookups below.
    static const std::map<textCategory, QString> k{
        {2, QStringLiteral("Company")}, {5, QStringLiteral("Street")},
        {13, QStringLiteral("City")},   {15, QStringLiteral("ZIP")},
        {17, QStringLiteral("First Name")}, {18, QStringLiteral("Last Name")}};
    return k;
}
QString keyFor(textCategory c)
{
    const auto found = keys().find(c);
    // An empty key says that a field has no merge-field name. The grid leaves such a field out of
    // a description.
    return found == keys().end() ? QString() : found->second;
}
textCategory categoryFor(const QString &key)
{
    for (const auto &[c, k] : keys()) {
        if (k == key)
            return c;
    }
    // Barcode is known in this direction only: it gives category 106, while keyFor(106) is empty.
    // The tests need one such field to show that it is skipped without being reported as a
    // problem.
    return key == QLatin1String("Barcode") ? 106 : textCategoryNone;
}

// Cells are written as row, column, category, whereas Placed in the expected results starts with
// the category. The result of setCategory is not looked at, so a cell outside the grid would
// simply be missing from the returned grid.
CustomFormatGrid gridWith(std::initializer_list<std::tuple<int, int, textCategory>> cells)
{
    CustomFormatGrid grid;
    for (const auto &[row, column, category] : cells)
        grid.setCategory({row, column}, category);
    return grid;
}

// Row and column are passed as property lists, not as numbers, so that the tests can also build
// damaged places with text, fractions or oversized values.
PropertyList place(const PropertyList &row, const PropertyList &column)
{
    PropertyList p = PropertyList::dictionary();
    p.insert(QStringLiteral("Row"), row);
    p.insert(QStringLiteral("Column"), column);
    return p;
}

TEST(CustomFormatGridTest, CompactionRenumbersRowsAndColumnsWithoutGaps)
{
    // Rows without a field vanish, and the fields of a row close up to the left in column order.
    // In the first case columns 2 and 5 of row 0 become 0 and 1; rows 1 and 2 are empty, so row 3
    // becomes row 1 and its column 1 becomes 0. The order in which cells were filled plays no
    // part, as the fourth case shows by adding column 4 before column 0.
    const struct {
        const char *name;
        CustomFormatGrid grid;
        std::vector<Placed> expected;
    } cases[] = {
        {"three scattered fields", gridWith({{0, 2, 17}, {0, 5, 18}, {3, 1, 13}}),
         {{17, 0, 0}, {18, 0, 1}, {13, 1, 0}}},
        {"empty grid", CustomFormatGrid(), {}},
        {"last cell alone", gridWith({{8, 5, 15}}), {{15, 0, 0}}},
        {"right to left order kept by column",
         gridWith({{2, 4, 13}, {2, 0, 15}, {5, 3, 5}, {5, 1, 2}}),
         {{15, 0, 0}, {13, 0, 1}, {2, 1, 0}, {5, 1, 1}}},
        {"full first row", gridWith({{0, 0, 2}, {0, 1, 5}, {0, 2, 13}, {0, 3, 15}, {0, 4, 17},
                                     {0, 5, 18}}),
         {{2, 0, 0}, {5, 0, 1}, {13, 0, 2}, {15, 0, 3}, {17, 0, 4}, {18, 0, 5}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.grid.compacted(), c.expected);
    }

    // The description stores the compacted places under the merge-field keys.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    // The time is passed in, so the stored date can be compared exactly instead of depending on
    // when the test runs.
    const PropertyList d = cases[0].grid.description(QStringLiteral("Mine"), keyFor, now);
    EXPECT_EQ(d.value(QStringLiteral("First Name")),
              place(PropertyList::integer(0), PropertyList::integer(0)));
    EXPECT_EQ(d.value(QStringLiteral("Last Name")),
              place(PropertyList::integer(0), PropertyList::integer(1)));
    EXPECT_EQ(d.value(QStringLiteral("City")),
              place(PropertyList::integer(1), PropertyList::integer(0)));
    EXPECT_EQ(d.value(QStringLiteral("FormatName")).toString(), QStringLiteral("Mine"));
    EXPECT_EQ(d.value(QStringLiteral("Date")).toDate(), now);
    // Three fields, the name and the date make five entries; anything more would be a stray key.
    EXPECT_EQ(d.size(), 5);
}

TEST(CustomFormatGridTest, DropsMoveSwapAndRemoveKeepingEachFieldOnce)
{
    // A default cell means no cell at all. As a source it says the field came from the palette, as
    // a target that it was dropped outside the grid.
    const Cell none;
    // A category sits in the grid at most once. Dropping 13 from the palette when it is already at
    // 0, 0 therefore moves it, and if the target 1, 1 holds 17, that field goes to 0, 0 instead of
    // being lost. A drop outside the grid removes a field that came from a cell and does nothing
    // for one from the palette.
    const struct {
        const char *name;
        CustomFormatGrid before;
        textCategory category;
        Cell source, target;
        CustomFormatGrid after;
    } cases[] = {
        {"palette onto an empty cell", gridWith({{0, 0, 17}}), 13, none, {2, 3},
         gridWith({{0, 0, 17}, {2, 3, 13}})},
        {"palette field already in the grid moves; its cell takes the target's field",
         gridWith({{0, 0, 13}, {1, 1, 17}}), 13, none, {1, 1}, gridWith({{0, 0, 17}, {1, 1, 13}})},
        {"palette field already in the grid onto an empty cell", gridWith({{0, 0, 13}}), 13, none,
         {4, 4}, gridWith({{4, 4, 13}})},
        {"grid field onto another swaps them", gridWith({{0, 0, 17}, {0, 1, 18}}), 17, {0, 0},
         {0, 1}, gridWith({{0, 0, 18}, {0, 1, 17}})},
        {"grid field onto an empty cell moves", gridWith({{0, 0, 17}}), 17, {0, 0}, {8, 5},
         gridWith({{8, 5, 17}})},
        {"grid field onto its own cell", gridWith({{3, 3, 15}}), 15, {3, 3}, {3, 3},
         gridWith({{3, 3, 15}})},
        {"grid field dropped over no cell leaves", gridWith({{3, 3, 15}}), 15, {3, 3}, none,
         CustomFormatGrid()},
        {"palette field over no cell changes nothing", gridWith({{3, 3, 15}}), 13, none, none,
         gridWith({{3, 3, 15}})},
        {"an empty field changes nothing", gridWith({{3, 3, 15}}), textCategoryNone, none, {0, 0},
         gridWith({{3, 3, 15}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CustomFormatGrid grid = c.before;
        // The return value says whether the grid changed, so a caller can tell a real edit from a
        // drop without effect. Dropping 15 from 3, 3 back onto 3, 3 must give false.
        EXPECT_EQ(grid.drop(c.category, c.source, c.target), !(c.before == c.after));
        EXPECT_TRUE(grid == c.after);
    }

    // Back to the palette or into the trash: only a field from the grid leaves.
    CustomFormatGrid grid = gridWith({{1, 2, 5}});
    // Neither a palette field nor an empty source cell has anything to remove, so both give false
    // and the field at 1, 2 stays.
    EXPECT_FALSE(grid.removeDragged(none));
    EXPECT_FALSE(grid.removeDragged({0, 0}));
    EXPECT_TRUE(grid.removeDragged({1, 2}));
    EXPECT_TRUE(grid.isEmpty());
    // Rows run from 0 to 8 and columns from 0 to 5. Writing outside is refused with false, and
    // reading outside gives the empty category.
    EXPECT_FALSE(grid.setCategory({9, 0}, 5));
    EXPECT_EQ(grid.category({-1, 3}), textCategoryNone);
}

TEST(CustomFormatGridTest, DescriptionsFillTheGridAndDamagedEntriesAreNamed)
{
    // A saved description comes back as it was saved.
    const CustomFormatGrid saved = gridWith({{0, 0, 17}, {0, 1, 18}, {1, 0, 5}, {2, 0, 13}});
    // The saved grid has no gaps between its rows or columns. That is why it comes back equal: a
    // description holds compacted places, so a scattered grid would return closed up.
    CustomFormatGrid grid;
    EXPECT_TRUE(grid.fill(saved.description(QStringLiteral("A"), keyFor), categoryFor, keyFor)
                    .isEmpty());
    EXPECT_TRUE(grid == saved);

    // Each description also holds a whole ZIP entry at 0, 0. It shows that one damaged entry costs
    // only itself and not the rest of the format.
    const auto desc = [](const char *key, const PropertyList &value) {
        PropertyList d = PropertyList::dictionary();
        d.insert(QStringLiteral("FormatName"), PropertyList::string(QStringLiteral("x")));
        d.insert(QStringLiteral("ZIP"), place(PropertyList::integer(0), PropertyList::integer(0)));
        d.insert(QString::fromLatin1(key), value);
        return d;
    };
    // The huge row is 1 shifted left by 40, whose lower 32 bits are all zero. Cut down to an int
    // before the range check it would pass as row 0, so the full value has to be checked. A row of
    // 0.5 is not rounded but treated as no row. Unknown keys and fields without a merge-field key
    // are dropped without a message.
    const struct {
        const char *name;
        PropertyList description;
        bool zipKept;
        const char *problem; // part of the message, empty when whole
    } cases[] = {
        {"not a dictionary", PropertyList::string(QStringLiteral("junk")), false, "not a format"},
        {"row is text", desc("City", place(PropertyList::string("1"), PropertyList::integer(0))),
         true, "“City” has no row"},
        {"place is not a dictionary", desc("City", PropertyList::integer(3)), true,
         "“City” has no row"},
        {"row below the grid", desc("City", place(PropertyList::integer(9), PropertyList::integer(0))),
         true, "outside the grid"},
        {"negative column",
         desc("City", place(PropertyList::integer(0), PropertyList::integer(-1))), true,
         "outside the grid"},
        {"huge row",
         desc("City", place(PropertyList::integer(1LL << 40), PropertyList::integer(0))), true,
         "outside the grid"},
        {"fractional row", desc("City", place(PropertyList::real(0.5), PropertyList::integer(2))),
         true, "has no row"},
        {"two fields in one cell",
         desc("City", place(PropertyList::integer(0), PropertyList::integer(0))), true,
         "shares its cell"},
        {"unknown keys and non-fields are no problem",
         desc("Not A Key", place(PropertyList::integer(1), PropertyList::integer(0))), true, ""},
        {"a field without a merge-field key is left out quietly",
         desc("Barcode", place(PropertyList::integer(1), PropertyList::integer(0))), true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CustomFormatGrid g = gridWith({{5, 5, 2}}); // cleared by fill
        const QStringList problems = g.fill(c.description, categoryFor, keyFor);
        // In the case of two fields in one cell this also settles who keeps it: ZIP stays at 0, 0
        // and City is the one reported.
        EXPECT_EQ(g.category({0, 0}), c.zipKept ? 15 : textCategoryNone);
        EXPECT_EQ(g.category({5, 5}), textCategoryNone);
        if (*c.problem) {
            // The count must be exactly one and is asserted, since taking the first entry of an
            // empty list is not allowed.
            ASSERT_EQ(problems.size(), 1);
            EXPECT_TRUE(problems.first().contains(QString::fromUtf8(c.problem)))
                << problems.first().toStdString();
        } else {
            EXPECT_TRUE(problems.isEmpty()) << problems.join(';').toStdString();
        }
    }
}

TEST(CustomFormatGridTest, TreeBecomesADescriptionRowByRow)
{
    std::unique_ptr<CAddressFormat> root(
        CAddressFormat::createRoot(textCategoryFormatRoot, CDDString(QStringLiteral("t"))));
    // Only the category and its place vary; the other arguments are the same neutral values for
    // every key.
    const auto add = [&](textCategory c, int row, int column) {
        root->addKey(c, row, column, CDDString(), CDDString(), CDDString(), CDDString(),
                     fieldModeWhenFilled, textCategoryNone, textCategoryNone);
    };
    add(17, 0, 0);
    add(18, 0, 4);
    add(106, 1, 0); // no merge-field key: left out, but it takes its column
    add(15, 1, 3);
    add(13, 2, 0);
    // Columns are counted anew in each row. In row 0 column 4 becomes 1. In row 1 the barcode uses
    // up column 0 although it is not written, so ZIP goes from column 3 to 1 and not to 0.
    const PropertyList d = CustomFormatGrid::descriptionFromTree(*root, keyFor);
    // The name is a fixed one and is not taken from the root, which is called "t" here.
    EXPECT_EQ(d.value(QStringLiteral("FormatName")).toString(), QStringLiteral("new_added"));
    const auto at = [&](const char *key) {
        const PropertyList p = d.value(QString::fromLatin1(key));
        return std::pair(p.value(QStringLiteral("Row")).toInteger(),
                         p.value(QStringLiteral("Column")).toInteger());
    };
    EXPECT_EQ(at("First Name"), std::pair(0LL, 0LL));
    EXPECT_EQ(at("Last Name"), std::pair(0LL, 1LL));
    EXPECT_EQ(at("ZIP"), std::pair(1LL, 1LL));
    EXPECT_EQ(at("City"), std::pair(2LL, 0LL));
    // The four fields with a key account for four entries. A barcode written by mistake would
    // raise the count to seven.
    EXPECT_EQ(d.size(), 6);
}

TEST(CustomFormatGridTest, ClearIsOneUndoStep)
{
    UndoManager undo;
    CustomFormatGrid grid = gridWith({{0, 0, 17}, {4, 2, 13}});
    // A copy taken by value, so clearing the grid cannot change what the undo results are compared
    // with.
    const CustomFormatGrid before = grid;
    grid.clearWithUndo(undo, QStringLiteral("Clear Template"));
    // The open group has to be closed before undo, so that the clearing counts as one finished
    // step.
    undo.closeOpenGroups();
    EXPECT_TRUE(grid.isEmpty());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Clear Template"));
    undo.undo();
    EXPECT_TRUE(grid == before);
    undo.redo();
    EXPECT_TRUE(grid.isEmpty());
    // Undoing a second time shows that redo registers its own way back, so the two can alternate.
    undo.undo();
    EXPECT_TRUE(grid == before);
}

PropertyList named(const QString &name)
{
    PropertyList d = PropertyList::dictionary();
    d.insert(QStringLiteral("FormatName"), PropertyList::string(name));
    return d;
}

TEST(CustomFormatStoreTest, UntitledNamesCountOnFromTheLargestNumber)
{
    const QString base = QStringLiteral("Untitled");
    // A bare "Untitled" counts as 0 and the result is the largest number plus one. Only the digits
    // straight after the base count: "Untitled12b" gives 12, and " copy" gives 0. A minus sign is
    // read too, so -4 leads to -3. A number too large for an int is held at 2147483647, and adding
    // one must then be done in a wider type to give 2147483648. The comparison minds case, so
    // "untitled5" leaves the plain name free.
    const struct {
        QStringList names;
        const char *expected;
    } cases[] = {
        {{"Untitled", "Untitled3", "Home"}, "Untitled4"},
        {{"Home", "Work"}, "Untitled"},
        {{}, "Untitled"},
        {{"Untitled"}, "Untitled1"},
        {{"Untitled1", "Untitled"}, "Untitled2"},
        {{"Untitled copy"}, "Untitled1"},
        {{"Untitled12b", "Untitled7"}, "Untitled13"},
        {{"Untitled-4"}, "Untitled-3"},
        {{"Untitled99999999999999999999"}, "Untitled2147483648"},
        {{"untitled5"}, "Untitled"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.join(',').toStdString());
        QList<PropertyList> list;
        for (const QString &n : c.names)
            list.append(named(n));
        EXPECT_EQ(CustomFormatStore::nextUntitledName(list, base), QString::fromUtf8(c.expected));
    }
}

TEST(CustomFormatStoreTest, AddReplaceRemoveWriteTheSettingAtOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Defaults.plist"));
    UserDefaults defaults(file);
    CustomFormatStore store(defaults);
    // A setting that does not exist yet is an empty list and not a damaged one.
    EXPECT_FALSE(store.isDamaged());
    // The result of add is the row of the new format, starting at 0; -1 is kept for failure.
    EXPECT_EQ(store.add(QStringLiteral("Untitled")), 0);
    EXPECT_EQ(store.add(QStringLiteral("Untitled")), 1);
    EXPECT_EQ(store.nameAt(1), QStringLiteral("Untitled1"));
    ASSERT_TRUE(store.replace(1, named(QStringLiteral("Home"))));
    // Two formats are stored, so row 2 is just past the end. The call is refused and leaves a
    // message in lastError.
    EXPECT_FALSE(store.replace(2, named(QStringLiteral("Gone"))));
    EXPECT_FALSE(store.lastError().isEmpty());

    // On disk already: another reader sees both.
    const std::optional<PropertyList> onDisk = PropertyList::fromFile(file);
    // The file is parsed directly, past the UserDefaults object, so a value held only in memory
    // would not pass.
    ASSERT_TRUE(onDisk.has_value());
    const PropertyList stored = onDisk->value(QStringLiteral("CustomAddressFormat"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(1).value(QStringLiteral("FormatName")).toString(), QStringLiteral("Home"));

    // Removing the last row selects the new last row; removing the only row selects nothing.
    EXPECT_EQ(store.remove(1), 0);
    // A row that does not exist and the removal of the only row both give -1, so the result alone
    // does not tell whether something was removed. The empty list is checked afterwards for that
    // reason.
    EXPECT_EQ(store.remove(5), -1);
    EXPECT_EQ(store.remove(0), -1);
    EXPECT_TRUE(store.formats().isEmpty());
    EXPECT_EQ(store.nameAt(0), QString());

    // A setting of the wrong kind reads as empty and is said to be damaged.
    defaults.setObject(QStringLiteral("CustomAddressFormat"), PropertyList::string("junk"));
    // The setting was changed behind the store's back and the answer follows at once, so the store
    // must look at the current setting and not at a copy from its construction.
    EXPECT_TRUE(store.isDamaged());
    EXPECT_TRUE(store.formats().isEmpty());
}

TEST(CustomFormatStoreTest, AFailedSaveIsReportedNotTakenForSuccess)
{
    QTemporaryDir dir;
    // The settings file's folder is a file: nothing can be written there.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    // Opening for writing creates the file. Without it the path below would name a folder that is
    // merely absent, and the save might create it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UserDefaults defaults(dir.filePath(QStringLiteral("blocked/Defaults.plist")));
    CustomFormatStore store(defaults);
    // The first add would normally return row 0. Here it must return -1, so that the caller does
    // not select a format that was never written.
    EXPECT_EQ(store.add(QStringLiteral("Untitled")), -1);
    EXPECT_TRUE(store.lastError().contains(QStringLiteral("could not be saved")));
}

} // namespace
