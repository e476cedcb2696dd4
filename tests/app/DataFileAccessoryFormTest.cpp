// The data-file accessory without widgets: presets from a field's options and the options
// made back when the user confirms, the delimiter names and the encoding menu.
#include "DataFileAccessoryForm.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace lw;

namespace {

// Tests the logic of the data-file accessory through its plain state object. Options built by this
// helper become a state with stateForOptions(), a test edits that state as a user would, and
// DataFileAccessoryForm::options() turns it back into new options for the chosen file. Column 0
// stands for whole lines, and a higher number picks a column split at the delimiter. The fixed
// tables of delimiters and encodings are checked first, as the state shows delimiters by name and
// refers to encodings by position.
FTOpenFileDataOptionsPtr options(const QString &delimiter, unsigned column, quint32 encoding = 4,
                                 bool header = false)
{
    return std::make_shared<const FTOpenFileDataOptions>(QStringLiteral("/d/f.csv"), delimiter,
                                                         column, encoding, header);
}

} // namespace

TEST(DataFileAccessoryFormTest, DelimitersAndEncodings)
{
    const QList<DataFileDelimiter> &d = DataFileAccessoryForm::filesDataDelimiters();
    // Fatal, because the entries are indexed below. The id is the delimiter itself, while lname is
    // the name the form shows.
    ASSERT_EQ(d.size(), 3);
    EXPECT_EQ(d[0].id, QStringLiteral(" "));
    EXPECT_EQ(d[0].lname, QStringLiteral("Space"));
    EXPECT_EQ(d[1].id, QStringLiteral("\t"));
    EXPECT_EQ(d[1].lname, QStringLiteral("Tab"));
    EXPECT_EQ(d[2].id, QStringLiteral(","));
    EXPECT_EQ(d[2].lname, QStringLiteral("Comma"));

    // Every one of the thirteen converts here; the menu keeps their order.
    EXPECT_TRUE(DataFileAccessoryForm::encodingsLeftOut().isEmpty());
    const QList<DataFileEncodingItem> &items = DataFileAccessoryForm::encodingItems();
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items[0].encoding, quint32(TextEncoding::Unicode));
    EXPECT_EQ(items[1].encoding, quint32(TextEncoding::UTF8));
    EXPECT_EQ(items[2].encoding, quint32(TextEncoding::MacOSRoman));
    EXPECT_EQ(items[3].encoding, quint32(TextEncoding::WindowsCP1252));
    EXPECT_EQ(items[7].encoding, quint32(TextEncoding::MacJapanese));
    EXPECT_EQ(items[8].encoding, quint32(TextEncoding::ShiftJIS));
    EXPECT_EQ(items[11].encoding, quint32(TextEncoding::WindowsCP1250));
    EXPECT_EQ(items[12].encoding, quint32(TextEncoding::KOI8R));
    for (const DataFileEncodingItem &item : items) {
        EXPECT_FALSE(item.title.isEmpty()) << item.encoding;
    }
    const DataFileAccessoryState initial = DataFileAccessoryForm::initialState();
    // A position in the encoding list, not an encoding number: index 1 is the UTF8 entry checked
    // above.
    EXPECT_EQ(initial.encodingIndex, 1);
    EXPECT_FALSE(initial.multiColumn);
    EXPECT_EQ(initial.delimiterText, QStringLiteral("Comma"));
}

TEST(DataFileAccessoryFormTest, PresetsAndConfirmedOptions)
{
    // The first two rows differ in one flag: whole lines give an empty delimiter and column 0
    // although the form shows Comma, and switching to columns takes up the shown values, "," and
    // 1.
    struct Case {
        const char *name;
        FTOpenFileDataOptionsPtr preset;
        // Changes the user makes before confirming.
        std::function<void(DataFileAccessoryState &)> edit;
        // What the form shows before the edit: the name of a listed delimiter, or the character
        // itself, as with the semicolon.
        QString shownDelimiter;
        QString delimiter;
        unsigned column;
    } cases[] = {
        {"untouched whole lines", options({}, 0), {}, "Comma", {}, 0},
        {"switched to columns", options({}, 0), [](auto &s) { s.multiColumn = true; }, "Comma",
         ",", 1},
        {"semicolon kept", options(";", 2), {}, ";", ";", 2},
        {"Tab chosen by name", options(",", 1),
         [](auto &s) { s.delimiterText = QStringLiteral("Tab"); }, "Comma", "\t", 1},
        {"column 3", options(" ", 1), [](auto &s) { s.columnText = QStringLiteral("3"); },
         "Space", " ", 3},
    };
    for (const Case &c : cases) {
        DataFileAccessoryState state = DataFileAccessoryForm::stateForOptions(c.preset.get());
        EXPECT_EQ(state.delimiterText, c.shownDelimiter) << c.name;
        EXPECT_EQ(state.multiColumn, c.preset->column() != 0) << c.name;
        // The text starts at 1 even for whole lines: column 0 shows "1", column 2 shows "2".
        EXPECT_EQ(state.columnText, QString::number(std::max(1u, c.preset->column()))) << c.name;
        // Rows without an edit hold an empty function, and calling that would throw.
        if (c.edit) {
            c.edit(state);
        }
        const FTOpenFileDataOptionsPtr out =
            DataFileAccessoryForm::options(state, QStringLiteral("/d/g.txt"));
        // The file comes from the argument, not from the preset, which names /d/f.csv.
        EXPECT_EQ(out->file(), QStringLiteral("/d/g.txt")) << c.name;
        EXPECT_EQ(out->delimiter(), c.delimiter) << c.name;
        EXPECT_EQ(out->column(), c.column) << c.name;
        EXPECT_EQ(out->encoding(), 4u) << c.name;
    }
}

TEST(DataFileAccessoryFormTest, ColumnTextAndUnlistedEncoding)
{
    DataFileAccessoryState state = DataFileAccessoryForm::initialState();
    EXPECT_TRUE(DataFileAccessoryForm::acceptsFile(state));
    state.multiColumn = true;
    // With columns on, the text has to be a whole number of at least 1; empty, zero, negative,
    // non-numeric and fractional texts are refused.
    for (const char *bad : {"", "0", "-2", "x", "1.5"}) {
        state.columnText = QString::fromLatin1(bad);
        EXPECT_FALSE(DataFileAccessoryForm::acceptsFile(state)) << bad;
    }
    state.columnText = QStringLiteral("12");
    EXPECT_TRUE(DataFileAccessoryForm::acceptsFile(state));
    // With columns off the column text no longer counts, so even "x" is accepted.
    state.multiColumn = false;
    state.columnText = QStringLiteral("x");
    EXPECT_TRUE(DataFileAccessoryForm::acceptsFile(state));

    // An encoding the menu does not list selects nothing, and confirming keeps it.
    const DataFileAccessoryState unlisted =
        DataFileAccessoryForm::stateForOptions(options({}, 0, TextEncoding::ISOLatin2, true).get());
    EXPECT_FALSE(unlisted.encodingIndex.has_value());
    EXPECT_TRUE(unlisted.skipFirstRow);
    const FTOpenFileDataOptionsPtr out = DataFileAccessoryForm::options(unlisted, QStringLiteral("/f"));
    // No menu index is set here, so the encoding has to travel through the state by another way
    // than the list position.
    EXPECT_EQ(out->encoding(), quint32(TextEncoding::ISOLatin2));
    EXPECT_TRUE(out->skipFirstRow());
}
