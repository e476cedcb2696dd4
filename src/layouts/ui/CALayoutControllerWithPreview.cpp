#include "CALayoutControllerWithPreview.h"

#include "CAEnvironment.h"
#include "FTDocumentTypes.h"
#include "ImageRegistry.h"
#include "LayoutEditorRules.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace lw {

namespace {

constexpr int kPreviewSide = 220;

} // namespace

CALayoutControllerWithPreview::CALayoutControllerWithPreview(QWidget *parent)
    : CALayoutController(parent)
{
    m_imageView = new QLabel(sideArea());
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setFixedSize(kPreviewSide, kPreviewSide);
    m_paperSizeTextField = new QLabel(sideArea());
    m_paperSizeTextField->setObjectName(QStringLiteral("paperSizeTextField"));
    m_paperSizeTextField->setAlignment(Qt::AlignCenter);
    m_paperSizeTextField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = static_cast<QVBoxLayout *>(sideArea()->layout());
    layout->addWidget(m_imageView);
    layout->addWidget(m_paperSizeTextField);
    layout->addStretch(1);
    sideArea()->show();
}

CALayoutControllerWithPreview::~CALayoutControllerWithPreview() = default;

QString CALayoutControllerWithPreview::paperSizeText() const
{
    return m_paperSizeTextField->text();
}

QImage CALayoutControllerWithPreview::layoutBackground(const QString &name)
{
    if (ImageRegistry::contains(name)) {
        return ImageRegistry::image(name);
    }
    // A layout names a file of the folder, never a path elsewhere.
    if (name.isEmpty() || name != QFileInfo(name).fileName() || name == QLatin1String("..")) {
        return {};
    }
    const QImage image(QDir(CAEnvironment::layoutBackgroundsPath()).filePath(name));
    if (!image.isNull()) {
        ImageRegistry::setImage(name, image);
    }
    return image;
}

void CALayoutControllerWithPreview::updateFormat()
{
    m_format = chooser().selectedLayout(chooser().currentTab());
    m_paperSizeTextField->setText(layoutSizeLine(m_format.get(), docType()));
    drawFormat();
}

void CALayoutControllerWithPreview::drawFormat()
{
    if (!m_format) {
        // Nothing selected (a search that matches nothing): no picture of an unlisted layout.
        m_imageView->clear();
        return;
    }
    const LayoutChooserPreview::Drawing drawing = LayoutChooserPreview::drawingFor(*m_format, docType());
    if (drawing == LayoutChooserPreview::Drawing::None) {
        return;
    }
    // The envelope chooser's window switch; other panes never draw the window.
    const bool window =
        docType() == documentTypeEnvelope && chooser().canUseWindow() && chooser().useWindow();
    const QImage image =
        LayoutChooserPreview::draw(drawing, *m_format, QSizeF(m_imageView->contentsRect().size()), window,
                            &CALayoutControllerWithPreview::layoutBackground);
    m_imageView->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void CALayoutControllerWithPreview::resizeEvent(QResizeEvent *event)
{
    CALayoutController::resizeEvent(event);
    drawFormat();
}

} // namespace lw
