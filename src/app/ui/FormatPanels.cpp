/*
 * Creates each panel on first request and passes its change signal through fontChosen or
 * colourChosen to the current target, where the font or colour is applied. Showing a font and
 * setColourQuietly write into a panel with its signals blocked, so these writes do not come back
 * as changes to the target. With no target set, a choice in a panel has no effect.
 */
#include "FormatPanels.h"

#include "FormatCommands.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>

namespace lw {

FormatPanels &FormatPanels::shared()
{
    static FormatPanels *panels = new FormatPanels; // lives as long as the process
    return *panels;
}

// Both members are plain pointers that do not clear themselves, so commands must be withdrawn here
// before they are destroyed. They are tested separately because the active well may belong to
// other commands than the target.
void FormatPanels::forgetTarget(const FormatCommands *commands)
{
    if (m_target == commands) {
        m_target = nullptr;
    }
    if (m_activeWell == commands) {
        m_activeWell = nullptr;
    }
}

QFontDialog *FormatPanels::fontPanel()
{
    // The QPointer turns null if the dialog is destroyed, and the next call then builds and
    // connects a new one.
    if (!m_fontPanel) {
        m_fontPanel = new QFontDialog;
        m_fontPanel->setObjectName(QStringLiteral("fontPanel"));
        m_fontPanel->setWindowTitle(tr("Fonts"));
        m_fontPanel->setOption(QFontDialog::NoButtons, true);
        m_fontPanel->setModal(false);
        m_fontPanel->setWindowFlag(Qt::Tool, true);
        connect(m_fontPanel, &QFontDialog::currentFontChanged, this, &FormatPanels::fontChosen);
    }
    return m_fontPanel;
}

QColorDialog *FormatPanels::colourPanel()
{
    if (!m_colourPanel) {
        m_colourPanel = new QColorDialog;
        m_colourPanel->setObjectName(QStringLiteral("colourPanel"));
        m_colourPanel->setWindowTitle(tr("Colors"));
        m_colourPanel->setOption(QColorDialog::NoButtons, true);
        m_colourPanel->setOption(QColorDialog::DontUseNativeDialog, true);
        m_colourPanel->setModal(false);
        m_colourPanel->setWindowFlag(Qt::Tool, true);
        connect(m_colourPanel, &QColorDialog::currentColorChanged, this,
                &FormatPanels::colourChosen);
    }
    return m_colourPanel;
}

void FormatPanels::showFontPanel(const QFont &font)
{
    QFontDialog *panel = fontPanel();
    {
        // Without the blocker, setCurrentFont could emit currentFontChanged, and fontChosen would
        // write the merely displayed font into the target's text.
        const QSignalBlocker blocker(panel);
        // The panel lists installed families: a text in "Helvetica" shows the family that
        // draws it, not the panel's first entry.
        QFont shown(font);
        shown.setFamily(QFontInfo(font).family());
        panel->setCurrentFont(shown);
    }
    panel->show();
    panel->raise();
}

void FormatPanels::showColourPanel()
{
    QColorDialog *panel = colourPanel();
    panel->show();
    panel->raise();
    if (m_target) {
        m_target->updateColorPanel();
    }
}

bool FormatPanels::isColourPanelVisible() const
{
    return m_colourPanel && m_colourPanel->isVisible();
}

bool FormatPanels::isFontPanelVisible() const
{
    return m_fontPanel && m_fontPanel->isVisible();
}

QColor FormatPanels::colour() const
{
    // Asking for the colour does not create the panel; before it exists the result is an invalid
    // QColor.
    return m_colourPanel ? m_colourPanel->currentColor() : QColor();
}

void FormatPanels::setColourQuietly(const QColor &colour)
{
    QColorDialog *panel = colourPanel();
    const QSignalBlocker blocker(panel);
    panel->setCurrentColor(colour);
}

void FormatPanels::fontChosen(const QFont &font)
{
    if (m_target) {
        m_target->changeFont(font);
    }
}

void FormatPanels::colourChosen(const QColor &colour)
{
    if (m_target) {
        m_target->changeColor(colour);
    }
}

} // namespace lw
