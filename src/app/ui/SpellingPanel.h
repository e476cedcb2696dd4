#pragma once
// SpellingPanel: the process-wide spelling panel, a non-modal tool window. It shows the
// misspelt word the check has selected in the edited text and the dictionary's guesses; the
// replacement field starts with the best guess. "Change" puts the replacement in place of the
// word, "Find Next" goes on, "Ignore" accepts the word for this run, "Learn" adds it to the
// user's word list (SpellChecker); each then goes on to the next misspelt word. The buttons act
// through the target, the spelling commands of the window that ran the check last.
// Main thread only.

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lw {

class SpellingCommands;

class SpellingPanel : public QWidget
{
    Q_OBJECT
public:
    static SpellingPanel &shared();

    SpellingCommands *target() const { return m_target; }
    void setTarget(SpellingCommands *commands) { m_target = commands; }
    void forgetTarget(const SpellingCommands *commands);

    // The word on show and its guesses; an empty word clears the panel.
    void showWord(const QString &word, const QStringList &guesses);
    QString word() const { return m_word; }
    QString replacement() const;
    void setReplacement(const QString &text);
    QStringList guesses() const;

    // The buttons' commands.
    void change();
    void findNext();
    void ignore();
    void learn();

private:
    SpellingPanel();
    void updateButtons();

    SpellingCommands *m_target = nullptr;
    QString m_word;
    QLabel *m_wordLabel = nullptr;
    QLineEdit *m_replacement = nullptr;
    QListWidget *m_guesses = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_findNext = nullptr;
    QPushButton *m_ignore = nullptr;
    QPushButton *m_learn = nullptr;
};

} // namespace lw
