#pragma once
// FormatPanels: the process-wide font and colour panels, non-modal tool windows (QFontDialog and
// QColorDialog without buttons) made on first use. A chosen font or colour goes to the target,
// the format commands of the main window, which set themselves as target when their window
// becomes the main one. The colour panel also shows a colour without sending it back
// (setColourQuietly), so that it can follow the selection. Main thread only.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>

class QColorDialog;
class QFontDialog;

namespace lw {

class FormatCommands;

class FormatPanels : public QObject
{
    Q_OBJECT
public:
    static FormatPanels &shared();

    FormatCommands *target() const { return m_target; }
    void setTarget(FormatCommands *commands) { m_target = commands; }
    // Forgets the target when it is this one.
    void forgetTarget(const FormatCommands *commands);

    // Shows the panel in front, showing the font (colour) given.
    void showFontPanel(const QFont &font);
    void showColourPanel();
    bool isColourPanelVisible() const;
    bool isFontPanelVisible() const;
    QColor colour() const;
    void setColourQuietly(const QColor &colour);
    QFontDialog *fontPanel();
    QColorDialog *colourPanel();

    // The hidden colour well of one window that the panel feeds (null: none is active).
    const FormatCommands *activeColourWell() const { return m_activeWell; }
    void setActiveColourWell(const FormatCommands *commands) { m_activeWell = commands; }

private:
    FormatPanels() = default;
    void fontChosen(const QFont &font);
    void colourChosen(const QColor &colour);

    QPointer<QFontDialog> m_fontPanel;
    QPointer<QColorDialog> m_colourPanel;
    FormatCommands *m_target = nullptr;
    const FormatCommands *m_activeWell = nullptr;
};

} // namespace lw
