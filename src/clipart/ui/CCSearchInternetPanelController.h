#pragma once
// CCSearchInternetPanelController: the small sheet that asks for the keywords of a web image
// search ("OK" ends it with 1, "Cancel" with 0; the words are read afterwards through
// `searchString`). `SearchInternetCommands` runs it on the document window for
// "setSearchInternet:" and hands confirmed words to the environment's image search, which opens
// it in the user's browser.

#include "WindowCommandSet.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lw {

class CCSearchInternetPanelController : public QDialog
{
    Q_OBJECT
public:
    explicit CCSearchInternetPanelController(QWidget *parent = nullptr);

    QString searchString() const;
    QLineEdit *searchField() const { return _searchField; }

    void cancel() { done(0); }
    void search() { done(1); }

private:
    QLineEdit *_searchField = nullptr;
    QLabel *_searchFieldLabel = nullptr;
    QPushButton *_buttonOK = nullptr;
    QPushButton *_buttonCancel = nullptr;
};

class SearchInternetCommands : public WindowCommandSet
{
public:
    using WindowCommandSet::WindowCommandSet;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;
    // The key "searchInternet" (Insert > Image > Search on the Internet): always on; setting
    // it runs the panel as the action does.
    bool respondsToKey(const QString &key) const override;
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;

    // The window's panel, made on first use; the window owns it.
    CCSearchInternetPanelController &searchInternetPanel();

private:
    QPointer<CCSearchInternetPanelController> m_panel;
};

} // namespace lw
