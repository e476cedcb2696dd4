// Action routing along a window's chain: the first link that responds takes the command, the
// application comes last, items no link takes are disabled, validation sets check marks and
// titles, a fixed target bypasses the chain, and a destroyed link drops out of the chain.
#include "ActionRouter.h"
#include "ActionTarget.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

using namespace lw;

namespace {

struct FakeTarget : ActionTarget {
    explicit FakeTarget(QString n, QStringList s) : name(std::move(n)), selectors(std::move(s)) {}

    bool respondsToAction(const QString &selector) const override
    {
        return selectors.contains(selector);
    }
    bool validateAction(const QString &selector, QAction *action) override
    {
        // Counted so that a test can tell "asked and refused" from "not asked", which both come
        // back from the router as false.
        ++validations;
        if (selector == QLatin1String("showRuler:")) {
            action->setText(rulersShown ? QStringLiteral("Hide Rulers")
                                        : QStringLiteral("Show Rulers"));
        }
        if (action->isCheckable()) {
            action->setChecked(checked);
        }
        return !disabled.contains(selector);
    }
    void performAction(const QString &selector, QAction *action) override
    {
        // Logs the selector and the item's tag as one string, so "saveDocument:" with tag 4
        // becomes "saveDocument:/4" and one comparison checks both.
        performed << selector + QLatin1Char('/') + QString::number(actionTag(action));
    }

    QString name;
    QStringList selectors;
    QStringList disabled;
    QStringList performed;
    bool rulersShown = true;
    bool checked = false;
    int validations = 0;
};

// A link that is a QObject, so that the router notices its end.
struct ObjectTarget : QObject, FakeTarget {
    using FakeTarget::FakeTarget;
};

// The action has no parent, so the caller owns it. Its text starts out as the selector, which
// makes a title set by validation easy to tell from the initial one.
QAction *commandItem(const QString &selector, int tag = 0)
{
    auto *a = new QAction(selector);
    setActionSelector(a, selector);
    setActionTag(a, tag);
    return a;
}

} // namespace

class ActionRouterTest : public ::testing::Test
{
protected:
    // The application target is static and so outlives each router. It is cleared in TearDown
    // because `app` is a fixture member and goes away right after.
    void SetUp() override { ActionRouter::setApplicationTarget(&app); }
    void TearDown() override { ActionRouter::setApplicationTarget(nullptr); }

    // The lists overlap, so the order of the chain decides the winner: "undo:" is in the editor,
    // window, document and application, "copy:" in the editor and canvas, "zoomIn:" in the canvas
    // and window.
    FakeTarget editor{"editor", {"copy:", "selectAll:", "undo:"}};
    FakeTarget canvas{"canvas", {"copy:", "zoomIn:", "delete:"}};
    FakeTarget window{"window", {"zoomIn:", "showRuler:", "performClose:", "undo:"}};
    FakeTarget document{"document", {"saveDocument:", "undo:"}};
    FakeTarget app{"app", {"newDocument:", "terminate:", "undo:"}};
    // Declared after the targets and therefore destroyed before them; plain FakeTargets are no
    // QObjects and cannot announce their end.
    ActionRouter router;
};

TEST_F(ActionRouterTest, TheFirstLinkThatRespondsTakesTheCommand)
{
    // The links are set in another order than the chain's: the text editor comes last here and is
    // still asked first. The Link value fixes the position, not the order of the calls.
    router.setTarget(ActionRouter::Link::Canvas, &canvas);
    router.setTarget(ActionRouter::Link::WindowController, &window);
    router.setTarget(ActionRouter::Link::Document, &document);
    router.setTarget(ActionRouter::Link::TextEditor, &editor);

    const struct {
        const char *selector;
        FakeTarget *expected;
    } cases[] = {
        {"copy:", &editor},
        {"selectAll:", &editor},
        {"undo:", &editor},
        {"delete:", &canvas},
        {"zoomIn:", &canvas},
        {"showRuler:", &window},
        {"saveDocument:", &document},
        {"newDocument:", &app},
        {"terminate:", &app},
        {"openImageGenerator:", nullptr},
        {"", nullptr},
    };
    // The last two rows expect null: no list holds these selectors, and the application, though
    // last, does not take what it does not respond to.
    for (const auto &c : cases) {
        ActionTarget *got = router.targetFor(QString::fromLatin1(c.selector));
        EXPECT_EQ(got, static_cast<ActionTarget *>(c.expected)) << c.selector;
    }
    EXPECT_EQ(router.chain(), (QList<ActionTarget *>{&editor, &canvas, &window, &document, &app}));

    // Editing ends: the editor leaves the chain and the next link answers.
    router.setTarget(ActionRouter::Link::TextEditor, nullptr);
    // "copy:" moves on to the canvas, while "undo:" skips the canvas, which does not list it, and
    // reaches the window.
    EXPECT_EQ(router.targetFor(QStringLiteral("copy:")), &canvas);
    EXPECT_EQ(router.targetFor(QStringLiteral("undo:")), &window);
}

TEST_F(ActionRouterTest, ValidationDecidesEnabledStateCheckMarkAndTitle)
{
    router.setTarget(ActionRouter::Link::WindowController, &window);
    std::unique_ptr<QAction> ruler(commandItem(QStringLiteral("showRuler:")));
    std::unique_ptr<QAction> missing(commandItem(QStringLiteral("insertBarcode:")));
    std::unique_ptr<QAction> close(commandItem(QStringLiteral("performClose:")));
    std::unique_ptr<QAction> plain(new QAction(QStringLiteral("no selector")));
    // FakeTarget sets the mark on checkable items only, and a new item is unchecked, so the mark
    // seen below can only come from validation.
    close->setCheckable(true);

    window.rulersShown = false;
    window.checked = true;
    EXPECT_TRUE(router.validate(ruler.get()));
    EXPECT_EQ(ruler->text(), QStringLiteral("Show Rulers"));
    // Neither the window nor the application lists "insertBarcode:", and finding no target
    // disables the item itself besides returning false.
    EXPECT_FALSE(router.validate(missing.get()));
    EXPECT_FALSE(missing->isEnabled());
    EXPECT_TRUE(router.validate(close.get()));
    EXPECT_TRUE(close->isChecked());

    // The window still responds to the selector, so this time it is the target's refusal that
    // disables the item, not the lack of a target.
    window.disabled = {QStringLiteral("performClose:")};
    EXPECT_FALSE(router.validate(close.get()));
    EXPECT_FALSE(close->isEnabled());

    // Items without a selector keep their state and are not asked about.
    plain->setEnabled(false);
    // False is also the answer for a refused item; the unchanged count shows that the window was
    // not consulted.
    const int before = window.validations;
    EXPECT_FALSE(router.validate(plain.get()));
    EXPECT_EQ(window.validations, before);
}

TEST_F(ActionRouterTest, PerformValidatesFirstAndCarriesTheTag)
{
    router.setTarget(ActionRouter::Link::Document, &document);
    std::unique_ptr<QAction> save(commandItem(QStringLiteral("saveDocument:"), 4));
    std::unique_ptr<QAction> newLabel(commandItem(QStringLiteral("newDocument:"), 2));
    std::unique_ptr<QAction> nobody(commandItem(QStringLiteral("zoomOut:")));

    EXPECT_TRUE(router.perform(save.get()));
    // The document does not list "newDocument:", so this command runs on to the application.
    EXPECT_TRUE(router.perform(newLabel.get()));
    EXPECT_EQ(document.performed, QStringList{QStringLiteral("saveDocument:/4")});
    EXPECT_EQ(app.performed, QStringList{QStringLiteral("newDocument:/2")});

    // A stale enabled state does not run a command the target refuses now.
    save->setEnabled(true);
    document.disabled = {QStringLiteral("saveDocument:")};
    EXPECT_FALSE(router.perform(save.get()));
    EXPECT_FALSE(save->isEnabled());
    // Still the one entry from the first, permitted run: the refused command never reached
    // performAction.
    EXPECT_EQ(document.performed.size(), 1);

    EXPECT_FALSE(router.perform(nobody.get()));
    EXPECT_FALSE(nobody->isEnabled());
}

TEST_F(ActionRouterTest, AFixedTargetIsAskedInsteadOfTheChain)
{
    // Declared before the items that name it, so it outlives them. It is never made a link of the
    // router.
    FakeTarget panel{"fonts", {"orderFrontFontPanel:"}};
    router.setTarget(ActionRouter::Link::WindowController, &window);
    std::unique_ptr<QAction> fonts(commandItem(QStringLiteral("orderFrontFontPanel:")));
    std::unique_ptr<QAction> zoom(commandItem(QStringLiteral("zoomIn:")));
    ActionRouter::setFixedTarget(fonts.get(), &panel);
    ActionRouter::setFixedTarget(zoom.get(), &panel); // responds to nothing of the kind

    // The item is passed along with the selector because the fixed target belongs to the item; no
    // target in the chain lists this selector.
    EXPECT_EQ(router.targetFor(QStringLiteral("orderFrontFontPanel:"), fonts.get()), &panel);
    EXPECT_TRUE(router.perform(fonts.get()));
    EXPECT_EQ(panel.performed, QStringList{QStringLiteral("orderFrontFontPanel:/0")});
    // The chain would take zoomIn:, but the item names its own target.
    EXPECT_FALSE(router.validate(zoom.get()));
    EXPECT_TRUE(window.performed.isEmpty());
}

TEST_F(ActionRouterTest, ADestroyedLinkLeavesTheChain)
{
    // Held on the heap so that the test can end the link's life while the router still has it.
    auto canvasObject = std::make_unique<ObjectTarget>("canvas", QStringList{"zoomIn:"});
    router.setTarget(ActionRouter::Link::Canvas, canvasObject.get());
    router.setTarget(ActionRouter::Link::WindowController, &window);
    int changes = 0;
    // Connected after both links are set, so the count covers only what the destruction causes.
    QObject::connect(&router, &ActionRouter::chainChanged, [&] { ++changes; });

    EXPECT_EQ(router.targetFor(QStringLiteral("zoomIn:")), canvasObject.get());
    canvasObject.reset();
    EXPECT_EQ(changes, 1);
    // The slot reads as empty instead of keeping the old pointer, and the lookup below goes on to
    // the window, which also lists "zoomIn:".
    EXPECT_EQ(router.target(ActionRouter::Link::Canvas), nullptr);
    EXPECT_EQ(router.targetFor(QStringLiteral("zoomIn:")), &window);

    // Without an application target the chain simply ends.
    ActionRouter::setApplicationTarget(nullptr);
    EXPECT_EQ(router.targetFor(QStringLiteral("terminate:")), nullptr);
}
