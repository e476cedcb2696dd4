#pragma once
// CCEnvironment: the process-wide environment of the common layer. It answers where every
// resource and user folder lies, names and checks the temporary copies of pictures, reads and
// writes the general settings (the "FT…" user defaults), opens the web links named by the
// bundle settings, loads full-size clip art, and carries the progress state and stop flag of
// long imports. Almost everything is a static operation over UserDefaults::shared() and Paths.
//
// The class is abstract: the application's subclass (CAEnvironment) answers the factory hooks,
// creates the one instance and installs it with setSharedEnvironment(); the common layer
// reaches it through sharedEnvironment(). Hooks that nobody answered raise a PlatformException
// named "Not correct subclassing".
//
// Bundle settings (the web links, the bundle name) come from the resource
// "BundleSettings.plist"; a missing link does nothing. Lengths are not involved; delays are in
// seconds. Main thread only, except the stop flag and the two import counters, which the
// import thread reads and writes.

#include "MergeFieldVocabulary.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

namespace lw {

class CFTComponent;
class FTComponentWrapper;

// The texts of the notice shown before the web image search opens.
struct ImageSearchAlert {
    QString messageText;
    QString informativeText;
    QString buttonTitle;
    QString suppressionTitle;
};

class CCEnvironment : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool fixAspectRatio READ fixAspectRatio WRITE setFixAspectRatio NOTIFY
                   fixAspectRatioChanged)

public:
    ~CCEnvironment() override;

    // ---- Factory hooks

    // The installed environment; raises "Not correct subclassing" while none is installed.
    static CCEnvironment &sharedEnvironment();
    // Installs (or, with null, removes) the environment; the caller keeps ownership.
    static void setSharedEnvironment(CCEnvironment *environment);
    // The user-interface wrapper of a design object, from the provider installed with
    // setComponentWrapperProvider; raises "Not correct subclassing" while none is installed.
    static FTComponentWrapper *componentWithFTComponent(const CFTComponent *component);
    // Installs the wrapper provider here and in FTModelHooks, so that the model reaches the
    // same wrappers; an empty function removes it.
    static void
    setComponentWrapperProvider(std::function<FTComponentWrapper *(const CFTComponent *)> provider);
    // The document type name of the application's documents.
    virtual QString productDocumentType() const = 0;
    // The label of a merge-field kind; a null string for kinds without one.
    virtual QString getLabelFromTextCategory(textCategory category) const = 0;
    // The merge-field list of menus; empty in the common layer.
    virtual QList<MergeFieldItem> textCategoryTypes() const;
    // Whether menus and toolbars show the items of the companion text-art product: it exists
    // only for the other operating system, so here they could never act.
    static bool showGlyphoraInterfaceElements() { return false; }

    // ---- Folders and files. Resource folders lie under Paths::resourcesDir(), the user's
    // under Paths::dataDir().

    // The setting "FTSharedContentLibraryPath" with symbolic links resolved; without it
    // "/usr/share/labelwright-content", the shared collection of clip art and its index.
    static QString sharedContentLibraryPath();
    // Whether clip art, thumbnails and indices come from the resources rather than the shared
    // content library; decided once per run (see clipartIndicesFromBundleFor).
    static bool clipartIndicesFromBundle();
    // The decision itself: false only when the library's "ClipArt/English.lproj/clipart.idx"
    // is larger than 1,000,000 bytes (the full collection is installed there).
    static bool clipartIndicesFromBundleFor(const QString &contentLibraryPath);
    static QString contentLibraryPath();
    static QString bundleClipArtPath();          // resources/ClipArt/Images
    static QString clipArtPath();                // content library/ClipArt/Images
    static QString thumbClipArtPath();           // content library/ClipArt/Thumbnails
    static QString clipArtIndexPath();           // …/ClipArt/English.lproj/clipart.idx
    static QString clipArtCategoriesIndexPath(); // …/ClipArt/English.lproj/CategoriesIndex
    static QString maskPath();                   // resources/Masks/Images
    static QString thumbMaskPath();              // resources/Masks/Thumbnails
    static QString appLocalPath();               // the application-support folder
    static QString userTemplatesPath();          // appLocalPath/My Templates
    static QString picturePath();                // resources/Pictures
    static QString vignettaPath();               // resources/Vignetta
    static QString basicShapePath();             // resources/BasicShapes
    static QString templatePath();               // resources/templates
    static QString predefinedGeneratorsPath();   // resources/Image Depot
    static QString generatorsPath();             // appLocalPath/Image Depot
    static QString userSettingsPath();           // appLocalPath/CustomPapers.plist

    // ---- Bundle information and settings

    // The archive version of this program ("500").
    static QString bundleVersion();
    // The bundle setting "CFBundleName" ("Labelwright" without one).
    static QString bundleName();
    static QString bundleNameWithoutNumber();
    // `name` cut before its first decimal digit and trimmed ("Vellumet 6" gives "Vellumet").
    static QString nameWithoutNumber(const QString &name);
    // A text of the resource "BundleSettings.plist"; a null string when it is missing.
    static QString bundleSetting(const QString &key);

    // ---- Temporary copies of pictures, kept in a folder of the run's private temporary
    // folder. Names taken from outside (documents, drops) only ever name a file in it.

    // 0 to 98, drawn once per run.
    static int baseRandomNumber();
    // Paths::temporaryDir() + "/cv_refimg.<baseRandomNumber>"; empty when there is no
    // temporary folder. Not created here.
    static QString tempPath();
    // "si<base>-<n>" with a counter that starts at 0 and advances on every call.
    static QString tempFileGUID();
    // tempPath() joined with the first of the name's last component, "<stem>-1.<ext>",
    // "<stem>-2.<ext>", … (a name without extension: "<name>-1", …) that no entry of `folder`
    // occupies. Empty for a name that is no usable file name.
    static QString nextTempFileGUID(const QString &name, const QString &folder);
    // Whether the source and the file of its name in tempPath() both exist with equal
    // modification times and sizes (links not followed).
    static bool isValidateTempFileGUID(const QString &sourcePath);
    // Makes `folder` (one level) and copies the file into it under its own name; false when
    // the copy fails, also when the target exists.
    static bool copyFilePathToPath(const QString &filePath, const QString &folder);
    // False when tempPath() already holds a file of that name, else copyFilePathToPath.
    static bool copyToTempPath(const QString &filePath);
    // Makes tempPath() and copies the source there under the target's last component, with
    // the source's permissions and times; true when the file was copied.
    static bool copyFilePathToTempFilePath(const QString &sourcePath, const QString &targetName);
    // Removes the file of the path's last component from tempPath(); always true.
    static bool removeFilePathFromTempPath(const QString &path);

    // ---- General settings. Getters marked "stored" write their default the first time they
    // find the key missing.

    static bool checkSpellingAsYouTypeOnDefault(); // YES, not stored
    static void setCheckSpellingAsYouTypeOnDefault(bool on);
    static bool colorPanelVisible(); // NO, stored
    static void setColorPanelVisible(bool visible);
    static bool fontPanelVisible(); // NO, stored
    static void setFontPanelVisible(bool visible);
    // The display unit (a cardUnits value), kept by MeasurementUnits.
    static int measurementUnits();
    // Stores the unit and posts "MeasurementUnitsChangedNotify"; false for an unknown unit.
    static bool setMeasurementUnits(int units);
    // The font of new text (FTModelSettings); setDefaultFont stores it keyed-archived.
    static QFont defaultFont();
    static void setDefaultFont(const QFont &font);
    // Colours of layout guidelines, stored as colour data; a key holding no colour gets the
    // default written.
    static QColor lockedLayoutGuidelineColor(); // RGB 0.1, 0.1, 0.1, alpha 0.6
    static void setLockedLayoutGuidelineColor(const QColor &color);
    static QColor unlockedLayoutGuidelineColor(); // RGB 0, 0, 1, alpha 0.8
    static void setUnlockedLayoutGuidelineColor(const QColor &color);
    static bool edgeComponentsSnapping(); // YES, stored (FTModelSettings)
    static void setEdgeComponentsSnapping(bool on);
    static bool centerComponentsSnapping(); // NO, stored (FTModelSettings)
    static void setCenterComponentsSnapping(bool on);
    static bool isNeedShowWellcomeWindow(); // YES, stored
    static void setNeedShowWellcomeWindow(bool show);
    // Whole seconds (300, stored).
    static double autosavingDelay();
    // Stores the delay truncated to whole seconds and hands the exact value to the autosaving
    // handler; refuses (false) a delay that is negative, not finite or beyond an int.
    static bool setAutosavingDelay(double seconds);
    static int preferredDefaultAddressSource(); // 1 (work), stored (FTModelSettings)
    static void setPreferredDefaultAddressSource(int source);
    static bool saveAsTemplate(); // NO, stored
    static void setSaveAsTemplate(bool on);
    static bool renderCurrentPageOnly(); // YES, stored
    static void setRenderCurrentPageOnly(bool on);
    // "PictureViewItemId": the stored value as text, else "photos" (not stored).
    static QString pictureViewItemId();
    // Ignores an empty identifier; saves the settings.
    static void setPictureViewItemId(const QString &identifier);
    // "NeedShowGoogleImageSearchAlert": YES, stored.
    static bool needShowGoogleImageSearchAlert();
    static void setNeedShowGoogleImageSearchAlert(bool show);

    // ---- Web links. Each opens a bundle setting's http, https or mailto address in the
    // user's browser; false (and nothing opened) when the setting is missing or unusable.

    static bool gotoHomePage();        // "FTHomePageURL"
    static bool gotoGlyphora();        // "FTGlyphoraLinkURL"
    static bool gotoUsefulResources(); // "FTUsefulRecourcesURL"
    static bool gotoFotarni();         // "FTFotarniLinkURL"
    // A mail to "FTSupportMailAddress" with the subject "<name> (version <v> build <b>)".
    virtual bool sendFeedBack() const;
    // Shows the notice (through the presenter, while the setting asks for it), then opens the
    // image search for `text`.
    static bool gotoGoogleImageSearch(const QString &text);
    // The image search for `text` in the web browser, without the notice (the window showed
    // it); false when the address could not be made or no program of the desktop took it.
    static bool openGoogleImageSearch(const QString &text);
    // https://<"FTImageSearchHost", else www.google.com>/search?q=<text>&tbm=isch, the text
    // percent-escaped as UTF-8; invalid for an unusable host.
    static QUrl googleImageSearchUrl(const QString &text);
    static ImageSearchAlert imageSearchAlert();

    // ---- Pictures

    // The target of a symbolic link (chains followed) when `path` is one that resolves, else
    // `path` itself; null for null.
    static QString resolvedPathForAlias(const QString &path);
    // The clip-art picture `name` at full size: the image registered as "FULLSIZE_<name>" (the
    // prefix not doubled), else the file of that name in clipArtPath(), else in
    // bundleClipArtPath(), loaded and registered. Null for an empty or unsafe name or a file
    // that does not load.
    static QImage loadFullSizedImage(const QString &name);

    // ---- What the user interface plugs in (main thread; an empty function removes it)

    // Opens an address; the default is QDesktopServices::openUrl.
    static void setUrlOpener(std::function<bool(const QUrl &)> opener);
    // Shows the image-search notice and answers whether "Don't show again" was ticked.
    static void setImageSearchAlertPresenter(std::function<bool(const ImageSearchAlert &)> show);
    // Receives a new autosaving delay (the document controller's).
    static void setAutosavingDelayHandler(std::function<void(double)> handler);
    // Reads a layered "hpi" clip-art file; without a reader such files do not load.
    static void setLayeredPictureReader(std::function<QImage(const QString &)> reader);

    // ---- Per-run state of the instance

    bool fixAspectRatio() const { return m_fixAspectRatio; }
    void setFixAspectRatio(bool on);
    bool noAssistantRunMode() const { return m_noAssistantRunMode; }
    void setNoAssistantRunMode(bool on) { m_noAssistantRunMode = on; }
    bool loadAutoSavedFiles() const { return m_loadAutoSavedFiles; }
    void setLoadAutoSavedFiles(bool on) { m_loadAutoSavedFiles = on; }
    bool isAutoSavedDialogRunning() const { return m_isAutoSavedDialogRunning; }
    void setIsAutoSavedDialogRunning(bool on) { m_isAutoSavedDialogRunning = on; }
    // Read by the import thread between records.
    quint32 currentImportRecordIndex() const { return m_currImportRecordIndex; }
    void setCurrentImportRecordIndex(quint32 index) { m_currImportRecordIndex = index; }
    quint32 importRecordCount() const { return m_importRecordCount; }
    void setImportRecordCount(quint32 count) { m_importRecordCount = count; }
    bool isTerminateScriptExecutionFlag() const { return m_terminateScriptExecutionFlag; }
    // Clearing the flag also sets both counters to 0; setting it leaves them.
    void setTerminateScriptExecutionFlag(bool stop);

signals:
    void fixAspectRatioChanged(bool on);

protected:
    CCEnvironment();

    // Opens `url` through the installed opener; false for an invalid address or a scheme
    // other than http, https and mailto.
    static bool openUrl(const QUrl &url);

private:
    static bool openBundleLink(const QString &key);

    bool m_fixAspectRatio = true;
    std::atomic<bool> m_terminateScriptExecutionFlag = false;
    std::atomic<quint32> m_currImportRecordIndex = 0;
    std::atomic<quint32> m_importRecordCount = 0;
    bool m_loadAutoSavedFiles = true;
    bool m_isAutoSavedDialogRunning = false;
    bool m_noAssistantRunMode = false;
};

} // namespace lw
