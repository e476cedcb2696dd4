// Alerts and sheets: the Qt presenter shows them without a nested event loop (answers arrive by
// callback), and the "don't show again" alerts store their switch in the user defaults; the
// suppression logic is checked through a fake presenter.
#include "ui/ModalPresenter.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace lw;

namespace {

// Keeps the requests; the test answers them.
struct FakePresenterModalPresenter : ModalPresenter {
    void presentAlert(QWidget *, const AlertRequest &request, AlertDone done) override
    {
        requests << request;
        pending = std::move(done);
    }
    void presentSheet(QDialog *dialog, SheetDone done) override
    {
        sheets << dialog;
        pendingSheet = std::move(done);
    }
    QList<AlertRequest> requests;
    QList<QDialog *> sheets;
    AlertDone pending;
    SheetDone pendingSheet;
};

class ModalPresenterTest : public ::testing::Test
{
protected:
    void TearDown() override { ModalPresenter::setCurrent(nullptr); }
    const QString key = QStringLiteral("NeedShowGoogleImageSearchAlert");
};

} // namespace

TEST_F(ModalPresenterTest, ASuppressibleAlertStopsOnceTheBoxIsTicked)
{
    FakePresenterModalPresenter fake;
    ModalPresenter::setCurrent(&fake);
    UserDefaults::shared().remove(key);
    QList<int> answers;
    AlertRequest request;
    request.message = QStringLiteral("Image search will start in your Web browser.");

    // Shown while the switch is missing; the box unticked keeps it on.
    showSuppressibleAlert(nullptr, request, key,
                          [&](const AlertAnswer &a) { answers << a.button; });
    ASSERT_EQ(fake.requests.size(), 1);
    EXPECT_TRUE(fake.requests[0].showsSuppression);
    fake.pending(AlertAnswer{0, false});
    EXPECT_TRUE(UserDefaults::shared().boolean(key, false));

    showSuppressibleAlert(nullptr, request, key,
                          [&](const AlertAnswer &a) { answers << a.button; });
    ASSERT_EQ(fake.requests.size(), 2);
    fake.pending(AlertAnswer{0, true});
    EXPECT_FALSE(UserDefaults::shared().boolean(key, true));

    // Switched off: not shown, answered with the default button at once.
    showSuppressibleAlert(nullptr, request, key,
                          [&](const AlertAnswer &a) { answers << a.button; });
    EXPECT_EQ(fake.requests.size(), 2);
    EXPECT_EQ(answers, (QList<int>{0, 0, 0}));
}

TEST_F(ModalPresenterTest, TheQtPresenterAnswersThroughItsCallbackWithoutBlocking)
{
    QMainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    AlertRequest request;
    request.message = QStringLiteral("Save changes?");
    request.buttons = {QStringLiteral("Save"), QStringLiteral("Don't Save"),
                       QStringLiteral("Cancel")};
    request.showsSuppression = true;
    std::optional<AlertAnswer> answer;
    ModalPresenter::current().presentAlert(&window, request,
                                           [&](const AlertAnswer &a) { answer = a; });
    // We are back here while the alert is open: no modal loop ran.
    EXPECT_FALSE(answer.has_value());
    auto *box = window.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), request.message);
    ASSERT_NE(box->checkBox(), nullptr);
    EXPECT_EQ(box->checkBox()->text(), QStringLiteral("Don't show again"));
    box->checkBox()->setChecked(true);
    QPushButton *dontSave = nullptr;
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == QLatin1String("Don't Save")) {
            dontSave = qobject_cast<QPushButton *>(b);
        }
    }
    ASSERT_NE(dontSave, nullptr);
    QTest::mouseClick(dontSave, Qt::LeftButton);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->button, 1);
    EXPECT_TRUE(answer->suppressed);

    // A sheet: open, then finished by its own buttons later.
    auto *dialog = new QDialog(&window);
    std::optional<int> result;
    ModalPresenter::current().presentSheet(dialog, [&](int r) { result = r; });
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(result.has_value());
    dialog->accept();
    EXPECT_EQ(result, QDialog::Accepted);
    // Reused later, the dialog reports only to its new caller.
    std::optional<int> second;
    ModalPresenter::current().presentSheet(dialog, [&](int r) { second = r; });
    dialog->reject();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(second, QDialog::Rejected);
}
