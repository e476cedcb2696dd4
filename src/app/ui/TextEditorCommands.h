#pragma once
// TextEditorCommands: the window's two text editors, each made on first use and kept with the
// window. Insert > Date & Time ("openSmartFieldEditorForDateTime") starts the smart-field
// editor for a new field; the key "openSmartFieldEditor" (the context menu's "Change Format",
// a double click on a smart field) opens it for the one selected smart field and answers the
// not-applicable marker unless exactly one smart field is selected. The key
// "openCircleTextEditor" (a double click on a circular text) opens the circular-text editor
// on the selected circular text. Main thread only.

#include "WindowCommandSet.h"

#include <QPointer>

namespace lw {

class CCDCircleTextEditor;
class CCSmartFieldEditor;

class TextEditorCommands : public WindowCommandSet
{
public:
    explicit TextEditorCommands(CCMainWindowController &window);
    ~TextEditorCommands() override;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    bool respondsToKey(const QString &key) const override;
    QVariant value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    QStringList selectionKeys() const override;

    // The editors, made on first use.
    CCSmartFieldEditor *smartFieldEditor();
    CCDCircleTextEditor *circleTextEditor();

private:
    // Children of the document window, which deletes them.
    QPointer<CCSmartFieldEditor> m_smartFieldEditor;
    QPointer<CCDCircleTextEditor> m_circleTextEditor;
};

} // namespace lw
