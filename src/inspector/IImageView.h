#pragma once
// IImageView: the image well of the properties panel (fill image, custom mask). It shows one
// picture scaled into a grey bezel, takes dropped pictures (catalog picture names, files,
// picture data), never takes the keyboard focus, and draws a focus ring while it is "on" (the
// custom mask in use). A picture's name travels with the image as its text "name"
// (imageName / setImageName), the picture reference the rest of the program knows it by.

#include <QFrame>
#include <QImage>

class QMimeData;

namespace lw {

class IImageView : public QFrame
{
    Q_OBJECT

public:
    explicit IImageView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override;

    // The picture a drop of `data` gives, named as the rest of the program names it; a null
    // image when it gives none (a web picture not loaded yet, an unreadable file).
    static QImage imageFromDrop(const QMimeData *data);

signals:
    // A picture was dropped and is now shown (the view's action).
    void imageDropped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QImage m_image;
    bool m_on = false;
};

QString imageName(const QImage &image);
void setImageName(QImage &image, const QString &name);
// A picture key value (a shared picture image or a QImage) as a named QImage; null for
// anything else.
QImage imageFromValue(const QVariant &value);
// A named QImage as the picture value the object wrappers take (a shared picture image that
// carries the name); nothing for a null image.
QVariant valueFromImage(const QImage &image);

} // namespace lw
