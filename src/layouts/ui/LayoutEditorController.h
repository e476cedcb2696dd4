#pragma once
// What the label and envelope layout editors share: the pane (`view`), the edited copy of a
// layout, the name field, the unit pop-up, the preview, OK and Cancel, and the number fields
// with their formatters. A field is told apart by its tag; a finished edit (Return or leaving
// the field) reaches `textField`, unless its formatter refuses the text: then the field keeps
// the focus and the pane shows why, and OK and a unit change do nothing until it is mended.
//
// The layout sheet shows `view()` and starts an edit with `setFormat`; OK emits `editorOK`
// with the flag given to `setFormat` once the fields are stored into the copy (`getFormat`),
// Cancel emits `editorCancel` and stores nothing. The controller owns its pane until a parent
// widget takes it; once a window deleted the pane, the controller does nothing any more.
// Lengths in the layout are points; fields show the layout's unit.

#include "CATemplateFormat.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace lw {

class CCNumberFormatter;

class LayoutEditorController : public QObject
{
    Q_OBJECT
public:
    ~LayoutEditorController() override;

    // The editor a layout sheet shows for a document type: the envelope editor for envelopes
    // (1), the label editor for labels (0) and postcards (45); null for any other type.
    static std::unique_ptr<LayoutEditorController> editorForDocumentType(documentType type);

    QWidget *view() const { return _view; }
    // Starts editing a copy of `layout`; `contextInfo` is handed back with editorOK.
    virtual void setFormat(const CATemplateFormat &layout, bool contextInfo) = 0;
    // The edited copy; null before the first setFormat.
    std::shared_ptr<CATemplateFormat> getFormat() const { return _format; }
    bool contextInfo() const { return _contextInfo; }

    // The edit field with that tag (4 name, lengths and counts as each editor lists), or null.
    QLineEdit *fieldWithTag(int tag) const;
    // The preview as last drawn.
    QImage previewImage() const { return _image; }

    // The buttons' actions: OK stores the fields (saveChanges) and emits editorOK, or stays
    // when a field's text is refused; Cancel emits editorCancel.
    void btnOK();
    void btnCancel();
    // Stores every field into the copy and makes it a custom layout; false (nothing stored)
    // while a field holds a text its formatter refuses.
    virtual bool saveChanges() = 0;
    // Applies one field to the copy by its tag, then redraws the preview.
    virtual void textField(QLineEdit *field) = 0;
    // Shows the copy in the controls.
    virtual void updateControls() = 0;
    virtual void updatePreview() = 0;
    // The unit pop-up: the field being edited is applied first; a refused text keeps the old
    // unit selected.
    void changeUnits(int index);

signals:
    void editorOK(bool contextInfo);
    void editorCancel();

protected:
    explicit LayoutEditorController(QObject *parent);

    enum class FieldKind { Text, Length, Count };
    // A line edit with its tag and object name; lengths get a formatter of their own.
    QLineEdit *makeField(const char *name, int tag, FieldKind kind);
    // Makes the shared widgets: name field, unit pop-up, preview, message line, buttons.
    void makeCommonControls();
    // A text of the layouts' string table, and a field's caption ("Width:") made from one.
    static QString vm(const char *key);
    static QLabel *caption(const char *key, QWidget *parent);
    // Lays the pane out: the editor's form beside the preview, the message line and the buttons
    // under them.
    void layOutPane(QGridLayout *form);
    // The rows of an editor's form: a caption and its field in two of its four columns, or one
    // widget across all four; `next` starts the next row.
    struct FormRows {
        QGridLayout *grid;
        int row = 0;
        void pair(QWidget *caption, QWidget *field, int column);
        void across(QWidget *widget);
        void next() { ++row; }
    };
    // The form's first row, the layout's name.
    void addNameRow(FormRows &rows);

    // Starts editing a copy of the layout; false when the pane is gone. `showEditedCopy` then
    // shows it, keeps the flag for editorOK and puts the focus into the name.
    bool takeCopy(const CATemplateFormat &layout);
    void showEditedCopy(bool contextInfo);
    // What every editor's controls show first: the name, the unit with its length formats and
    // the smallest width and height of a piece. Returns the display units per point.
    double showNameAndUnit(const CATemplateFormat &layout, QLineEdit *width, QLineEdit *height);
    // The first steps of storing the fields: the edit in progress ended, name and unit stored.
    // The points per display unit, or none while a field holds a refused text.
    std::optional<double> storeNameAndUnit();
    // A length field's value in points, in the unit given as points per display unit.
    float pointsOf(QLineEdit *field, double pointsPerUnit) const;

    CCNumberFormatter *formatterOf(QLineEdit *field) const;
    // Formats "0.00" (millimetres, unit 0) or "0.0000" (inches) for every length field.
    void setLengthFormats(int unit);
    // Limits (display units) checked when the user finishes an edit.
    void setFieldLimits(QLineEdit *field, std::optional<double> minimum,
                        std::optional<double> maximum);
    std::optional<double> fieldMaximum(QLineEdit *field) const;

    // The number a field shows, without its limits; 0 when it holds none.
    double fieldNumber(QLineEdit *field) const;
    void setFieldNumber(QLineEdit *field, double displayValue);
    // The count a count field holds: 0 for an empty text.
    int fieldCount(QLineEdit *field) const;
    int tagOf(QLineEdit *field) const;

    // Checks a field's text against its kind and limits; the reason when refused.
    bool checkField(QLineEdit *field, QString *why) const;
    // A length typed with a unit's name ("60 mm", "2 in", "12 pt", "3 cm") is rewritten as
    // the number in the unit the editor shows, whatever that unit is.
    void takeTypedUnit(QLineEdit *field);
    // Ends the edit in progress: every enabled field must hold an accepted text (the first that
    // does not gets the focus and the message), and the focused field is applied.
    bool commitEditing();
    void showFieldError(QLineEdit *field, const QString &why);
    void clearFieldError();

    // Preview image: `_image` shown unscaled in `_imageView`.
    void showImage(const QImage &image);
    QSizeF previewArea() const;

    // Keeps the focus in a field that holds a refused text.
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> _view;
    QLineEdit *_name = nullptr;
    QComboBox *_units = nullptr;
    QLabel *_imageView = nullptr;
    QLabel *_message = nullptr;
    QPushButton *_btnOk = nullptr;
    QPushButton *_btnCancel = nullptr;
    std::shared_ptr<CATemplateFormat> _format;
    QImage _image;
    bool _contextInfo = false;

private:
    void fieldEdited(QLineEdit *field);

    struct FieldInfo {
        int tag = 0;
        FieldKind kind = FieldKind::Text;
        CCNumberFormatter *formatter = nullptr;
        std::optional<double> minimum;
        std::optional<double> maximum;
    };
    QHash<QLineEdit *, FieldInfo> _fields;
    QLineEdit *_refusedField = nullptr;
};

} // namespace lw
