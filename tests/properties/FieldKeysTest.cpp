// The per-label fields' keys of the object wrappers: counters with their 64-bit values,
// data-file lists and photo titles, each change one undo step that undo takes back.
#include "CADocument.h"
#include "CComponent.h"
#include "CDDText.h"
#include "CFTCoreDoc.h"
#include "CFTCounterField.h"
#include "CFTFileField.h"
#include "CFTPhotosTitleField.h"
#include "CFTiPhotoTitleField.h"
#include "IArrayController.h"
#include "KeyValueMarker.h"
#include "Strings.h"
#include "UndoManager.h"

#include <gtest/gtest.h>

using namespace lw;

namespace {

// Drives the key-value wrappers around per-label field objects and checks three things after a
// write: the object itself, the value read back through the wrapper, and the undo history. Tests
// add fields to page 0 of a label document, wrap them, and address them by string keys. A write
// closes the open undo groups, so the undo count works as a count of user-visible changes, and a
// refused or equal write has to leave that count alone. The last test sends the same counter keys
// through a selection controller, where one write reaches two fields.
class FieldKeysTest : public testing::Test
{
protected:
    CADocument document{documentTypeLabel};
    UndoManager &undo() { return document.undoManager(); }

    template <class Field> Field *add()
    {
        auto *field = new Field(nullptr);
        // The field goes straight onto page 0, and no test deletes it afterwards; the returned
        // pointer is for use while the fixture's document is alive.
        document.ftDocument()->AddObject(field, 0, false, false);
        return field;
    }
    CComponent *wrap(CFTComponent *object)
    {
        CComponent *wrapper = CComponent::componentWithFTComponent(object);
        // The wrapper is made from the object alone, so it is told its document here; the undo
        // assertions read that document's manager.
        wrapper->setDocument(&document);
        return wrapper;
    }
    // Writes as one user action would.
    void write(CComponent *w, const QString &key, const QVariant &value)
    {
        w->setValue(key, value);
        // Ends the undo step. Without it, consecutive writes could fall into one group and the
        // undo counts in the tests would no longer tell them apart.
        undo().closeOpenGroups();
    }
    QString label(const CFTCounterField *c) { return c->getLabel()->getString().getData(); }
};

} // namespace

TEST_F(FieldKeysTest, CounterValuesAreSixtyFourBitAndUndoable)
{
    CFTCounterField *counter = add<CFTCounterField>();
    CComponent *w = wrap(counter);
    EXPECT_EQ(w->isCounter(), counter);
    EXPECT_EQ(w->fileField(), nullptr);

    write(w, QStringLiteral("counterStart"), 100);
    EXPECT_EQ(counter->counterStart(), 100);
    // The expected name goes through Strings::cc with exactly this key, so the spelling here must
    // stay in step with the one used when the action is named.
    EXPECT_EQ(undo().undoActionName(), Strings::cc(QStringLiteral("Set Lable")));
    EXPECT_TRUE(label(counter).contains(QStringLiteral("100"))) << label(counter).toStdString();
    undo().undo();
    // A new counter starts at 1, so undoing the first write lands there and not at 0.
    EXPECT_EQ(counter->counterStart(), 1);

    // Beyond 32 bits the value survives whole, from an integer and from a double alike.
    const qint64 big = (qint64(1) << 32) + 7;
    // The cases run in order on one counter, so the last start value, big + 2, is what the refusal
    // checks further down expect. That value, 4294967305, is far below 2^53 and therefore exact as
    // a double. The increment -5 * 2^33 = -42949672960 checks the sign beyond 32 bits.
    struct Case {
        const char *key;
        QVariant value;
        qint64 stored;
    } cases[] = {
        {"counterStart", QVariant(big), big},
        {"counterStart", QVariant(double(big) + 2), big + 2},
        {"counterIncrement", QVariant(qint64(-5) * (qint64(1) << 33)), qint64(-5) * (qint64(1) << 33)},
        {"counterIncrement", QVariant(-3), -3},
    };
    for (const Case &c : cases) {
        write(w, QString::fromLatin1(c.key), c.value);
        // The table holds two keys, so whatever is not counterStart is read as the increment; a
        // row with a third key would need its own branch.
        const qint64 stored = QLatin1String(c.key) == QLatin1String("counterStart")
                                  ? counter->counterStart()
                                  : counter->counterIncrement();
        EXPECT_EQ(stored, c.stored) << c.key;
        EXPECT_EQ(w->value(QString::fromLatin1(c.key)).toLongLong(), c.stored);
    }

    // Values that are no whole 64-bit number change nothing and register nothing.
    const int steps = undo().undoCount();
    // Each value fails in its own way: a fraction, a magnitude past the 64-bit limit of about
    // 9.2e18, text that is no number, an invalid QVariant, and the marker for several values. None
    // may be rounded, clamped or turned into 0.
    for (const QVariant &bad : {QVariant(1.5), QVariant(1e30), QVariant(QStringLiteral("ten")),
                                QVariant(), QVariant::fromValue(KeyValueMarker::MultipleValues)}) {
        write(w, QStringLiteral("counterStart"), bad);
    }
    EXPECT_EQ(counter->counterStart(), big + 2);
    EXPECT_EQ(undo().undoCount(), steps);

    // The digit count leaves the shown label and the size alone.
    const QString before = label(counter);
    const double width = counter->GetSizeX();
    write(w, QStringLiteral("counterQtyDigits"), 4);
    EXPECT_EQ(counter->counterQtyDigits(), 4);
    EXPECT_EQ(label(counter), before);
    // Compared exactly, without a tolerance, so even a recalculated width that differs in the last
    // bit fails.
    EXPECT_EQ(counter->GetSizeX(), width);
}

TEST_F(FieldKeysTest, KeysAnswerNothingForOtherObjects)
{
    CComponent *file = wrap(add<CFTFileField>());
    CComponent *counter = wrap(add<CFTCounterField>());
    CComponent *photos = wrap(add<CFTPhotosTitleField>());
    const struct {
        CComponent *w;
        QStringList answering;
    } cases[] = {
        {counter, {"counterStart", "counterIncrement", "counterQtyDigits"}},
        {file, {"fileFieldOptions", "fileFieldFilename", "fileFieldColumn", "fileFieldDataArray",
                "fileFieldDataArrayQty"}},
        {photos, {"photosTitleDataArray"}},
    };
    // The last two keys belong to none of the three wrappers, so they must come back invalid
    // everywhere.
    const QStringList all{"counterStart", "counterIncrement", "counterQtyDigits",
                          "fileFieldOptions", "fileFieldFilename", "fileFieldColumn",
                          "fileFieldDataArray", "fileFieldDataArrayQty", "photosTitleDataArray",
                          "iPhotoTitleDataArray", "apertureTitleDataArray"};
    for (const auto &c : cases) {
        for (const QString &key : all) {
            // Comparing validity with membership checks both directions: a missing answer fails
            // just as an unwanted one does. The fields are fresh, so this also requires an empty
            // list or unset options to be a valid answer of the right kind of field.
            EXPECT_EQ(c.w->value(key).isValid(), c.answering.contains(key)) << key.toStdString();
        }
    }
    // A photo-title field is not a data-file field.
    EXPECT_FALSE(photos->isFileField());
    EXPECT_TRUE(file->isFileField());
}

TEST_F(FieldKeysTest, DataFileListsAndOptions)
{
    CFTFileField *field = add<CFTFileField>();
    CComponent *w = wrap(field);
    EXPECT_EQ(w->value(QStringLiteral("fileFieldDataArrayQty")).toUInt(), 0u);
    const QStringList values{"Ada", "Grace", "Edsger"};
    write(w, QStringLiteral("fileFieldDataArray"), values);
    EXPECT_EQ(field->dataArray(), values);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Data Array"));
    EXPECT_EQ(w->value(QStringLiteral("fileFieldDataArrayQty")).toUInt(), 3u);
    const int steps = undo().undoCount();
    write(w, QStringLiteral("fileFieldDataArray"), values); // equal: nothing
    EXPECT_EQ(undo().undoCount(), steps);
    // The equal write registered nothing, so this single undo takes back the first write and
    // returns the field to its empty list.
    undo().undo();
    EXPECT_TRUE(field->dataArray().isEmpty());

    // Options compare by identity: an equal but distinct object is a change.
    auto options = std::make_shared<const FTOpenFileDataOptions>(
        QStringLiteral("/tmp/names.txt"), QStringLiteral(","), 2u, 0u, false);
    write(w, QStringLiteral("fileFieldOptions"), QVariant::fromValue<FTOpenFileDataOptionsPtr>(options));
    // File name and column are not written anywhere; they are read out of the options object
    // stored just before.
    EXPECT_EQ(w->value(QStringLiteral("fileFieldFilename")).toString(), QStringLiteral("/tmp/names.txt"));
    EXPECT_EQ(w->value(QStringLiteral("fileFieldColumn")).toUInt(), 2u);
    const int afterFirst = undo().undoCount();
    write(w, QStringLiteral("fileFieldOptions"), QVariant::fromValue<FTOpenFileDataOptionsPtr>(options));
    EXPECT_EQ(undo().undoCount(), afterFirst);
    auto twin = std::make_shared<const FTOpenFileDataOptions>(
        QStringLiteral("/tmp/names.txt"), QStringLiteral(","), 2u, 0u, false);
    write(w, QStringLiteral("fileFieldOptions"), QVariant::fromValue<FTOpenFileDataOptionsPtr>(twin));
    // Both objects were built from the same five arguments, so a comparison by content would leave
    // the count at afterFirst.
    EXPECT_EQ(undo().undoCount(), afterFirst + 1);
}

TEST_F(FieldKeysTest, PhotoTitlesAndTheirTable)
{
    CFTPhotosTitleField *photos = add<CFTPhotosTitleField>();
    CFTiPhotoTitleField *iphoto = add<CFTiPhotoTitleField>();
    CComponent *wp = wrap(photos);
    CComponent *wi = wrap(iphoto);
    CComponent *counter = wrap(add<CFTCounterField>());

    const QStringList titles{"Beach", "Hills"};
    write(wp, QStringLiteral("photosTitleDataArray"), titles);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Photos Titles"));
    const int steps = undo().undoCount();
    write(wp, QStringLiteral("photosTitleDataArray"), titles);
    EXPECT_EQ(undo().undoCount(), steps) << "the list it holds registers nothing";
    write(wp, QStringLiteral("iPhotoTitleDataArray"), titles); // not its kind
    EXPECT_EQ(undo().undoCount(), steps);
    // A different list gives the undo something to take back: it must bring back the two earlier
    // titles, not an empty list.
    write(wp, QStringLiteral("photosTitleDataArray"), QStringList{"Lake"});
    undo().undo();
    EXPECT_EQ(*photos->dataArray(), titles);

    write(wi, QStringLiteral("iPhotoTitleDataArray"), QStringList{"One", "Two", "Three"});
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set iPhoto Titles"));
    // The wrapper also serves as a table source with one row per title. Three titles give rows 0
    // to 2; row 3, one past the end, yields an invalid value.
    EXPECT_EQ(wi->numberOfRowsInTableView(), 3);
    EXPECT_EQ(wi->tableViewObjectValue(0).toString(), QStringLiteral("One"));
    EXPECT_FALSE(wi->tableViewObjectValue(3).isValid());
    // An object without a title list behaves as an empty table, so even row 0 has no value.
    EXPECT_EQ(counter->numberOfRowsInTableView(), 0);
    EXPECT_FALSE(counter->tableViewObjectValue(0).isValid());
}

TEST_F(FieldKeysTest, CounterSetThroughTheSelectionStepByStep)
{
    // Start 1001, step 5, four digits: three steps, each taken back on its own.
    CFTCounterField *a = add<CFTCounterField>();
    CFTCounterField *b = add<CFTCounterField>();
    IArrayController controller;
    const QList<CComponent *> wrappers{wrap(a), wrap(b)};
    controller.setSelectedObjects(wrappers);
    controller.setSuperComps(wrappers);
    const struct {
        const char *key;
        int value;
    } steps[] = {{"counterStart", 1001}, {"counterIncrement", 5}, {"counterQtyDigits", 4}};
    for (const auto &s : steps) {
        // One write reaches both counters, and closing the group makes it one step, so three
        // writes to two objects give three steps and not six.
        controller.selection()->setValue(QString::fromLatin1(s.key), s.value);
        undo().closeOpenGroups();
    }
    for (CFTCounterField *c : {a, b}) {
        EXPECT_EQ(c->counterStart(), 1001);
        EXPECT_EQ(c->counterIncrement(), 5);
        EXPECT_EQ(c->counterQtyDigits(), 4);
    }
    // The third argument counts from 1: value number 3 is 1001 + 2 * 5 = 1011. It already has four
    // digits, so the formatting adds nothing.
    EXPECT_EQ(CFTCounterField::formatCounter(*CFTCounterField::counterValue(1001, 5, 3), 4),
              QStringLiteral("1011"));
    EXPECT_EQ(undo().undoCount(), 3);
    // Undo runs against the order of the writes: digits first, then increment, then start. Each
    // check also makes sure that a setting written earlier stays until its own step is undone.
    undo().undo();
    EXPECT_EQ(b->counterQtyDigits(), 1);
    EXPECT_EQ(b->counterIncrement(), 5);
    undo().undo();
    EXPECT_EQ(a->counterIncrement(), 1);
    EXPECT_EQ(a->counterStart(), 1001);
    undo().undo();
    EXPECT_EQ(a->counterStart(), 1);
    EXPECT_EQ(b->counterStart(), 1);
}
