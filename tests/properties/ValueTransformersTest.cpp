// The value transformers between the selection summary and the controls: summary to value or
// marker, degrees, slider positions, chains, equality, formats and titles.
#include "KeyValueMarker.h"
#include "ValueTransformers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace lw;

namespace {

constexpr double kPiValueTransformers = std::numbers::pi;

QVariant summary(const QVariant &value, bool multiple)
{
    return selectionSummary(value, multiple);
}

struct SummaryCase {
    const char *name;
    ValueTransformerPtr transformer;
    QVariant input;
    QVariant expected;
};

} // namespace

TEST(ValueTransformersTest, SummaryTransformersFollowTheTable)
{
    const QVariant none = noSelectionMarker();
    const SummaryCase cases[] = {
        {"one-or-none mixed", OneOrNoneTransformer::shared(), summary(3, true), multipleValuesMarker()},
        {"one-or-none single", OneOrNoneTransformer::shared(), summary(3, false), 3},
        {"one-or-none no summary", OneOrNoneTransformer::shared(), none, none},
        {"one-or-last mixed", OneOrLastTransformer::shared(), summary(3, true), 3},
        {"one-or-last no summary", OneOrLastTransformer::shared(), QVariant(), none},
        {"content-yes all no", ContentYESTransformer::shared(), summary(false, false), false},
        {"content-yes mixed", ContentYESTransformer::shared(), summary(false, true), true},
        {"content-yes yes", ContentYESTransformer::shared(), summary(true, false), true},
        {"content-yes nothing", ContentYESTransformer::shared(), none, false},
        {"content-no all yes", ContentNOTransformer::shared(), summary(true, false), false},
        {"content-no no", ContentNOTransformer::shared(), summary(false, false), true},
        {"content-no mixed", ContentNOTransformer::shared(), summary(true, true), true},
        {"all-yes all yes", AreAllYESTransformer::shared(), summary(true, false), false},
        {"all-yes one no", AreAllYESTransformer::shared(), summary(false, false), true},
    };
    for (const SummaryCase &c : cases) {
        const QVariant out = c.transformer->transformedValue(c.input);
        if (isKeyValueMarker(c.expected)) {
            EXPECT_EQ(keyValueMarker(out), keyValueMarker(c.expected)) << c.name;
        } else {
            EXPECT_FALSE(isKeyValueMarker(out)) << c.name;
            EXPECT_EQ(out.toDouble(), c.expected.toDouble()) << c.name;
        }
    }
}

TEST(ValueTransformersTest, SharedTransformersAreOnePerProcessAndReversible)
{
    EXPECT_EQ(OneOrNoneTransformer::shared(), OneOrNoneTransformer::shared());
    EXPECT_NE(static_cast<const void *>(AreAllYESTransformer::shared().get()),
              static_cast<const void *>(ContentNOTransformer::shared().get()));
    EXPECT_TRUE(OneOrLastTransformer::shared()->allowsReverseTransformation());
    EXPECT_EQ(OneOrLastTransformer::shared()->reverseTransformedValue(7).toInt(), 7);
    EXPECT_FALSE(IsEqualTransformer::transformerWithObject(1)->allowsReverseTransformation());
}

TEST(ValueTransformersTest, AnglesAndSliderSteps)
{
    const auto degrees = RadianToDegreeAndNormalizeTransformer::shared();
    EXPECT_NEAR(degrees->transformedValue(kPiValueTransformers / 2).toDouble(), 270.0, 1e-9);
    EXPECT_NEAR(degrees->transformedValue(0.0).toDouble(), 0.0, 1e-9);
    EXPECT_NEAR(degrees->reverseTransformedValue(90.0).toDouble(), 3 * kPiValueTransformers / 2, 1e-9);
    // A typed 370 degrees lands on 10 degrees again.
    const QVariant radians = degrees->reverseTransformedValue(370.0);
    EXPECT_NEAR(degrees->transformedValue(radians).toDouble(), 10.0, 1e-9);
    EXPECT_FALSE(degrees->transformedValue(QStringLiteral("x")).isValid());

    const auto dial = AngleSliderTransformer::shared();
    EXPECT_NEAR(dial->transformedValue(0.0).toDouble(), -kPiValueTransformers / 2, 1e-12);
    EXPECT_NEAR(dial->reverseTransformedValue(-kPiValueTransformers / 2).toDouble(), 0.0, 1e-12);

    const auto stroke = StrokSliderTransformer::shared();
    const struct {
        double width;
        double step;
    } steps[] = {{0.25, 0}, {0.5, 1}, {1, 2}, {2, 3}, {4, 4}, {8, 5}, {3, 4}};
    for (const auto &s : steps) {
        EXPECT_EQ(stroke->transformedValue(s.width).toDouble(), s.step) << s.width;
    }
    EXPECT_EQ(stroke->reverseTransformedValue(3).toDouble(), 2.0);
    EXPECT_EQ(stroke->reverseTransformedValue(0).toDouble(), 0.25);
    EXPECT_EQ(stroke->transformedValue(0.0).toDouble(), -std::numeric_limits<double>::infinity());
}

namespace {

// Records its use in a shared log, so that the order of a chain shows.
class Recorder : public ValueTransformer
{
public:
    Recorder(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) {}
    QVariant transformedValue(const QVariant &v) const override
    {
        m_log->append(m_name);
        return v.toString() + m_name;
    }
    QVariant reverseTransformedValue(const QVariant &v) const override
    {
        m_log->append(QStringLiteral("~") + m_name);
        return v.toString() + QStringLiteral("~") + m_name;
    }

private:
    QString m_name;
    QStringList *m_log;
};

} // namespace

TEST(ValueTransformersTest, ConveyorRunsForwardAndBackward)
{
    QStringList log;
    const auto chain = ConveyorTransformer::transformerWithTransformers(
        {std::make_shared<Recorder>(QStringLiteral("a"), &log),
         std::make_shared<Recorder>(QStringLiteral("b"), &log)});
    EXPECT_EQ(chain->transformedValue(QStringLiteral(">")).toString(), QStringLiteral(">ab"));
    EXPECT_EQ(chain->reverseTransformedValue(QStringLiteral("<")).toString(),
              QStringLiteral("<~b~a"));
    EXPECT_EQ(log, (QStringList{"a", "b", "~b", "~a"}));
    EXPECT_EQ(ConveyorTransformer().transformedValue(5).toInt(), 5);

    // The circular angle slider's chain: degrees of normalise(pi/2 + v).
    const auto dialChain = ConveyorTransformer::transformerWithTransformers(
        {OneOrLastTransformer::shared(), AngleSliderTransformer::shared(),
         RadianToDegreeAndNormalizeTransformer::shared()});
    EXPECT_NEAR(dialChain->transformedValue(summary(0.0, false)).toDouble(), 90.0, 1e-9);
}

TEST(ValueTransformersTest, EqualityFormatsAndTitles)
{
    EXPECT_TRUE(IsEqualTransformer::transformerWithObject(1)->transformedValue(1.0).toBool());
    EXPECT_FALSE(IsEqualTransformer::transformerWithObject(1)->transformedValue(0).toBool());
    EXPECT_FALSE(IsEqualTransformer().transformedValue(QVariant()).toBool());

    const auto column = InStringTransformer::transformerWithFormat(QStringLiteral("Column: %@"));
    EXPECT_EQ(column->transformedValue(3).toString(), QStringLiteral("Column: 3"));
    EXPECT_FALSE(column->transformedValue(multipleValuesMarker()).isValid());

    const auto titles = BoolTitleTransformer::trasformerWithYesState(QStringLiteral("Hide"),
                                                                     QStringLiteral("Show"));
    EXPECT_EQ(titles->transformedValue(true).toString(), QStringLiteral("Hide"));
    EXPECT_EQ(titles->transformedValue(false).toString(), QStringLiteral("Show"));
    EXPECT_EQ(titles->transformedValue(QVariant()).toString(), QStringLiteral("Show"));
    EXPECT_EQ(titles->transformedValue(QStringLiteral("yes")).toString(), QStringLiteral("Show"));
}
