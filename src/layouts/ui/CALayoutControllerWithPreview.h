#pragma once
// CALayoutControllerWithPreview: the layout chooser with a drawn picture of the selected
// layout (LayoutChooserPreview) and the size line under it ("Page Size: Letter",
// "Page Size: 8.50*11.00 in"). The picture is redrawn from scratch on every selection, tab
// and "Use Window" change; without a selection the size line is empty and the last picture
// stays. Background pictures are looked up among the named images, else read from the
// layout backgrounds folder and registered. Main thread only.

#include "CALayoutController.h"
#include "LayoutChooserPreview.h"

class QLabel;

namespace lw {

class CALayoutControllerWithPreview : public CALayoutController
{
    Q_OBJECT
public:
    explicit CALayoutControllerWithPreview(QWidget *parent = nullptr);
    ~CALayoutControllerWithPreview() override;

    // The layout drawn last (a layout of the stores); null without a selection.
    const CATemplateFormat *format() const { return m_format.get(); }
    QLabel *imageView() const { return m_imageView; }
    QString paperSizeText() const;

    // The background picture of that file name: the named image, else the file of the
    // layout backgrounds folder (then registered under the name); null when neither.
    static QImage layoutBackground(const QString &name);

protected:
    void updateFormat() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawFormat();

    std::shared_ptr<CATemplateFormat> m_format;
    QLabel *m_imageView = nullptr;
    QLabel *m_paperSizeTextField = nullptr;
};

} // namespace lw
