#pragma once
// CCCollageGeneratorController: the collage generator window, one for the process. The user
// picks an arrangement type, the number of pictures and a spacing, and sees the cells of the
// edited `CCCollageFormat` in the preview (`CCCollageGeneratorView`, whose size is the collage
// size). OK, Cancel and the close box only close it; the format keeps its settings for the run.
// "Add Pictures…" collects picture files for the cells and "Place on Label" hands the cells and
// pictures to the window that opened the generator (`CollageGeneratorCommands`), which inserts
// them as one undoable step.
//
// CollageGeneratorCommands: "setOpenCollageGenerator:" of the document window shows the shared
// window; `placeCollage` puts picture files into the cells, fitted to the side on show.

#include "CCCollageFormat.h"
#include "WindowCommandSet.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace lw {

class CCCollageGeneratorController;
class CCMainWindowController;

class CCCollageGeneratorView : public QWidget
{
    Q_OBJECT
public:
    explicit CCCollageGeneratorView(QWidget *parent = nullptr);

    void setCollageGeneratorController(CCCollageGeneratorController *controller);
    // Takes the controller's current format and repaints.
    void updateView();
    const CCCollageFormat &collageFormat() const { return m_format; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<CCCollageGeneratorController> m_controller;
    CCCollageFormat m_format;
    bool m_hasFormat = false;
};

class CCCollageGeneratorController : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kPreviewWidth = 420;
    static constexpr int kPreviewHeight = 300;
    static constexpr int kMaxElementCount = 40;
    static constexpr int kMaxGridSpacing = 40;

    // The one window, made on first use (parentless) and kept for the run.
    static CCCollageGeneratorController &sharedCollageGeneratorController();
    // Shows the window; "Place on Label" goes to `window` from now on.
    void showWindow(CCMainWindowController *window);

    explicit CCCollageGeneratorController(QWidget *parent = nullptr);

    CCCollageFormat &collageFormat() { return _collageFormat; }
    const QStringList &pictureFiles() const { return m_pictureFiles; }

    // The controls' actions, each followed by updateControls.
    void collageTypePopup();
    void collageElementCountSlider();
    void collageGridSpacingSlider();
    void collageScrambleButton();
    void updateControls();
    void okBtn() { close(); }
    void cancelBtn() { close(); }
    // Asks for picture files (the picture open panel) and appends them.
    void addPictures();
    void removeAllPictures();
    // Places the pictures into the cells of the window that opened the generator.
    bool placeOnLabel();

    QComboBox *typePopup() const { return _collageTypePopup; }
    QSlider *countSlider() const { return _collageElementCountSlider; }
    QSlider *spacingSlider() const { return _collageGridSpacingSlider; }
    QPushButton *scrambleButton() const { return _collageScrambleButton; }
    QPushButton *addPicturesButton() const { return m_addPictures; }
    QPushButton *placeButton() const { return m_place; }
    QPushButton *okButton() const { return _btnOk; }
    QPushButton *cancelButton() const { return _btnCancel; }
    CCCollageGeneratorView *generatorView() const { return _collageGeneratorView; }

private:
    void fillColageTypePopup();
    void updatePictureControls();

    QLabel *_collageTypeLabel = nullptr;
    QComboBox *_collageTypePopup = nullptr;
    QLabel *_collageElementCountLabel = nullptr;
    QSlider *_collageElementCountSlider = nullptr;
    QLabel *_collageGridSpacingLabel = nullptr;
    QSlider *_collageGridSpacingSlider = nullptr;
    QLabel *_collageOrientationLabel = nullptr;
    QButtonGroup *_collageOrientationMatrix = nullptr;
    QPushButton *_collageScrambleButton = nullptr;
    CCCollageGeneratorView *_collageGeneratorView = nullptr;
    CCCollageFormat _collageFormat;
    QPushButton *_btnOk = nullptr;
    QPushButton *_btnCancel = nullptr;
    QPushButton *m_addPictures = nullptr;
    QPushButton *m_clearPictures = nullptr;
    QPushButton *m_place = nullptr;
    QLabel *m_pictureCount = nullptr;
    QStringList m_pictureFiles;
    QPointer<CCMainWindowController> m_window;
    bool m_updating = false;
};

class CollageGeneratorCommands : public WindowCommandSet
{
public:
    using WindowCommandSet::WindowCommandSet;

    bool respondsToAction(const QString &selector) const override;
    bool validateAction(const QString &selector, QAction *action) override;
    void performAction(const QString &selector, QAction *action) override;

    // One picture per cell, in cell order, while cells last; a file that gives no picture
    // takes no cell. The collage is scaled to fit the side on show and centred on it, each
    // picture fitted into its cell's frame with its proportions (cell shapes and turns are not
    // applied). One undo step "Insert"; answers the number placed.
    int placeCollage(const CCCollageFormat &format, const QStringList &files);
};

} // namespace lw
