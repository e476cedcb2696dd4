#pragma once
// CCGeneratorsBrowserView: the picture generators (the pictures of the user's and the
// program's "Image Depot" folders) in a picture grid, with a button that opens the user's
// depot in the file manager (made first when missing) and two that send commands to the
// window's chain ("generatorsBrowserViewGenerateButton:", "generatorsBrowserViewGenerateAddButton:").
// Lists again on "GeneratorsNeedsReloadData Notification", and on "GeneratorsNeedsValidateData
// Notification" when the depots' top-level entries changed in number. The pictures pane shows it
// as its "generators" source.
// Main thread only.

#include <QWidget>

#include <functional>

class QPushButton;

namespace lw {

class CCPictCatalog;
class CFTCoreView;

class CCGeneratorsBrowserView : public QWidget
{
    Q_OBJECT
public:
    using ActionSender = std::function<void(const QString &selector)>;
    // Opens a folder in the file manager; tests swap it.
    using FolderOpener = std::function<bool(const QString &folder)>;

    // The depot folders, CCEnvironment's unless given.
    explicit CCGeneratorsBrowserView(QWidget *parent = nullptr, QString userDepot = QString(),
                                     QString appDepot = QString());
    ~CCGeneratorsBrowserView() override;

    void setActionSender(ActionSender sender) { m_sender = std::move(sender); }
    static void setFolderOpener(FolderOpener opener);

    CCPictCatalog *pictCatalog() const { return m_pictCatalog; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *rearrangeButton() const { return m_rearrangeButton; }
    QPushButton *generateButton() const { return m_generateButton; }
    QWidget *controlsBox() const { return m_controlsBox; }

    bool isLoaded() const { return m_isLoaded; }
    int topLevelCount() const { return m_nItems; }
    // Lists both depots (or empties the grid), then scrolls to the end when asked.
    bool loadPictures(bool list, bool scrollToRecent);
    // The add button follows the canvas: on while the first selected object is a picture.
    void updateWithCoreView(const CFTCoreView *coreView);
    // The rearrange button: makes the user's depot (and its parents) and opens it.
    bool openUserDepot();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_userDepot;
    QString m_appDepot;
    CCPictCatalog *m_pictCatalog = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_rearrangeButton = nullptr;
    QPushButton *m_generateButton = nullptr;
    QWidget *m_controlsBox = nullptr;
    ActionSender m_sender;
    bool m_isLoaded = false;
    int m_nItems = 0;
};

} // namespace lw
