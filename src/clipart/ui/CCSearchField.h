#pragma once
// CCSearchField: the browser's one-line search field. A menu at its left end chooses where
// Return searches: the picture collection ("Collection", sends searchText) or the web
// ("Internet", sends searchInternet); switching the mode searches again at once. Its
// progress value (above the minimum while a web search runs) wraps to the minimum when it
// reaches the maximum. Main thread only.

#include <QLineEdit>

class QAction;
class QMenu;

namespace lw {

class CCSearchField : public QLineEdit
{
    Q_OBJECT
public:
    enum class Mode { Collection, Internet };

    explicit CCSearchField(QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void switchToCollection();
    void switchToInternet();
    // Back to collection mode without searching (the browser's reset).
    void switchToCollectionQuietly() { setMode(Mode::Collection, false); }
    QMenu *modeMenu() const { return m_menu; }

    double doubleValue() const { return m_value; }
    void setDoubleValue(double value); // the maximum is stored as the minimum
    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }

    // Sends the action of the current mode, as Return does.
    void performClick();

signals:
    void searchText(const QString &text);
    void searchInternet(const QString &text);

private:
    void setMode(Mode mode, bool search);

    QMenu *m_menu = nullptr;
    QAction *m_collection = nullptr;
    QAction *m_internet = nullptr;
    Mode m_mode = Mode::Collection;
    double m_value = 0.0;
    double m_min = 0.0;
    double m_max = 100.0;
};

} // namespace lw
