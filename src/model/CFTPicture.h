#pragma once
// CFTPicture: the design object that shows one image in a frame (class ID 6). On top of the
// base object it keeps a crop of the image (the picture value's source rectangle), a tint (the
// fill colour), a mask, an image opacity, tiling and a per-label image source for merging. The
// image, its reference text and the crop belong to the picture value (CDDPicture), which also
// draws and archives it; this class feeds it its settings. Filled basic shapes keep one
// privately as the holder of their image fill.
//
// Units: frame in points (y down); the crop in the image's own points (y up); angles radians.
// Ownership: owns both picture values and its copy of the image-path list; the page list,
// group or filled shape owns the picture.
//
// GetObjectData answers the shown image as a QImage (a PDF picture's 72 dpi rendering) for
// callers that only handle bitmaps; SetObjectData takes a QImage or a CDDPictureImagePtr, and
// pictureImage() gives the shared image itself (vector PDF pages stay vector).

#include "CDDPicture.h"
#include "CFTComponent.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace lw {

// Where a merged picture takes its images.
using pictureSource = int;
inline constexpr pictureSource pictureSourceContacts = 0;
inline constexpr pictureSource pictureSourceIPhoto = 1;
inline constexpr pictureSource pictureSourceImageList = 2;
inline constexpr pictureSource pictureSourceAperture = 3;
inline constexpr pictureSource pictureSourcePhotos = 4;

class CFTPicture : public CFTComponent
{
public:
    CFTPicture();
    explicit CFTPicture(const CDDPicture &picture);
    ~CFTPicture() override;

    // The default tile area (square points) of a new picture.
    static constexpr float kDefaultTileScale = 7621.0f;

    // Crop -------------------------------------------------------------------------------------

    // Sets the crop; unless tiled, the frame is rescaled so the image keeps its scale.
    virtual void setSrcRect(double x, double y, double width, double height);
    virtual bool hasSrcRect() const;
    virtual double getSrcRectX() const;
    virtual double getSrcRectY() const;
    virtual double getSrcRectWidth() const;
    virtual double getSrcRectHeight() const;
    virtual double getLastSrcX() const;
    virtual double getLastSrcY() const;
    virtual double getLastSrcWidth() const;
    virtual double getLastSrcHeight() const;
    virtual CDDPicture *getData();
    // The whole image as crop (frame rescaled), then the has-crop flag cleared.
    void clearSrcRect();

    // Merge ------------------------------------------------------------------------------------

    virtual void setPictureSourceState(bool merged);
    virtual bool getPictureSourceState() const;
    // Also drops the image-path list.
    virtual void setPictureSource(pictureSource source);
    virtual pictureSource getPictureSource() const;
    std::optional<QStringList> dataArray() const { return m_imagePaths; }
    void setDataArray(const std::optional<QStringList> &paths);
    int currentIndex() const { return m_currentIndex; }
    // The image for the merge state; null when there is none.
    CDDPictureImagePtr imageSuitableToState();
    // Supplies a contact's photo data for pictures merged from Contacts (none by default).
    using ContactImageProvider = std::function<QByteArray(const CFTPicture *)>;
    static void setContactImageProvider(ContactImageProvider provider);

    // The shown image ---------------------------------------------------------------------------

    // The picture value's image, loaded from its reference text when not loaded yet.
    CDDPictureImagePtr pictureImage();
    void setPictureImage(CDDPictureImagePtr image);
    // Keeps the frame; with `crop`, a centred crop of the frame's proportions.
    void setDataWithoutChangingBounds(CDDPictureImagePtr image, bool crop);

    // The object whose image is being dragged over, for the drop-target frame (none without a
    // provider; the canvas installs one).
    using PickedComponentProvider = std::function<const CFTComponent *()>;
    static void setPickedComponentProvider(PickedComponentProvider provider);

    // Overrides ---------------------------------------------------------------------------------

    int getClassID() const override;
    void Copy(const CFTComponent *source) override;
    bool Serialize(const CDDArchive &archive, ComponentList *list) override;

    bool canRotate() const override { return true; }
    bool canFlipX() const override { return true; }
    bool canFlipY() const override { return true; }
    bool canStrok() const override { return true; }
    bool CanHaveShadow() const override { return true; }
    bool canFill() const override { return true; }
    bool canSetImage() const override { return true; }
    bool hasImage() const override { return true; }
    bool hasImageOriginalSize() const override { return true; }
    int GetMenuAllowMask() const override { return 4; }
    std::set<fillType> supportedFillingType() const override;
    CFTComponent *GetFTFillingPicture() const override;

    void Draw(const CDDDrawer *drawer, bool selected, bool highlighted, bool forOutput) override;
    void DrawWithBleeds(const CDDDrawer *drawer, bool selected, double bleed, double x, double y,
                        double width, double height, bool highlighted, bool forOutput) override;
    CFTComponent *PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                         int modifierFlags) override;
    int PickMyDot(double x, double y, double tolerance) const override;
    void ModifyVectorForConstrain(int handle, double *dx, double *dy,
                                  int modifierFlags) const override;
    void Move(double dx, double dy, const CFTCoreView *view) override;
    void MoveDot(int &handle, double dx, double dy, const CFTCoreView *view) override;
    void StartOperation(operModeType mode, const CFTCoreView *view, int modifierFlags,
                        int handle) override;

    // Fill: the fill colour is the tint.
    void SetFilled(bool filled) override;
    void SetFillingType(fillType type) override;
    const CDDColor *GetFillColor() const override;
    void SetFillColor(const CDDColor *color) override;
    float GetOpacity() const override;
    void SetOpacity(float opacity) override;
    bool isTintedImage() const override;
    void setTintedImage(bool tinted) override;
    const CDDColor *GetTintImageColor() const override;
    void SetTintImageColor(const CDDColor *color) override;
    void SetFirstGradientFillColor(const CDDColor *color) override;
    void SetSecondGradientFillColor(const CDDColor *color) override;
    void SetGradientAngle(double angle) override;
    void SetGradientRadialAngle(double angle) override;
    void SetGradientOffset(double offset) override;
    void SetGradientRadialOffset(double offset) override;
    void SetGradientRadius(double radius) override;
    void SetGradientWidth(double width) override;

    bool IsMasked() const override;
    void SetMasked(bool masked) override;
    const CDDPicture *getMask() const override;
    // The stored reference of the picture or of its mask that was not taken when the record
    // was read ("../x", a link, a folder: nothing inside the package); empty when it was taken
    // or there was none. The commands that print say so, naming the object.
    const QString &refusedPictureRef() const { return m_refusedPictureRef; }
    const QString &refusedMaskRef() const { return m_refusedMaskRef; }
    void setMask(const CDDPicture &mask) override;
    float GetImageOpacity() const override;
    void SetImageOpacity(float opacity) override;
    void SetDataPlacing(placingMode mode) override;
    placingMode GetDataPlacing() const override;
    void SetTileScale(float scale) override;
    float GetTileScale() const override;
    bool isReplaceable() const override;
    void setReplaceable(bool replaceable) override;
    QString getURL() const override;
    QString getWebSiteURL() const override;
    CDDString getDataRef() const override;
    void setDataRef(const CDDString &reference) override;
    void onDelete() override;

    QVariant GetObjectData() const override;
    void SetObjectData(const QVariant &data) override;
    bool haveIterator() const override;
    void Reset() override;
    void Clear() override;
    void SetValue(int labelIndex) override;

private:
    void initDefaults();
    // The crop, or the whole image when there is none.
    QRectF effectiveCrop() const;
    void showImage(CDDPictureImagePtr image);
    void readPictureRecord(const CDDArchive &archive);
    void readMaskRecord(const CDDArchive &archive);
    // Brings a package file into the temporary area (or copies it there).
    static void prefetchFromPackage(CDDPicture &picture, const QString &packagePath);

    // `GetObjectData` is const but may load the image on first use.
    mutable CDDPicture m_picture;
    CDDPicture m_mask;
    QString m_refusedPictureRef;
    QString m_refusedMaskRef;
    float m_imageOpacity = 1.0f;
    bool m_masked = false;
    placingMode m_placingMode = 0;
    float m_tileScale = kDefaultTileScale;
    bool m_replaceable = false;
    double m_lastSrcX = 0.0;
    double m_lastSrcY = 0.0;
    double m_lastSrcWidth = 0.0;
    double m_lastSrcHeight = 0.0;
    pictureSource m_pictureSource = pictureSourceContacts;
    bool m_merged = false;
    std::optional<QStringList> m_imagePaths;
    qint32 m_currentIndex = 0;
};

} // namespace lw
