/*
 * Builds the panel's widgets and turns its controls into calls on the current target. showWord
 * loads a word with the guess list's signals blocked; afterwards a picked guess travels from the
 * list into the replacement field, and that field's textChanged refreshes the buttons. The
 * commands check target and word themselves, since they can be called directly as well as by a
 * button. The target is a borrowed raw pointer that must be cleared through forgetTarget before
 * its object goes.
 */
#include "SpellingPanel.h"

#include "QuitKey.h"
#include "SpellingCommands.h"
#include "Strings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace lw {

SpellingPanel &SpellingPanel::shared()
{
    static SpellingPanel *panel = new SpellingPanel; // lives as long as the process
    return *panel;
}

SpellingPanel::SpellingPanel()
    : QWidget(nullptr, Qt::Tool)
{
    setObjectName(QStringLiteral("spellingPanel"));
    addQuitKey(this);
    setWindowTitle(Strings::cc(QStringLiteral("Spelling")));
    m_wordLabel = new QLabel(this);
    m_wordLabel->setObjectName(QStringLiteral("misspeltWord"));
    m_replacement = new QLineEdit(this);
    m_replacement->setAccessibleName(Strings::cc(QStringLiteral("Replacement")));
    m_replacement->setObjectName(QStringLiteral("replacement"));
    m_guesses = new QListWidget(this);
    m_guesses->setAccessibleName(Strings::cc(QStringLiteral("Guesses")));
    m_guesses->setObjectName(QStringLiteral("guesses"));
    m_change = new QPushButton(Strings::cc(QStringLiteral("Change")), this);
    m_change->setObjectName(QStringLiteral("change"));
    m_findNext = new QPushButton(Strings::cc(QStringLiteral("Find Next")), this);
    m_findNext->setObjectName(QStringLiteral("findNext"));
    m_ignore = new QPushButton(Strings::cc(QStringLiteral("Ignore")), this);
    m_ignore->setObjectName(QStringLiteral("ignore"));
    m_learn = new QPushButton(Strings::cc(QStringLiteral("Learn")), this);
    m_learn->setObjectName(QStringLiteral("learn"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_wordLabel, 0, 0, 1, 2);
    layout->addWidget(m_replacement, 1, 0);
    layout->addWidget(m_change, 1, 1);
    layout->addWidget(m_guesses, 2, 0, 4, 1);
    layout->addWidget(m_findNext, 2, 1);
    layout->addWidget(m_ignore, 3, 1);
    layout->addWidget(m_learn, 4, 1);

    // The list reports an empty text when it loses its current item; skipping that keeps what the
    // field holds.
    connect(m_guesses, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty()) {
            m_replacement->setText(text);
        }
    });
    connect(m_replacement, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    // Return reaches change() even while the Change button is disabled, so change() repeats the
    // button's conditions.
    connect(m_replacement, &QLineEdit::returnPressed, this, &SpellingPanel::change);
    connect(m_change, &QPushButton::clicked, this, &SpellingPanel::change);
    connect(m_findNext, &QPushButton::clicked, this, &SpellingPanel::findNext);
    connect(m_ignore, &QPushButton::clicked, this, &SpellingPanel::ignore);
    connect(m_learn, &QPushButton::clicked, this, &SpellingPanel::learn);
    showWord({}, {});
}

void SpellingPanel::forgetTarget(const SpellingCommands *commands)
{
    // Only the current target is dropped: a window that goes away must not cut off another window
    // that has taken over the panel.
    if (m_target == commands) {
        m_target = nullptr;
    }
}

void SpellingPanel::showWord(const QString &word, const QStringList &guesses)
{
    m_word = word;
    m_wordLabel->setText(word);
    {
        // Refilling can move the current item; blocked, it cannot write into the replacement
        // field.
        const QSignalBlocker blocker(m_guesses);
        m_guesses->clear();
        m_guesses->addItems(guesses);
    }
    // For "teh" with the guesses "the" and "ten" the field gets "the"; with no guesses it gets
    // "teh" itself, ready for editing.
    m_replacement->setText(guesses.isEmpty() ? word : guesses.front());
    if (!guesses.isEmpty()) {
        const QSignalBlocker blocker(m_guesses);
        m_guesses->setCurrentRow(0);
    }
    // Needed although textChanged also calls it: setText with an unchanged text emits nothing,
    // while m_word may have changed.
    updateButtons();
}

QString SpellingPanel::replacement() const
{
    return m_replacement->text();
}

void SpellingPanel::setReplacement(const QString &text)
{
    m_replacement->setText(text);
}

QStringList SpellingPanel::guesses() const
{
    QStringList list;
    for (int i = 0; i < m_guesses->count(); ++i) {
        list.append(m_guesses->item(i)->text());
    }
    return list;
}

void SpellingPanel::updateButtons()
{
    // Find Next is left out on purpose of its use: it needs no word, so it stays enabled on an
    // empty panel.
    const bool hasWord = !m_word.isEmpty();
    m_change->setEnabled(hasWord && !m_replacement->text().isEmpty());
    m_ignore->setEnabled(hasWord);
    m_learn->setEnabled(hasWord);
}

void SpellingPanel::change()
{
    if (m_target && !m_word.isEmpty() && !m_replacement->text().isEmpty()) {
        m_target->correctWord(m_replacement->text());
    }
}

void SpellingPanel::findNext()
{
    if (m_target) {
        m_target->checkSpelling();
    }
}

void SpellingPanel::ignore()
{
    if (m_target && !m_word.isEmpty()) {
        m_target->ignoreWord(m_word);
    }
}

void SpellingPanel::learn()
{
    if (m_target && !m_word.isEmpty()) {
        m_target->learnWord(m_word);
    }
}

} // namespace lw
