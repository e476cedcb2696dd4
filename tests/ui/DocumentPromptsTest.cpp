// The questions of saving, reverting, a file changed elsewhere, a failure and the recovery
// copies, as the message boxes show them: the question in bold where it is read, the detail
// below it, the title only naming the program (a window title is cut short, or not shown).
// The boxes are built, never run.
#include "DocumentPrompts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace lw;

TEST(DocumentPromptsTest, TheQuestionIsTheTextAndTheDetailBelowIt)
{
    using Box = DocumentPrompts::Box;
    struct Case {
        Box box;
        const char *question;
        const char *detail;
        const char *defaultButton;
    };
    const Case cases[] = {
        {Box::SaveChanges, "Do you want to save the changes made to the document \"Invoice\"?",
         "Your changes will be lost if you don't save them.", "Save"},
        {Box::Revert,
         "Do you want to revert to the most recently saved version of the document \"Invoice\"?",
         "Your current changes will be lost.", "Cancel"},
        {Box::OverwriteChangedFile,
         "The file for the document \"Invoice\" has been changed by another application since "
         "you opened or saved it.",
         "Saving now replaces the other version.", "Don't Save"},
        {Box::Error, "Invoice", "The disk is full.", "OK"},
        {Box::Notice, "Invoice", "The disk is full.", "OK"},
        {Box::OpenAutosaved, "Open AutoSave files?",
         "The application seems to have been terminated abnormally during the last session. "
         "Would you like to open the automatically saved copies of the documents you were "
         "working on?",
         "Open Files"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        const auto box =
            DocumentPrompts::makeBox(c.box, nullptr, QStringLiteral("Invoice"),
                                     QStringLiteral("The disk is full."));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.question));
        EXPECT_EQ(box->informativeText(), QString::fromUtf8(c.detail));
        EXPECT_EQ(box->windowTitle(), QGuiApplication::applicationDisplayName());
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8(c.defaultButton));
    }
    // The save question's three answers.
    const auto save = DocumentPrompts::makeBox(Box::SaveChanges, nullptr, QStringLiteral("Invoice"));
    QStringList answers;
    for (QAbstractButton *button : save->buttons()) {
        answers << button->text();
    }
    answers.sort();
    EXPECT_EQ(answers, (QStringList{"Cancel", "Don't Save", "Save"}));
}
