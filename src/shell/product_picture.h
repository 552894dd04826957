#pragma once
// The product's picture, drawn by the program itself: a fern frond beside a
// quill nib over the name. Used on the splash screen, the About box and as
// the window icon.

#include <QIcon>
#include <QWidget>

class QPainter;

namespace qf {

class ProductPicture final : public QWidget {
    Q_OBJECT
public:
    explicit ProductPicture(QWidget* parent = nullptr, bool withName = true);

    // Draws the picture into rect.
    static void draw(QPainter& painter, const QRectF& rect, bool withName);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_withName;
};

// The picture without the name, as the windows' icon.
QIcon productIcon();

} // namespace qf
