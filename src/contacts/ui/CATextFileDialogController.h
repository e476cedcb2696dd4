#pragma once
// CATextFileDialogController: the text-file import dialog. It previews a delimited-text table
// one record at a time, field by field, lets the user choose encoding and delimiter, say whether
// the first row holds titles, and map each field to a contact field key. The mapping is edited
// on a working copy of the table's registry and handed back to the table when the dialog ends
// (Import answers 0, Cancel 1). Shown through ModalPresenter; the table must outlive the run.
// The delimiter list (with any delimiter a table brought) lasts as long as the controller.

#include <QDialog>
#include <QMap>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace lw {

class CADelimitedText;

class CATextFileDialogController : public QDialog
{
    Q_OBJECT
public:
    enum Column { NumberColumn = 0, HeaderColumn = 1, DataColumn = 2, KeysColumn = 3 };
    using Done = std::function<void(int result)>;

    explicit CATextFileDialogController(QWidget *parent = nullptr);
    ~CATextFileDialogController() override;

    // The process-wide controller, made on first use.
    static CATextFileDialogController &sharedController();

    // "skip" then the contact field keys; the index is the menu tag. A table's header may
    // register further keys (an export's numbered columns), offered after these.
    static const QStringList &keyList();

    // Shows the dialog on `window` for `table`; `done` gets 0 (Import) or 1 (Cancel) after the
    // working registry went back to the table.
    void openDialog(CADelimitedText &table, bool delimiterEnabled, bool encodingEnabled,
                    bool autoHeader, QWidget *window, Done done);
    // The same, waiting for the answer (for the importer's synchronous dialog hook).
    int runDialog(CADelimitedText &table, bool delimiterEnabled, bool encodingEnabled,
                  bool autoHeader, QWidget *window);

    // ---- The dialog's actions (also driven by tests).
    void keyChange(int row, int tag);
    void headerCheck(bool on);
    void prevContact();
    void nextContact();
    void changeEncoding(int index);
    void changeDelimiter(int index);
    void btnOK();
    void btnCancel();

    // ---- What the dialog shows.
    QString dataStringForRow(int row) const;
    QString headerStringForRow(int row) const;
    // The key shown for a field ("skip" when none maps to it).
    QString keyForRow(int row) const;
    const QMap<QString, int> &registry() const { return m_registry; }
    const QStringList &delimiterList() const { return m_delimiterList; }
    int currentRecord() const { return m_currRecord; }

    QTableWidget *tableView() const { return m_tableView; }
    QCheckBox *headerCheckBox() const { return m_headerCheck; }
    QPushButton *prevButton() const { return m_prevRecord; }
    QPushButton *nextButton() const { return m_nextRecord; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QComboBox *delimiterButton() const { return m_delimiterButton; }
    QComboBox *encodingButton() const { return m_encodingButton; }
    QLabel *info() const { return m_info; }
    // The sentence the dialog shows about the file or the mapping; empty when none shows.
    QString notice() const;

private:
    void updateControls();
    void updateKeys();
    void updateNotice(bool refused);
    void reloadTable();
    void finish(int result);
    int addDelimiterItem(const QString &delimiter);

    QTableWidget *m_tableView = nullptr;
    QCheckBox *m_headerCheck = nullptr;
    QPushButton *m_prevRecord = nullptr;
    QPushButton *m_nextRecord = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_import = nullptr;
    QComboBox *m_delimiterButton = nullptr;
    QComboBox *m_encodingButton = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_notice = nullptr;

    CADelimitedText *m_delimitedText = nullptr;
    QMap<QString, int> m_registry;
    QStringList m_keys = keyList();
    QStringList m_delimiterList;
    int m_delimiterIndex = 0;
    QStringList m_encodingList;
    int m_currRecord = 0;
    bool m_bAutoHeader = false;
    bool m_reloading = false;
    Done m_done;
};

} // namespace lw
