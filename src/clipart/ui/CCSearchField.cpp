/*
 * Offers a line edit whose text goes out through one of two signals, chosen by the current mode.
 * Return and a real change of mode both end in performClick, which reads the mode and emits the
 * text as it stands, even when empty. The two menu entries and the stored mode are kept in step by
 * setMode.
 */
#include "CCSearchField.h"
#include "PlaceholderWidth.h"

#include "Strings.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QStyle>

namespace lw {

CCSearchField::CCSearchField(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("searchField"));
    keepPlaceholderReadable(this);
    m_menu = new QMenu(this);
    auto *group = new QActionGroup(m_menu);
    m_collection = m_menu->addAction(Strings::cc(QStringLiteral("Collection")));
    m_internet = m_menu->addAction(Strings::cc(QStringLiteral("Internet")));
    for (QAction *item : {m_collection, m_internet}) {
        item->setCheckable(true);
        group->addAction(item);
    }
    m_collection->setChecked(true);
    connect(m_collection, &QAction::triggered, this, &CCSearchField::switchToCollection);
    connect(m_internet, &QAction::triggered, this, &CCSearchField::switchToInternet);

    QAction *menuButton = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                    QLineEdit::LeadingPosition);
    menuButton->setObjectName(QStringLiteral("searchModeMenu"));
    // The field's own height as the offset makes the menu open just below its bottom left corner.
    connect(menuButton, &QAction::triggered, this, [this] {
        m_menu->popup(mapToGlobal(QPoint(0, height())));
    });
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::returnPressed, this, &CCSearchField::performClick);
}

void CCSearchField::switchToCollection()
{
    setMode(Mode::Collection, true);
}

void CCSearchField::switchToInternet()
{
    setMode(Mode::Internet, true);
}

// Choosing the mode that is already active only refreshes the check marks and sends no search.
void CCSearchField::setMode(Mode mode, bool search)
{
    m_collection->setChecked(mode == Mode::Collection);
    m_internet->setChecked(mode == Mode::Internet);
    setPlaceholderText({});
    const bool changed = mode != m_mode;
    // Must be stored before performClick, which picks the signal from it.
    m_mode = mode;
    if (changed && search) {
        performClick();
    }
}

void CCSearchField::setDoubleValue(double value)
{
    // Only exact equality wraps: with the initial limits 100 is stored as 0, while 99.5 stays
    // 99.5.
    m_value = value == m_max ? m_min : value;
    update();
}

void CCSearchField::performClick()
{
    if (m_mode == Mode::Collection) {
        emit searchText(text());
    } else {
        emit searchInternet(text());
    }
}

} // namespace lw
