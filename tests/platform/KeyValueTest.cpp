// Key-value access and observation: key paths through held objects, dependent keys, change
// notices and their order, observers that follow a path as its objects are replaced or
// destroyed, the markers, and the numeric equality writes and menus rely on.
#include "KeyValue.h"
#include "KeyValueCompare.h"
#include "KeyValueMarker.h"
#include "KeyValueObserver.h"
#include "KeyValueStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace lw;

namespace {

// Records every notice, in order, as "will:key" / "did:key".
QStringList *recordNotices(KeyValue &object, QStringList &log)
{
    // The lambdas hold the log by reference, so it has to stay alive for as long as the object can
    // send notices.
    QObject::connect(&object, &KeyValue::valueWillChange, &object,
                     [&log](const QString &k) { log << QStringLiteral("will:") + k; });
    QObject::connect(&object, &KeyValue::valueChanged, &object,
                     [&log](const QString &k) { log << QStringLiteral("did:") + k; });
    return &log;
}

// A rectangle whose "size" and "area" are computed from its stored width and height.
class Rect : public KeyValueStore
{
public:
    Rect()
    {
        // The keys are chained, not flattened: area names size, and size names width and height,
        // so a change of width reaches area through size.
        setKeysAffecting(QStringLiteral("size"),
                         {QStringLiteral("width"), QStringLiteral("height")});
        setKeysAffecting(QStringLiteral("area"), {QStringLiteral("size")});
        // A cycle must not loop.
        setKeysAffecting(QStringLiteral("a"), {QStringLiteral("b")});
        setKeysAffecting(QStringLiteral("b"), {QStringLiteral("a")});
    }
    QVariant value(const QString &key) const override
    {
        if (key == QLatin1String("area")) {
            return KeyValueStore::value(QStringLiteral("width")).toDouble() *
                   KeyValueStore::value(QStringLiteral("height")).toDouble();
        }
        return KeyValueStore::value(key);
    }
};

} // namespace

TEST(KeyValueTest, KeyPathsFollowHeldObjectsAndStopAtAnythingElse)
{
    KeyValueStore root, middle, leaf;
    // toVariant wraps the pointer so that a path can step through it: root, middle and leaf give
    // the three steps of "a.b.c".
    root.setValue(QStringLiteral("a"), KeyValue::toVariant(&middle));
    middle.setValue(QStringLiteral("b"), KeyValue::toVariant(&leaf));
    leaf.setValue(QStringLiteral("c"), 42);
    root.setValue(QStringLiteral("text"), QStringLiteral("plain"));

    EXPECT_EQ(root.valueForKeyPath(QStringLiteral("a.b.c")).toInt(), 42);
    EXPECT_EQ(KeyValue::fromVariant(root.valueForKeyPath(QStringLiteral("a.b"))), &leaf);
    // Each path breaks differently: an absent key in the middle, a step into a string, no key at
    // all, and a step past the number 42.
    for (const char *broken : {"a.missing.c", "text.length", "", "a.b.c.d"}) {
        EXPECT_FALSE(root.valueForKeyPath(QString::fromLatin1(broken)).isValid()) << broken;
        EXPECT_FALSE(root.setValueForKeyPath(QString::fromLatin1(broken), 1)) << broken;
    }
    EXPECT_TRUE(root.setValueForKeyPath(QStringLiteral("a.b.c"), 7));
    EXPECT_EQ(leaf.value(QStringLiteral("c")).toInt(), 7);
    // A plain QObject pointer is not a step.
    QObject stranger;
    // The variant holds a bare QObject pointer, made without KeyValue::toVariant, so the walk has
    // to end at "q".
    root.setValue(QStringLiteral("q"), QVariant::fromValue(&stranger));
    EXPECT_FALSE(root.valueForKeyPath(QStringLiteral("q.x")).isValid());
}

TEST(KeyValueTest, DependentKeysAreNoticedOnceEachAfterTheirSource)
{
    Rect rect;
    QStringList log;
    recordNotices(rect, log);
    // The will notices all go out before the first did, in the order source, size, area.
    rect.setValue(QStringLiteral("width"), 3.0);
    EXPECT_EQ(log, (QStringList{"will:width", "will:size", "will:area", "did:width", "did:size",
                                "did:area"}));
    EXPECT_EQ(rect.keysAffecting(QStringLiteral("size")),
              (QStringList{QStringLiteral("width"), QStringLiteral("height")}));

    log.clear();
    // a leads to b and b back to a, so the walk must remember the keys it has met; each appears
    // once per phase.
    rect.setValue(QStringLiteral("a"), 1);
    EXPECT_EQ(log, (QStringList{"will:a", "will:b", "did:a", "did:b"}));
}

TEST(KeyValueTest, StoreSendsNoticesOnlyForRealChangesAndValuesAreNewAfterWill)
{
    KeyValueStore store;
    QStringList log;
    QVariant seenAtWill, seenAtDid;
    // The slots run during the emit, so store.value(k) shows what a listener reads at that moment:
    // the old value at will, the new one at did.
    QObject::connect(&store, &KeyValue::valueWillChange, &store,
                     [&](const QString &k) { seenAtWill = store.value(k); });
    QObject::connect(&store, &KeyValue::valueChanged, &store,
                     [&](const QString &k) { seenAtDid = store.value(k); });
    recordNotices(store, log);

    store.setValue(QStringLiteral("zoom"), 1.5);
    EXPECT_FALSE(seenAtWill.isValid());
    EXPECT_EQ(seenAtDid.toDouble(), 1.5);
    store.setValue(QStringLiteral("zoom"), 1.5);
    store.setValue(QStringLiteral("zoom"), QVariant());
    // Of the three writes, the first 1.5 is new, the second changes nothing and stays silent, and
    // the invalid variant clears the key, which counts as a change. That makes two pairs.
    EXPECT_EQ(log, (QStringList{"will:zoom", "did:zoom", "will:zoom", "did:zoom"}));
    EXPECT_FALSE(store.value(QStringLiteral("zoom")).isValid());

    store.setKnownKeys({QStringLiteral("zoom")});
    EXPECT_FALSE(store.setValue(QStringLiteral("other"), 1));
    EXPECT_FALSE(store.respondsToKey(QStringLiteral("other")));
}

TEST(KeyValueTest, ObserverFollowsThePathAsItsObjectsChange)
{
    KeyValueStore root;
    auto first = std::make_unique<KeyValueStore>();
    KeyValueStore second;
    first->setValue(QStringLiteral("hasShadow"), true);
    second.setValue(QStringLiteral("hasShadow"), false);
    root.setValue(QStringLiteral("selection"), KeyValue::toVariant(first.get()));

    KeyValueObserver observer(&root, QStringLiteral("selection.hasShadow"));
    int notices = 0;
    QObject::connect(&observer, &KeyValueObserver::valueChanged, [&] { ++notices; });
    EXPECT_TRUE(observer.isResolved());
    EXPECT_EQ(observer.lastObject(), first.get());
    EXPECT_TRUE(observer.value().toBool());

    // The last key changes.
    first->setValue(QStringLiteral("hasShadow"), false);
    EXPECT_EQ(notices, 1);

    // A step is replaced: the old object no longer counts.
    root.setValue(QStringLiteral("selection"), KeyValue::toVariant(&second));
    // Both objects hold false at this point, so the value at the end of the path is the same as
    // before; replacing a step is noticed all the same.
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(observer.lastObject(), &second);
    // The old object really changes, from false to true; a connection left over from before the
    // swap would raise the count to 3.
    first->setValue(QStringLiteral("hasShadow"), true);
    EXPECT_EQ(notices, 2);
    second.setValue(QStringLiteral("hasShadow"), true);
    EXPECT_EQ(notices, 3);

    // Writing goes to the current end of the path.
    EXPECT_TRUE(observer.setValue(false));
    // The store held true, so the write is a real change and comes back to the observer as notice
    // number 4.
    EXPECT_FALSE(second.value(QStringLiteral("hasShadow")).toBool());
    EXPECT_EQ(notices, 4);

    // Unrelated keys are not noticed.
    root.setValue(QStringLiteral("other"), 1);
    second.setValue(QStringLiteral("other"), 1);
    EXPECT_EQ(notices, 4);
}

TEST(KeyValueTest, ObserverSurvivesDestroyedObjectsAndRootChanges)
{
    KeyValueStore root;
    auto middle = std::make_unique<KeyValueStore>();
    middle->setValue(QStringLiteral("x"), 5);
    root.setValue(QStringLiteral("m"), KeyValue::toVariant(middle.get()));

    KeyValueObserver observer(&root, QStringLiteral("m.x"));
    int notices = 0;
    QObject::connect(&observer, &KeyValueObserver::valueChanged, [&] { ++notices; });
    // root still holds a variant pointing at the destroyed object. The observer has to learn of
    // the destruction, send one notice and not follow that pointer again in value or setValue.
    middle.reset();
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(observer.isResolved());
    EXPECT_FALSE(observer.value().isValid());
    EXPECT_FALSE(observer.setValue(1));

    observer.setRoot(nullptr);
    EXPECT_EQ(observer.root(), nullptr);
    EXPECT_FALSE(observer.value().isValid());

    KeyValueStore other, otherMiddle;
    otherMiddle.setValue(QStringLiteral("x"), 9);
    other.setValue(QStringLiteral("m"), KeyValue::toVariant(&otherMiddle));
    observer.setRoot(&other);
    EXPECT_EQ(observer.value().toInt(), 9);

    {
        auto temporaryRoot = std::make_unique<KeyValueStore>();
        KeyValueObserver shortLived(temporaryRoot.get(), QStringLiteral("x"));
        // The observer outlives its root, so root() must turn null instead of leaving a dangling
        // pointer.
        temporaryRoot.reset();
        EXPECT_EQ(shortLived.root(), nullptr);
        EXPECT_FALSE(shortLived.isResolved());
    }
}

TEST(KeyValueTest, ObserverIsUnresolvedForKeysTheObjectLacks)
{
    KeyValueStore controller;
    controller.setKnownKeys({QStringLiteral("zoomFitWidth")});
    // A known key counts as resolved even with no value stored. An unknown key or a null root does
    // not.
    EXPECT_TRUE(KeyValueObserver(&controller, QStringLiteral("zoomFitWidth")).isResolved());
    EXPECT_FALSE(KeyValueObserver(&controller, QStringLiteral("openImageGenerator")).isResolved());
    EXPECT_FALSE(KeyValueObserver(nullptr, QStringLiteral("zoomFitWidth")).isResolved());
}

TEST(KeyValueTest, MarkersAreDistinctAndReadAsNothingWhereAskedTo)
{
    // The two arrays run in parallel, so index i means the same marker in both, and i == j is the
    // expected equality.
    const QVariant markers[] = {multipleValuesMarker(), noSelectionMarker(), notApplicableMarker()};
    const KeyValueMarker kinds[] = {KeyValueMarker::MultipleValues, KeyValueMarker::NoSelection,
                                    KeyValueMarker::NotApplicable};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(isKeyValueMarker(markers[i]));
        EXPECT_EQ(keyValueMarker(markers[i]), kinds[i]);
        EXPECT_FALSE(nilInsteadOfMarker(markers[i]).isValid());
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(keyValuesEqual(markers[i], markers[j]), i == j) << i << j;
        }
    }
    // These plain values could be mistaken for a marker by a careless test; they must pass through
    // nilInsteadOfMarker unchanged.
    for (const QVariant &plain : {QVariant(0), QVariant(-1), QVariant(QString()), QVariant()}) {
        EXPECT_FALSE(isKeyValueMarker(plain));
        EXPECT_EQ(nilInsteadOfMarker(plain), plain);
        EXPECT_FALSE(keyValueMarker(plain).has_value());
    }
}

TEST(KeyValueTest, NumbersCompareByValueWithinTheModelsTolerance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinity minus infinity is NaN, so comparing the difference alone would fail for two equal
    // infinities.
    const double inf = std::numeric_limits<double>::infinity();
    // At 1e9 the relative tolerance of 1e-8 is 10, so a gap of 9 is equal and 11 is not.
    // 9007199254740993 is 2^53 + 1, which a double rounds to 2^53, so integers have to be compared
    // as integers.
    const struct {
        QVariant a, b;
        bool equal;
    } cases[] = {
        {1, 1.0, true},
        {1.0, 1.0 + 5e-9, true},
        {1.0, 1.0 + 2e-8, false},
        {0.0, 9e-9, true}, // at least 1e-8 absolute
        {0.0, 2e-8, false},
        {1e9, 1e9 + 9.0, true}, // relative above magnitude 1
        {1e9, 1e9 + 11.0, false},
        {-3.0, 3.0, false},
        {true, 1, true},
        {qint64(9007199254740993LL), qint64(9007199254740992LL), false}, // beyond doubles
        {quint64(18446744073709551615ULL), qint64(-1), false},
        {inf, inf, true},
        {nan, nan, false},
        {QString("1"), 1, false},
        {QString("abc"), QString("abc"), true},
        {QVariant(), QVariant(), true},
        {QVariant(), 0, false},
        {QVariantList{1, 2.0}, QVariantList{1.0, 2}, true},
        {QVariantList{1, 2}, QVariantList{1}, false},
        {QVariantMap{{"x", 1}}, QVariantMap{{"x", 1.0}}, true},
        {QVariantMap{{"x", 1}}, QVariantMap{{"y", 1}}, false},
        {multipleValuesMarker(), 0, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(keyValuesEqual(c.a, c.b), c.equal)
            << c.a.toString().toStdString() << " vs " << c.b.toString().toStdString();
        EXPECT_EQ(keyValuesEqual(c.b, c.a), c.equal) << "symmetry";
    }
}
