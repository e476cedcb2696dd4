#pragma once
// CACustAddrFormatEditorController: the custom address-format editor, a sheet on the document
// window with two faces. The list face shows the stored custom formats (CustomFormatStore) with
// Add, Edit, Remove, Apply and Close; the design face edits one format: fields are dragged from
// the palette into the 9 by 6 grid (CATextCellMatrix twice), within it, back to the palette or
// into the trash (CATrashImageView) and saved, compacted, under the name typed. The grid model,
// the compaction and the stored list are headless (CustomFormatGrid, CustomFormatStore); this
// class only wires them to widgets. Damaged stored formats load what can be read and say what
// was left out. The caller hands in the merge-field vocabulary, the default format's tree and
// what Apply and a stored change do. Main thread only; owned by its parent window.

#include "CustomFormatGrid.h"
#include "CustomFormatStore.h"
#include "UndoManager.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace lw {

class CAddressFormat;
class CATextCellMatrix;
class CATrashImageView;
class CCHelpButton;
class UserDefaults;

class CACustAddrFormatEditorController : public QDialog
{
    Q_OBJECT
public:
    struct Vocabulary {
        CustomFormatGrid::KeyForCategory keyFor;
        CustomFormatGrid::CategoryForKey categoryFor;
        std::function<QString(textCategory)> labelFor;
    };
    enum Face { ListFace = 0, DesignFace = 1 };

    CACustAddrFormatEditorController(Vocabulary vocabulary, UserDefaults &defaults,
                                     QWidget *parent = nullptr);
    ~CACustAddrFormatEditorController() override;

    // The tree of the default template and country without barcode, for Add (null: empty grid).
    void setDefaultFormatProvider(std::function<std::unique_ptr<CAddressFormat>()> provider);
    // Apply: the stored index and "FormatName" of the chosen format.
    void setApplyHandler(std::function<void(int index, const QString &title)> handler);
    // After every stored change (the address-format controller rereads, documents refresh).
    void setFormatsChangedHandler(std::function<void()> handler);

    // Shows the sheet on its list face.
    void showSheet();

    // The buttons' actions.
    void doAddCustomFormat();
    void doEditCustomFormat();
    void doDeleteCustomFormat();
    void onOkButton();
    void onApplyButton();
    void onDesignOkButton();
    void onDesignCancelButton();
    void onDesignClearButton();

    Face face() const;
    int editingIndex() const { return m_editingIndex; }
    int selectedRow() const;
    void selectRow(int row);
    const CustomFormatGrid &grid() const { return m_grid; }
    CustomFormatGrid &grid() { return m_grid; }
    UndoManager &gridUndoManager() { return m_gridUndo; }
    CATextCellMatrix *paletteMatrix() const { return m_palette; }
    CATextCellMatrix *gridMatrix() const { return m_gridView; }
    CATrashImageView *trashView() const { return m_trash; }
    QScrollArea *paletteScrollArea() const { return m_paletteScroll; }
    QListWidget *formatsTable() const { return m_table; }
    QLineEdit *nameField() const { return m_nameField; }
    CCHelpButton *helpButton() const { return m_helpButton; }
    // The message about a damaged format or a failed save; empty when all is well.
    QString errorText() const;

    // Escape: Cancel on the design face, Close on the list face.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildListFace(QWidget *face);
    void buildDesignFace(QWidget *face);
    void reloadTable();
    void updateCtrl();
    void displayTemplateView();
    void displaySelectionView();
    void placeHelpButton();
    void fillFromDefault();
    void notifyChanged();
    void showError(const QString &text);

    void startDrag(CATextCellMatrix *source, int category, int row, int column,
                   QPoint globalPos);
    void moveDrag(QPoint globalPos);
    void endDrag(QPoint globalPos);
    bool isOver(const QWidget *widget, QPoint globalPos) const;

    Vocabulary m_vocabulary;
    CustomFormatStore m_store;
    CustomFormatGrid m_grid;
    UndoManager m_gridUndo;
    std::function<std::unique_ptr<CAddressFormat>()> m_defaultFormat;
    std::function<void(int, const QString &)> m_apply;
    std::function<void()> m_changed;
    int m_editingIndex = -1;
    bool m_isAddNew = false;

    struct Drag {
        bool active = false;
        textCategory category = textCategoryNone;
        CustomFormatGrid::Cell source;
    } m_drag;

    QStackedWidget *m_tabView = nullptr;
    QListWidget *m_table = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_applyButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_listError = nullptr;
    QLineEdit *m_nameField = nullptr;
    QScrollArea *m_paletteScroll = nullptr;
    CATextCellMatrix *m_palette = nullptr;
    int m_paletteWidening = 0; // how much wider than kCellWidth the palette's labels made it
    CATextCellMatrix *m_gridView = nullptr;
    CATrashImageView *m_trash = nullptr;
    QLabel *m_designError = nullptr;
    QLabel *m_dragImage = nullptr;
    CCHelpButton *m_helpButton = nullptr;
};

} // namespace lw
