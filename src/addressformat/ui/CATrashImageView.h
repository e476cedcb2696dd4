#pragma once
// CATrashImageView: the trash of the custom address-format editor. A field dragged from the
// grid and dropped here leaves the format; while a field is over it the can shows darkened
// (the picture with black at 40% over its opaque parts only). The picture is drawn in code.

#include <QImage>
#include <QWidget>

namespace lw {

class CATrashImageView : public QWidget
{
    Q_OBJECT
public:
    explicit CATrashImageView(QWidget *parent = nullptr);

    void setDragOver(bool over);
    bool isDragOver() const { return m_dragOver; }

    static QImage trashImage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QImage m_highlightImage;
    bool m_dragOver = false;
};

} // namespace lw
