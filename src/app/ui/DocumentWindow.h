#pragma once
// DocumentWindow: the top-level window of a document. It only tells its controller when the
// user asks to close it and when it becomes or stops being the active (main) window; the
// controller decides. Owned by its CCMainWindowController.

#include <QMainWindow>

#include <functional>

namespace lw {

class DocumentWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit DocumentWindow(QWidget *parent = nullptr);
    ~DocumentWindow() override;

    // Answers whether the window may close; unset: it closes.
    void setShouldClose(std::function<bool()> shouldClose) { m_shouldClose = std::move(shouldClose); }

signals:
    void activeChanged(bool active);
    // Full screen, maximized or minimized changed.
    void windowStateChanged();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::function<bool()> m_shouldClose;
};

} // namespace lw
