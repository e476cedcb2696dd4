// The application document: creation by type with the default layout and sender, applying a
// layout as one undo step, the layout-derived answers and outlines, and the document
// controller's new documents and Services entries.
#include "CADocument.h"
#include "CADocumentController.h"
#include "CAEnvironment.h"
#include "CATemplateFormat.h"
#include "PersonFieldAccess.h"

#include <gtest/gtest.h>

using lw::CADocument;
using lw::CADocumentController;
using lw::CAEnvironment;
using lw::CATemplateFormat;
using lw::Person;

namespace {

// Tests the application document and the controller that creates and tracks such documents. The
// fixture installs a static sender service before each test and clears it afterwards, because
// documents built in between take their default sender from it. Most tests work on two levels:
// they change the CADocument or the CFTADocument behind appDocument(), then check that the other
// one agrees. Settings and layouts come from CAEnvironment, which is shared by the whole process,
// so tests copy a layout before changing it and put a changed setting to a known value.
Person namedPerson(const QString &first)
{
    Person person;
    person.setValue(first, lw::kABFirstNameProperty);
    return person;
}

class CADocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The services are static, so they must be in place before a test constructs its first
        // document.
        CADocument::PersonServices services;
        services.defaultSender = [] { return namedPerson(QStringLiteral("Sender")); };
        CADocument::setPersonServices(services);
    }
    // Static services outlive the test, so an empty set replaces them; otherwise the sender would
    // leak into later tests of the same process.
    void TearDown() override { CADocument::setPersonServices({}); }
};

} // namespace

TEST_F(CADocumentTest, NewDocumentOfEachTypeTakesTheDefaults)
{
    for (const lw::documentType type :
         {lw::documentTypeLabel, lw::documentTypeEnvelope, lw::documentTypePostcard}) {
        // The expectations below are shared by three types, so the trace tells which one failed.
        SCOPED_TRACE(type);
        const std::shared_ptr<CATemplateFormat> layout = CAEnvironment::defaultLayout(type);
        // Fatal, because the layout is dereferenced in the expectations that follow.
        ASSERT_NE(layout, nullptr);
        CADocument document(type);
        ASSERT_NE(document.appDocument(), nullptr);
        EXPECT_EQ(document.documentType(), std::optional<int>(type));
        EXPECT_EQ(document.layoutID()->getData(), layout->ID());
        // Compared exactly, with no tolerance: the layout's size is converted to double and the
        // document must hold that very value.
        EXPECT_EQ(document.appDocument()->GetLabelSizeX(), double(layout->getWidth()));
        EXPECT_EQ(document.appDocument()->GetLabelSizeY(), double(layout->getHeight()));
        EXPECT_EQ(document.rowCount(), layout->getRows());
        EXPECT_EQ(document.isPredefLayout(), layout->isPredef());
        // Never an envelope window in a new document, and creation is not an undo step.
        EXPECT_FALSE(document.appDocument()->mHasWindow);
        EXPECT_FALSE(document.undoManager().canUndo());
        EXPECT_FALSE(document.isDocumentEdited());
        // The default sender, no recipient.
        ASSERT_NE(document.currentPerson(false), nullptr);
        EXPECT_EQ(document.currentPerson(false)->stringValue(lw::kABFirstNameProperty),
                  QStringLiteral("Sender"));
        EXPECT_EQ(document.currentPerson(true), nullptr);
    }
}

TEST_F(CADocumentTest, StartingDocumentSettingChoosesTheType)
{
    // The setting is not the document type itself: 0 and 1 both lead to a label, 2 to an envelope
    // and 3 to a postcard.
    const struct {
        int setting;
        lw::documentType type;
    } rows[] = {{0, lw::documentTypeLabel},
                {1, lw::documentTypeLabel},
                {2, lw::documentTypeEnvelope},
                {3, lw::documentTypePostcard}};
    for (const auto &row : rows) {
        // Must come before the constructor without arguments, which chooses its type from this
        // setting.
        CAEnvironment::setStartingDocument(row.setting);
        CADocument document;
        EXPECT_EQ(document.documentType(), std::optional<int>(row.type)) << row.setting;
    }
    // The setting outlives the test, so it is left at 0, the label. The rows use EXPECT, so this
    // line is reached even after a failed row.
    CAEnvironment::setStartingDocument(0);
}

TEST_F(CADocumentTest, SetLayoutIsOneUndoStepRestoringOrientationAndRollMode)
{
    CADocument document(lw::documentTypeLabel);
    lw::CFTADocument *core = document.appDocument();
    // The values from here on are recorded before the layout changes, to be compared after the
    // undo.
    const double width = core->GetLabelSizeX();
    const bool horizontal = core->IsHorizontal(0, false);
    const QString identifier = document.layoutID()->getData();

    // A copy, so that the edits below do not reach the layout object that defaultLayout() hands
    // out to others.
    CATemplateFormat roll(*CAEnvironment::defaultLayout(lw::documentTypeLabel));
    roll.setID(QStringLiteral("Test Roll"));
    roll.setWidth(200.0f);
    // The opposite of the current orientation, so the layout brings a visible change whichever way
    // the default label lies.
    roll.setHorizontal(!horizontal);
    roll.setContinuous(1);
    roll.setRows(1);

    document.setLayout(&roll);
    // Closes any group still open, so that everything setLayout() registered counts as one
    // finished step before the count is read.
    document.undoManager().closeOpenGroups();
    EXPECT_EQ(document.undoManager().undoCount(), 1);
    EXPECT_EQ(document.undoManager().undoActionName(), QStringLiteral("Change Layout"));
    EXPECT_EQ(core->GetLabelSizeX(), 200.0);
    EXPECT_EQ(core->IsHorizontal(0, false), !horizontal);
    // Page 1 is checked as well as page 0, since the layout's orientation has to reach both sides
    // and the undo has to restore both.
    EXPECT_EQ(core->IsHorizontal(1, false), !horizontal);
    EXPECT_EQ(core->GetContinuous(), 1);
    EXPECT_EQ(document.layoutID()->getData(), QStringLiteral("Test Roll"));
    EXPECT_FALSE(document.hasCalScale());

    document.undoManager().undo();
    EXPECT_EQ(core->GetLabelSizeX(), width);
    EXPECT_EQ(core->IsHorizontal(0, false), horizontal);
    EXPECT_EQ(core->IsHorizontal(1, false), horizontal);
    // The 0 is written out rather than recorded beforehand, so this also relies on the default
    // label layout not being a roll.
    EXPECT_EQ(core->GetContinuous(), 0);
    EXPECT_EQ(document.layoutID()->getData(), identifier);

    document.undoManager().redo();
    EXPECT_EQ(core->GetLabelSizeX(), 200.0);
    EXPECT_EQ(core->GetContinuous(), 1);
    EXPECT_EQ(core->IsHorizontal(0, false), !horizontal);

    // The layout already in force is still a step of its own; null is nothing.
    document.setLayout(&roll);
    // The redo brought the count back to 1. Setting the same layout again makes it 2, and the null
    // layout below leaves it at 2.
    document.undoManager().closeOpenGroups();
    EXPECT_EQ(document.undoManager().undoCount(), 2);
    document.setLayout(nullptr);
    document.undoManager().closeOpenGroups();
    EXPECT_EQ(document.undoManager().undoCount(), 2);
}

TEST_F(CADocumentTest, SizesAndRollModeAsSeenOnPageZero)
{
    QString error;
    // The lower limit is inclusive: 29.9 is refused and 30.0 accepted. The error text is optional,
    // as the calls below leave it out.
    EXPECT_FALSE(CADocument::validateSizeX(29.9, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(CADocument::validateSizeX(30.0));
    EXPECT_FALSE(CADocument::validateSizeY(29.9));
    EXPECT_TRUE(CADocument::validateSizeY(30.0));

    CADocument document(lw::documentTypeLabel);
    document.setSizeX(150.0);
    EXPECT_EQ(document.sizeX(), std::optional<double>(150.0));
    // The size is set through the document and read back on page 1, so it has to hold for the
    // other side too.
    EXPECT_EQ(document.appDocument()->getDocumentSizeX(1, false), 150.0);
    document.setSizeY(75.0);
    EXPECT_EQ(document.sizeY(), std::optional<double>(75.0));
    EXPECT_EQ(document.appDocument()->getDocumentSizeY(1, false), 75.0);
    // Reads the width again after the height was set, because changing one side must leave the
    // other alone.
    EXPECT_EQ(document.sizeX(), std::optional<double>(150.0));
    EXPECT_FALSE(document.undoManager().canUndo());

    lw::CFTADocument *core = document.appDocument();
    // documentContinuous() exchanges 1 and 2 when page 0 is turned by 90 degrees relative to the
    // label. A core value of 1 reads as 1 unturned and as 2 once turned; a core value of 2 then
    // reads as 1.
    core->SetContinuous(1);
    EXPECT_EQ(document.documentContinuous(), 1);
    core->SetDocumentRotateOn90RelativeLabel(true, 0);
    EXPECT_EQ(document.documentContinuous(), 2);
    core->SetContinuous(2);
    EXPECT_EQ(document.documentContinuous(), 1);

    EXPECT_TRUE(document.canCalibratePrinter());
    EXPECT_FALSE(CADocument(lw::documentTypeEnvelope).canCalibratePrinter());
    EXPECT_TRUE(CADocument(lw::documentTypeEnvelope).oneCardOnePage());
    EXPECT_FALSE(CADocument(lw::documentTypePostcard).oneCardOnePage());
}

TEST_F(CADocumentTest, SurfaceOutlinesAndEnvelopeWindow)
{
    CADocument document(lw::documentTypeLabel);
    lw::CFTADocument *core = document.appDocument();
    // Without a corner radius the two diameters decide the outline: a disc of radius 60 with a
    // hole of radius 7.5, centred on (60, 60).
    core->mCornerRadius = 0.0;
    core->mOuterDiameter = 120.0;
    core->mInnerDiameter = 15.0;
    const QRectF square(0, 0, 120, 120);
    lw::CDDBezierPath disc = document.documentSurfacePathForRect(square, 0.0);
    QPainterPath path = disc.qpath();
    // With the odd-even rule a point inside both circles counts as outside, which makes the inner
    // circle a hole. (75, 60) lies 15 from the centre, so within the ring; (3, 3) lies about 80.6
    // away, beyond the disc.
    path.setFillRule(Qt::OddEvenFill);
    EXPECT_FALSE(path.contains(QPointF(60, 60))); // the hole
    EXPECT_TRUE(path.contains(QPointF(75, 60)));
    EXPECT_FALSE(path.contains(QPointF(3, 3))); // outside the circle
    // The inner diameter is still 15, but an ellipse has no hole, so the centre now belongs to the
    // surface.
    core->mIsEllipse = true;
    path = document.documentSurfacePathForRect(square, 0.0).qpath();
    path.setFillRule(Qt::OddEvenFill);
    EXPECT_TRUE(path.contains(QPointF(60, 60)));

    CADocument envelope(lw::documentTypeEnvelope);
    EXPECT_FALSE(envelope.clipPath().has_value());
    lw::CFTADocument *env = envelope.appDocument();
    env->mHasWindow = true;
    env->mWindowWidth = 200;
    env->mWindowHeight = 60;
    env->mWindowLeftOffset = 20;
    env->mWindowBottomOffset = 30;
    env->mWindowCornerRadius = 0;
    // Puts every side in landscape first, so the result does not depend on the orientation of the
    // default envelope.
    for (int page = 0; page < int(env->getSidesCount(false)); ++page) {
        env->SetHorizontal(true, page, false);
    }
    const QRectF landscape = envelope.clipPath()->bounds();
    EXPECT_DOUBLE_EQ(landscape.width(), 200);
    EXPECT_DOUBLE_EQ(landscape.height(), 60);
    EXPECT_DOUBLE_EQ(landscape.left(), 20);
    // Turning page 0 alone is enough to exchange the window's sides, from 200 by 60 to 60 by 200.
    env->SetHorizontal(false, 0, false);
    const QRectF portrait = envelope.clipPath()->bounds();
    EXPECT_DOUBLE_EQ(portrait.width(), 60);
    EXPECT_DOUBLE_EQ(portrait.height(), 200);
}

TEST_F(CADocumentTest, ControllerMakesDocumentsByTagAndAnswersServices)
{
    CADocumentController controller;
    QList<lw::CADocument *> shown;
    QList<lw::CADocument *> dialogs;
    QStringList assistant;
    // The handlers open no window or dialog; they note what the controller passes them, so that
    // calls and their order can be compared.
    controller.setWindowHandler([&](CADocument *d) { shown.append(d); });
    controller.setServiceDialogHandler(
        [&](CADocument *d, const lw::AddressRecord &) { dialogs.append(d); });
    controller.setAssistantHandler([&](const lw::AddressRecord &record) {
        assistant.append(record.value(QStringLiteral("Last Name")));
    });

    // The argument is a tag, not a document type: tag 2 gives type 45, tag 0 gives type 0.
    EXPECT_EQ(controller.newDocument(2)->documentType(), std::optional<int>(45));
    EXPECT_EQ(controller.newDocument(0)->documentType(), std::optional<int>(0));
    ASSERT_EQ(controller.documents().size(), 2);
    // Equal lists mean that the window handler ran once for each new document, in the order of
    // creation.
    EXPECT_EQ(shown, controller.documents());
    EXPECT_EQ(controller.mainDocument(), controller.documents().last());

    const QString address =
        QStringLiteral("John Smith\n1600 Main Street\nSpringfield, IL 62701\nUSA");
    // The last document is an untouched untitled label document: it takes the fields.
    EXPECT_TRUE(controller.fillDocumentWithService(address, CADocumentController::ServiceLabel));
    EXPECT_EQ(controller.documents().size(), 2);
    EXPECT_EQ(dialogs.last(), controller.documents().last());
    // Edited, it does not.
    controller.documents().last()->updateChangeCountDone();
    EXPECT_TRUE(controller.fillDocumentWithService(address, CADocumentController::ServiceLabel));
    ASSERT_EQ(controller.documents().size(), 3);
    EXPECT_EQ(dialogs.last(), controller.documents().last());
    // The envelope service with only label documents open makes an envelope.
    EXPECT_TRUE(controller.fillDocumentWithService(address, CADocumentController::ServiceEnvelope));
    ASSERT_EQ(controller.documents().size(), 4);
    EXPECT_EQ(controller.documents().last()->documentType(), std::optional<int>(1));
    // The assistant gets the recognised person; nothing recognised does nothing.
    EXPECT_TRUE(
        controller.fillDocumentWithService(address, CADocumentController::ServiceAssistant));
    EXPECT_EQ(assistant, QStringList{QStringLiteral("Smith")});
    EXPECT_FALSE(controller.fillDocumentWithService(QStringLiteral("   \n "),
                                                    CADocumentController::ServiceLabel));
    // Covers both calls above: neither the assistant service nor the blank text may add a
    // document.
    EXPECT_EQ(controller.documents().size(), 4);

    CADocument *main = controller.mainDocument();
    // After the main document is removed, the last of the remaining three takes its place.
    controller.removeDocument(main);
    EXPECT_EQ(controller.documents().size(), 3);
    EXPECT_EQ(controller.mainDocument(), controller.documents().last());
}
