#pragma once
// CCInternetView: the web-site strip of the document's scroll view. While shown it names, as a
// link, the web page the selected web picture came from (the first selected object with a
// web-site address); a selection without one leaves the address shown last. Only http and
// https addresses become links; the link opens in the user's browser. Main thread only.

#include <QFrame>
#include <vector>

class QLabel;

namespace lw {

class CFTComponent;

class CCInternetView : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kHeight = 22;

    explicit CCInternetView(QWidget *parent = nullptr);

    void selectionChanged(const std::vector<CFTComponent *> &selection);
    QString shownAddress() const { return m_strURL; }
    QLabel *urlField() const { return m_URLField; }

private:
    QLabel *m_URLField = nullptr;
    QString m_strURL;
};

} // namespace lw
