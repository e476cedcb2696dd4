// The per-label fields: counter strings (64-bit, padded, overflow), data-file values and their
// label, photo titles, and their records (current and older forms, through the factory).

#include "CDDArchive.h"
#include "CFTApertureTitleField.h"
#include "CFTCounterField.h"
#include "CFTDefComponentText.h"
#include "ComponentTestSupport.h"
#include "CFTFileField.h"
#include "CFTPhotosTitleField.h"
#include "CFTiPhotoTitleField.h"
#include "DrawingTestSupport.h"
#include "FTComponentFactory.h"
#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <limits>
#include <memory>

using lw::CDDArchive;
using lw::CDDString;
using lw::CFTComponent;
using lw::CFTCounterField;
using lw::CFTFileField;
using lw::FTOpenFileDataOptions;

namespace {

// These are the two ends of the 64-bit range, used to place results exactly on a limit or just
// past it: kMax - 2 counted up twice by 1 is still kMax, while kMax counted up once has no value.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

using StyleIteratedText = lwtest::TextStyle;

// The archive is opened for writing. A failed Serialize is reported but does not stop the caller,
// which then works on with whatever had been written.
CDDArchive written(CFTComponent &object)
{
    CDDArchive archive(true, lw::kPackageTypeInline, CDDString());
    EXPECT_TRUE(object.Serialize(archive, nullptr));
    return archive;
}

// A reading archive of the record, claiming to come from `version`.
std::unique_ptr<CDDArchive> reading(const CDDArchive &record, int version = 500)
{
    // Passing the record through its XML gives each reader a parse of its own, so a test can
    // change or remove keys in it and use the written archive again. The version is set after the
    // parse, so the number asked for is the one in force.
    auto archive = std::make_unique<CDDArchive>(false, lw::kPackageTypeInline, CDDString());
    EXPECT_TRUE(archive->fromXml(record.toXml()));
    archive->setVersion(version);
    return archive;
}

// Writes the object, reads it back through the factory and checks that writing the copy gives
// the same record; answers the copy.
template <class T> std::unique_ptr<T> roundTrip(T &object)
{
    const CDDArchive first = written(object);
    const auto in = reading(first);
    std::unique_ptr<CFTComponent> made(lw::FTComponentFactory::create(*in, nullptr, nullptr));
    // The factory chooses the class from the record alone, so this cast is the check that it chose
    // T. With T as CFTComponent it only shows that something was made, and the caller has to
    // compare class IDs.
    auto *copy = dynamic_cast<T *>(made.get());
    EXPECT_NE(copy, nullptr);
    // EXPECT_NE does not leave the function, so a null copy must be caught here before it is
    // written. The object, if there is one, is still owned by made and is deleted with it.
    if (!copy) {
        return nullptr;
    }
    // Ownership has to leave made before the returned pointer takes it, or both would delete the
    // same object.
    made.release();
    const CDDArchive second = written(*copy);
    // Comparing the whole XML catches a value that is lost or changed in reading without naming
    // each one. A value that is never written would pass unseen, which is why the tests also ask
    // the copy for its settings.
    EXPECT_EQ(second.toXml().toStdString(), first.toXml().toStdString());
    return std::unique_ptr<T>(copy);
}

// Asking for the label also rebuilds it when the settings have changed, and that clears the
// out-of-date state. Tests that expect a stale label therefore check isLabelOutOfDate before they
// call this.
QString labelOf(const CFTComponent &field)
{
    return field.getLabel()->getString().getData();
}

} // namespace

// Counter
// ------------------------------------------------------------------------------------------

struct CounterCase {
    // The expected text is start + (label - 1) x increment, with labels counted from 1 and digits
    // as the least width, filled with zeros.
    qint64 start;
    qint64 increment;
    int digits;
    int label;
    const char *expected;
};

TEST(IteratedTextTest, CounterStringsArePaddedSixtyFourBitValues)
{
    // For example, start 10, increment -5 and label 4 give 10 + 3 x -5 = -5, which is "-05" at
    // width 3. The widest 64-bit value is kMin with 19 digits and a sign, so a width of 100000000
    // comes down to 20. In the last row the product 2 x kMin already overflows, before the start
    // is added.
    const CounterCase cases[] = {
        {1, 1, 3, 1, "001"},
        {1, 1, 3, 12, "012"},
        {10, -5, 3, 4, "-05"}, // the minus sign counts towards the width
        {10, -5, 1, 4, "-5"},
        {7, 0, 0, 9, "7"},
        {-3, 1, 2, 1, "-3"},
        {5000000000LL, 3000000000LL, 1, 3, "11000000000"}, // beyond 32 bits
        {kMax - 2, 1, 1, 3, "9223372036854775807"},
        {kMin, 0, 20, 1, "-9223372036854775808"},
        {1, 1, 100000000, 1, "00000000000000000001"}, // widths are cut to the widest value
        {kMax, 1, 1, 2, ""},                          // overflow shows nothing
        {0, kMin, 1, 3, ""},
    };
    StyleIteratedText s;
    for (const CounterCase &c : cases) {
        // Each case gets a new field, so no setting or text of the case before can help it pass.
        CFTCounterField field(&s.style);
        field.setCounterStart(c.start);
        field.setCounterIncrement(c.increment);
        field.setCounterQtyDigits(c.digits);
        field.Reset();
        field.SetValue(c.label);
        EXPECT_EQ(field.GetTextData(), QString::fromLatin1(c.expected))
            << c.start << " + (" << c.label << " - 1) x " << c.increment;
        // The index counts from 0 and follows the label even in the overflow cases, where the text
        // is empty.
        EXPECT_EQ(field.currentIndex(), c.label - 1);
    }
}

TEST(IteratedTextTest, CounterShowsItsLabelUntilAValueIsSet)
{
    StyleIteratedText s;
    CFTCounterField field(&s.style);
    EXPECT_TRUE(field.haveIterator());
    EXPECT_EQ(field.getClassID(), 13);
    EXPECT_EQ(field.GetTextCategory(), 25);
    EXPECT_EQ(field.GetMenuAllowMask(), 8);
    EXPECT_TRUE(field.isLabelOutOfDate());
    // The frame is fitted to the label while there is no value.
    const double labelWidth = field.GetSizeX();
    // Asking for the width was enough to bring the label up to date, because the frame cannot be
    // measured without its text.
    EXPECT_FALSE(field.isLabelOutOfDate());
    EXPECT_EQ(labelOf(field), QStringLiteral("Counter 1 by 1"));
    EXPECT_GT(labelWidth, 40.0);

    field.setCounterStart(5000000000LL);
    field.setCounterIncrement(-2);
    // Changing the settings only marks the label as stale. The new text is built when it is next
    // asked for, here by labelOf.
    EXPECT_TRUE(field.isLabelOutOfDate());
    EXPECT_EQ(labelOf(field), QStringLiteral("Counter 5000000000 by -2"));
    const double longLabelWidth = field.GetSizeX();
    // The widths depend on font metrics, so the tests compare them with a wide margin and not with
    // exact numbers.
    EXPECT_GT(longLabelWidth, labelWidth + 40.0);
    // setLabel never replaces the label built from the settings.
    field.setLabel(CDDString(QStringLiteral("other")));
    EXPECT_EQ(labelOf(field), QStringLiteral("Counter 5000000000 by -2"));

    // A value fits the frame to itself, and Clear goes back to the label.
    field.SetValue(1);
    // Label 1 shows the start itself, since the increment is taken 0 times.
    EXPECT_EQ(field.GetTextData(), QStringLiteral("5000000000"));
    EXPECT_LT(field.GetSizeX(), longLabelWidth - 40.0);
    EXPECT_EQ(field.GetFont(nullptr)->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(field.GetFont(nullptr)->pointSizeF(), 12.0);
    // Clear must drop the value but keep the font. The width can then be compared as equal,
    // because the same label is measured in the same font as before.
    field.Clear();
    EXPECT_TRUE(field.GetTextData().isEmpty());
    EXPECT_DOUBLE_EQ(field.GetFont(nullptr)->pointSizeF(), 12.0);
    EXPECT_DOUBLE_EQ(field.GetSizeX(), longLabelWidth);

    // Never edited in place.
    field.startEditText(nullptr);
    EXPECT_FALSE(field.isEditing());
}

TEST(IteratedTextTest, CounterOnTheCanvasDrawsItsLabelAndLeavesOutputEmpty)
{
    StyleIteratedText s;
    CFTCounterField field(&s.style);
    field.SetOrigin(10, 10);
    // Counts pixels clearly darker than a light background. The limit of 200 out of 255 lets the
    // softened edges of letters count while very faint ones do not.
    const auto darkPixels = [](const QImage &image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                dark += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
            }
        }
        return dark;
    };
    lwtest::Page canvas(200, 40, 2.0);
    // The last argument tells output from canvas: false here draws the label as a placeholder,
    // while true below must leave the page blank as long as no value is set. Each drawing has a
    // fresh page, so ink from an earlier one cannot be counted.
    field.Draw(&canvas.drawer(), false, false, false);
    EXPECT_GT(darkPixels(canvas.image()), 50);
    lwtest::Page output(200, 40, 2.0);
    field.Draw(&output.drawer(), false, false, true);
    EXPECT_EQ(darkPixels(output.image()), 0);
    field.SetValue(3);
    lwtest::Page printed(200, 40, 2.0);
    field.Draw(&printed.drawer(), false, false, true);
    // The limit is lower than for the canvas because only the number 3 is drawn, 1 + 2 x 1, and
    // not a whole label.
    EXPECT_GT(darkPixels(printed.image()), 20);
}

TEST(IteratedTextTest, CounterRecordRoundTripsThroughTheFactory)
{
    StyleIteratedText s;
    CFTCounterField field(&s.style);
    field.SetOrigin(12, 34);
    // Start and increment both lie outside the 32-bit range, so a record or reader that narrowed
    // them would give other numbers back.
    field.setCounterStart(kMax - 5);
    field.setCounterIncrement(-4000000000LL);
    field.setCounterQtyDigits(4);
    const auto copy = roundTrip(field);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->counterStart(), kMax - 5);
    EXPECT_EQ(copy->counterIncrement(), -4000000000LL);
    EXPECT_EQ(copy->counterQtyDigits(), 4);
    // The field was written without a value, so the copy has none either and shows the label
    // rebuilt from the settings it read.
    EXPECT_TRUE(copy->GetTextData().isEmpty());
    EXPECT_EQ(labelOf(*copy), QStringLiteral("Counter 9223372036854775802 by -4000000000"));
}

TEST(IteratedTextTest, OlderCounterRecordsPadOnlyWithLeadingZeros)
{
    StyleIteratedText s;
    CFTCounterField field(&s.style);
    field.setCounterQtyDigits(4);
    const CDDArchive record = written(field);
    struct Case {
        const char *leadingZeros; // null: key missing
        int version;
        int digits;
    };
    // Up to version 358 the stored width of 4 holds only if the leading zeros key says YES; with
    // NO or no key it becomes 1. From 359 on the width stands by itself, so the same NO leaves it
    // at 4.
    for (const Case &c :
         {Case{"NO", 358, 1}, Case{nullptr, 358, 1}, Case{"YES", 358, 4}, Case{"NO", 359, 4}}) {
        const auto in = reading(record, c.version);
        if (c.leadingZeros) {
            in->setValue(lw::key_LeadingZeros,
                         lw::PropertyList::string(QString::fromLatin1(c.leadingZeros)));
        }
        // The field starts fresh for each case, so a width of 4 can only come from the record.
        CFTCounterField read(&s.style);
        ASSERT_TRUE(read.Serialize(*in, nullptr));
        EXPECT_EQ(read.counterQtyDigits(), c.digits) << c.version;
    }
}

// Data-file field
// ----------------------------------------------------------------------------------

class FileFieldTest : public ::testing::Test
{
protected:
    // The file is closed when the local QFile goes away on return, so the contents are on disk
    // before a field opens the path.
    QString write(const QString &name, const QByteArray &contents)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    // An older record naming `path`, holding the stored values, with the field count.
    std::unique_ptr<CDDArchive> oldRecord(const QString &path, int fieldCount)
    {
        CFTFileField field(&m_style.style);
        // These values serve as a marker: if they are still there after reading, the field fell
        // back on its record, and if not, it read the file.
        field.setDataArray({QStringLiteral("kept 1"), QStringLiteral("kept 2")});
        auto in = reading(written(field), 358);
        // The keys of the current form have to go, since a record that still has them would not be
        // an older one. The values added below then carry the same settings under the older keys.
        in->removeValue(lw::key_Version);
        in->removeValue(lw::key_Delimiter);
        in->setValue(lw::key_FileName, lw::PropertyList::string(path));
        // The count decides how a line is used. Above 0 the line is split and the numbered field
        // is taken; at 0 the whole line is the value, and the field number and delimiter below are
        // ignored.
        in->setValue(lw::key_FiledsCount, lw::PropertyList::string(QString::number(fieldCount)));
        in->setValue(lw::key_NumberField, lw::PropertyList::string(QStringLiteral("2")));
        in->setValue(lw::key_Delimeter, lw::PropertyList::string(QStringLiteral(";")));
        return in;
    }

    // The directory is removed with the fixture, together with the files the tests put in it.
    QTemporaryDir m_dir;
    StyleIteratedText m_style;
};

TEST_F(FileFieldTest, ValuesRepeatAfterTheLastOne)
{
    CFTFileField field(&m_style.style);
    EXPECT_EQ(field.getClassID(), 14);
    EXPECT_EQ(field.GetTextCategory(), 26);
    EXPECT_EQ(field.GetMenuAllowMask(), 512);
    // An empty list has no last value to start over from, so it must be handled before the label
    // is wrapped to the number of values.
    for (int label : {1, 2, 7}) {
        field.SetValue(label);
        EXPECT_TRUE(field.GetTextData().isEmpty()) << "no data, label " << label;
    }
    field.setDataArray({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});
    // Labels wrap around the list: with three values, label 4 gives index (4 - 1) % 3 = 0, which
    // is "Ann" again.
    const char *expected[] = {"Ann", "Bob", "Cy", "Ann", "Bob"};
    for (int label = 1; label <= 5; ++label) {
        field.SetValue(label);
        EXPECT_EQ(field.GetTextData(), QString::fromLatin1(expected[label - 1]));
    }
    // The field still shows "Bob" from label 5 at this point, so the empty text below proves that
    // the old value is really dropped.
    field.setDataArray({});
    field.SetValue(2);
    EXPECT_TRUE(field.GetTextData().isEmpty());
}

TEST_F(FileFieldTest, LabelNamesTheFileAndColumn)
{
    CFTFileField field(&m_style.style);
    EXPECT_EQ(labelOf(field), QStringLiteral("File Data"));
    EXPECT_FALSE(field.isLabelOutOfDate());

    // The arguments are the path, the delimiter, the column counted from 1, the encoding and
    // whether the first row is skipped.
    auto options = std::make_shared<const FTOpenFileDataOptions>(
        QStringLiteral("/home/someone/lists/guests.csv"), QStringLiteral(","), 2, 4, true);
    field.setFTOpenFileDataOptions(options);
    EXPECT_TRUE(field.isLabelOutOfDate());
    EXPECT_EQ(labelOf(field), QStringLiteral("guests.csv Col 2"));
    // The same options again leave the label as it is.
    field.setFTOpenFileDataOptions(options);
    EXPECT_FALSE(field.isLabelOutOfDate());
    // The pointers are compared, so the field must keep the shared options object itself and not
    // an equal copy.
    EXPECT_EQ(field.ftOpenFileDataOptions(), options);

    // Column 0 stands for the whole line, so the label says "Each line" and not a column number.
    field.setFTOpenFileDataOptions(std::make_shared<const FTOpenFileDataOptions>(
        QStringLiteral("/home/someone/names.txt"), QString(), 0, 4, false));
    EXPECT_EQ(labelOf(field), QStringLiteral("names.txt Each line"));
    // This path has no file name after its last slash, so the label falls back to the path itself.
    field.setFTOpenFileDataOptions(
        std::make_shared<const FTOpenFileDataOptions>(QStringLiteral("/"), QString(), 0, 4, false));
    EXPECT_EQ(labelOf(field), QStringLiteral("/ Each line"));
}

TEST_F(FileFieldTest, RecordRoundTripsThroughTheFactory)
{
    CFTFileField field(&m_style.style);
    // The empty value in the middle must keep its place, or label 3 would no longer find the third
    // value. The last value has characters that XML must escape.
    field.setDataArray({QStringLiteral("one"), QString(), QStringLiteral("three <&>")});
    field.setFTOpenFileDataOptions(std::make_shared<const FTOpenFileDataOptions>(
        QStringLiteral("/data/list.txt"), QStringLiteral("\t"), 3, 1, true));
    const auto copy = roundTrip(field);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->dataArray(), field.dataArray());
    const FTOpenFileDataOptions &options = *copy->ftOpenFileDataOptions();
    EXPECT_EQ(options.file(), QStringLiteral("/data/list.txt"));
    EXPECT_EQ(options.delimiter(), QStringLiteral("\t"));
    EXPECT_EQ(options.column(), 3u);
    EXPECT_EQ(options.encoding(), 1u);
    EXPECT_TRUE(options.skipFirstRow());
    // Label 3 reaches index 2 only if all three values came back, the empty one included.
    copy->SetValue(3);
    EXPECT_EQ(copy->GetTextData(), QStringLiteral("three <&>"));
}

TEST_F(FileFieldTest, RecordOfAnotherVersionKeepsDefaultEncodingAndRows)
{
    CFTFileField field(&m_style.style);
    // Delimiter, encoding and row skipping are all set to something other than their defaults, so
    // the checks below can tell a default from a value that was read.
    field.setFTOpenFileDataOptions(std::make_shared<const FTOpenFileDataOptions>(
        QStringLiteral("/data/list.txt"), QStringLiteral(";"), 2, 1, true));
    const auto in = reading(written(field));
    // With another number under this key, only the file and the column are taken from the record.
    // The delimiter stays empty, the encoding stays 4 and no row is skipped, although the record
    // holds other values for them.
    in->setValue(lw::key_Version, lw::PropertyList::string(QStringLiteral("1")));
    CFTFileField read(&m_style.style);
    ASSERT_TRUE(read.Serialize(*in, nullptr));
    const FTOpenFileDataOptions &options = *read.ftOpenFileDataOptions();
    EXPECT_EQ(options.file(), QStringLiteral("/data/list.txt"));
    EXPECT_EQ(options.column(), 2u);
    EXPECT_TRUE(options.delimiter().isEmpty());
    EXPECT_EQ(options.encoding(), 4u);
    EXPECT_FALSE(options.skipFirstRow());
}

TEST_F(FileFieldTest, OlderRecordsReadTheirFileAgain)
{
    // Both lines contain the delimiter, so splitting them and taking them whole give different
    // values. The newline at the end must not add an empty third value.
    const QString path = write(QStringLiteral("list.txt"), "a;first\nb;second\n");
    {
        const auto in = oldRecord(path, 2);
        CFTFileField read(&m_style.style);
        ASSERT_TRUE(read.Serialize(*in, nullptr));
        // Field 2 of "a;first" is "first". The values stored in the record, "kept 1" and "kept 2",
        // are replaced by those from the file.
        EXPECT_EQ(read.dataArray(),
                  QStringList({QStringLiteral("first"), QStringLiteral("second")}));
        EXPECT_EQ(read.ftOpenFileDataOptions()->column(), 2u);
        EXPECT_EQ(read.ftOpenFileDataOptions()->delimiter(), QStringLiteral(";"));
    }
    {
        // Without a field count the whole line is the value.
        const auto in = oldRecord(path, 0);
        CFTFileField read(&m_style.style);
        ASSERT_TRUE(read.Serialize(*in, nullptr));
        EXPECT_EQ(read.dataArray(),
                  QStringList({QStringLiteral("a;first"), QStringLiteral("b;second")}));
        EXPECT_EQ(read.ftOpenFileDataOptions()->column(), 0u);
        EXPECT_TRUE(read.ftOpenFileDataOptions()->delimiter().isEmpty());
    }
}

TEST_F(FileFieldTest, OlderRecordsKeepTheirValuesWithoutARegularReadableFile)
{
    const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading waits until someone writes to it, so a field that did not first
    // check for a regular file would hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString unreadable = write(QStringLiteral("secret.txt"), "x\n");
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    const bool canStillRead = QFileInfo(unreadable).isReadable(); // true when run as root
    // The four paths stand for no file, a directory, a pipe and a file without read permission.
    for (const QString &path :
         {m_dir.filePath(QStringLiteral("missing.txt")), m_dir.path(), fifo, unreadable}) {
        if (path == unreadable && canStillRead) {
            continue;
        }
        const auto in = oldRecord(path, 0);
        CFTFileField read(&m_style.style);
        ASSERT_TRUE(read.Serialize(*in, nullptr));
        EXPECT_EQ(read.dataArray(),
                  QStringList({QStringLiteral("kept 1"), QStringLiteral("kept 2")}))
            << qPrintable(path);
        // The path is kept although nothing could be read from it, so the field still knows which
        // file it belongs to.
        EXPECT_EQ(read.ftOpenFileDataOptions()->file(), path);
    }
}

// Title fields
// -------------------------------------------------------------------------------------

struct TitleCase {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores. The object that make returns belongs to the caller.
    const char *name;
    std::function<lw::CFTTitleField *(const CFTComponent *)> make;
    int classID;
    int category;
    const char *label;
};

class TitleFieldTest : public ::testing::TestWithParam<TitleCase>
{
protected:
    StyleIteratedText m_style;
};

TEST_P(TitleFieldTest, TitlesRepeatAndAMissingListKeepsTheText)
{
    const TitleCase &c = GetParam();
    std::unique_ptr<lw::CFTTitleField> field(c.make(&m_style.style));
    EXPECT_EQ(field->getClassID(), c.classID);
    EXPECT_EQ(field->GetTextCategory(), c.category);
    EXPECT_EQ(labelOf(*field), QString::fromLatin1(c.label));
    EXPECT_TRUE(field->haveIterator());

    // No list has been set yet, so SetValue has nothing to choose from and must leave the typed
    // text alone.
    field->SetString(CDDString(QStringLiteral("as typed")));
    field->SetValue(2);
    EXPECT_EQ(field->GetTextData(), QStringLiteral("as typed"));
    // An empty list counts the same as no list here. This differs from the data-file field, which
    // shows nothing when it has no values.
    field->setDataArray(QStringList());
    field->SetValue(2);
    EXPECT_EQ(field->GetTextData(), QStringLiteral("as typed"));

    field->setDataArray(QStringList{QStringLiteral("Beach"), QStringLiteral("Hills")});
    // With two titles, label 3 gives index (3 - 1) % 2 = 0 and label 4 gives index 1.
    field->SetValue(3);
    EXPECT_EQ(field->GetTextData(), QStringLiteral("Beach"));
    field->SetValue(4);
    EXPECT_EQ(field->GetTextData(), QStringLiteral("Hills"));
}

TEST_P(TitleFieldTest, RecordRoundTripsAndReadingClearsTheText)
{
    const TitleCase &c = GetParam();
    std::unique_ptr<lw::CFTTitleField> field(c.make(&m_style.style));
    // Without a list no "DataArray" is written, and none comes back.
    {
        const CDDArchive record = written(*field);
        EXPECT_FALSE(record.contains(lw::key_DataArray));
        const auto copy = roundTrip(*field);
        ASSERT_TRUE(copy);
        // The copy must keep the difference between no list and an empty one, so the optional
        // itself is checked.
        EXPECT_FALSE(copy->dataArray().has_value());
    }
    field->setDataArray(QStringList{QStringLiteral("Beach"), QStringLiteral("Hills")});
    const auto copy = roundTrip(*field);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->dataArray(), field->dataArray());

    // A record that kept a label's value comes back without it.
    field->SetValue(1);
    // This makes sure there is text to lose, since otherwise the empty text after reading would
    // prove nothing.
    ASSERT_EQ(field->GetTextData(), QStringLiteral("Beach"));
    std::unique_ptr<lw::CFTTitleField> read(c.make(&m_style.style));
    // The temporary archive lives until the end of this full expression, so it is still there
    // while Serialize reads from it.
    ASSERT_TRUE(read->Serialize(*reading(written(*field)), nullptr));
    EXPECT_TRUE(read->GetTextData().isEmpty());
    EXPECT_EQ(read->dataArray(), field->dataArray());
}

// Class ID and category agree only for the first kind, so mixing up the two numbers shows in the
// others.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TitleFieldTest,
    ::testing::Values(
        TitleCase{"iPhoto", [](const CFTComponent *s) { return new lw::CFTiPhotoTitleField(s); },
                  27, 27, "iPhoto Title"},
        TitleCase{"Aperture",
                  [](const CFTComponent *s) { return new lw::CFTApertureTitleField(s); }, 28, 40,
                  "Aperture Title"},
        TitleCase{"Photos", [](const CFTComponent *s) { return new lw::CFTPhotosTitleField(s); },
                  29, 41, "Photos Title"}),
    [](const ::testing::TestParamInfo<TitleCase> &info) { return std::string(info.param.name); });

TEST(IteratedTextTest, OldTextRecordOfCategory27IsAnIPhotoTitleField)
{
    StyleIteratedText s;
    lw::CFTiPhotoTitleField field(&s.style);
    field.setDataArray(QStringList{QStringLiteral("Old")});
    const auto in = reading(written(field));
    // The record is turned into that of a plain text object, class 3, leaving the category as the
    // only sign of a title field. The factory has to look at it before it chooses the class.
    in->setValue(lw::key_ClassID, lw::PropertyList::string(CDDArchive::className(3)));
    in->setValue(lw::key_TextCategory, lw::PropertyList::string(QStringLiteral("27")));
    std::unique_ptr<CFTComponent> made(lw::FTComponentFactory::create(*in, nullptr, nullptr));
    auto *read = dynamic_cast<lw::CFTiPhotoTitleField *>(made.get());
    ASSERT_NE(read, nullptr);
    // The list shows that the chosen class also read its own part of the record, although the
    // record names another class.
    EXPECT_EQ(read->dataArray(), QStringList{QStringLiteral("Old")});
}

TEST(IteratedTextTest, FactoryMakesEveryFieldClassAndItsRecordRoundTrips)
{
    for (const int id : {13, 14, 18, 27, 28, 29}) {
        ASSERT_TRUE(lw::FTComponentFactory::isRegistered(id)) << id;
        std::unique_ptr<CFTComponent> made(lw::FTComponentFactory::make(id, nullptr));
        ASSERT_NE(made, nullptr) << id;
        // A class registered under the wrong number would still be made and written without
        // complaint, so the object is asked for its own ID here and again after the round trip.
        EXPECT_EQ(made->getClassID(), id);
        made->SetOrigin(20.0, 30.0);
        const auto copy = roundTrip(*made);
        ASSERT_TRUE(copy) << id;
        EXPECT_EQ(copy->getClassID(), id);
    }
}
