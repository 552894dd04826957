/*
 * Draws the product picture, a fern frond with a quill nib and optionally the product name
 * beneath, into any rectangle it is given. The widget's paintEvent and the icon engine both call
 * the static draw, so the window picture and the icon come from the same drawing at whatever size
 * is asked for. productIcon hands out a QIcon backed by the engine, which renders its pixmaps at
 * 16, 32 and 64 pixels only when the icon is first painted, sized or asked for a pixmap, and
 * serves every later request from that cached icon.
 */
#include "shell/product_picture.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace qf {

namespace {
// The frond and leaflets are painted in kFern; the nib and the name in kInk.
const QColor kFern(46, 125, 50);
const QColor kInk(33, 50, 94);
} // namespace

ProductPicture::ProductPicture(QWidget* parent, bool withName)
    : QWidget(parent), m_withName(withName)
{
    // Only the drawing itself covers the parent; the rest of the widget stays see-through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProductPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, rect(), m_withName);
}

// save and restore bracket every change, so the caller's painter leaves in the state it came in.
void ProductPicture::draw(QPainter& painter, const QRectF& rect, bool withName)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF art = rect;
    // With the name, the top 70% holds the art and the bottom 30% the text: a 100 by 100 rect
    // gives art 100 by 70 and a name strip 30 high.
    if (withName) art.setHeight(rect.height() * 0.7);
    const double side = std::min(art.width(), art.height());
    // The largest square centred in the art area: art 100 by 70 gives side 70 and a square running
    // from x 15 to 85 and y 0 to 70.
    const QRectF square(art.center().x() - side / 2, art.top() + (art.height() - side) / 2, side, side);

    // The frond: a curved stem with leaflets shrinking towards the tip.
    QPainterPath stem;
    const QPointF base(square.left() + side * 0.30, square.bottom() - side * 0.05);
    const QPointF tip(square.left() + side * 0.45, square.top() + side * 0.05);
    const QPointF bend(square.left() + side * 0.10, square.top() + side * 0.45);
    stem.moveTo(base);
    stem.quadTo(bend, tip);
    // The stem pen is 3% of the side but never under one pixel: at 16 px, 0.48 becomes 1.
    painter.setPen(QPen(kFern, std::max(1.0, side * 0.03), Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(stem);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFern);
    constexpr int kLeaflets = 7;
    // i runs from 1 to 6, so six pairs of leaflets sit between base and tip with none at either
    // end. Length shrinks linearly: at 64 px, t = 1/7 gives about 12.7 and t = 6/7 about 5.6.
    for (int i = 1; i < kLeaflets; ++i) {
        const double t = static_cast<double>(i) / kLeaflets;
        const QPointF at = stem.pointAtPercent(t);
        const double length = side * 0.22 * (1.0 - t * 0.7);
        const double angle = stem.angleAtPercent(t);
        for (int sideSign : {-1, 1}) {
            painter.save();
            painter.translate(at);
            // angleAtPercent measures degrees counter-clockwise while rotate turns clockwise,
            // hence the negation; the two leaflets splay 60 degrees to either side of the stem.
            painter.rotate(-angle + sideSign * 60.0);
            // Each leaflet starts at the stem point and extends along the rotated x axis, centred
            // on it, 0.36 of its length wide.
            painter.drawEllipse(QRectF(0, -length * 0.18, length, length * 0.36));
            painter.restore();
        }
    }

    // The quill nib, slanted across the right half.
    painter.save();
    // The nib's coordinates below are relative to this origin, 70% across and 55% down the square,
    // turned 30 degrees clockwise.
    painter.translate(square.left() + side * 0.70, square.top() + side * 0.55);
    painter.rotate(30);
    QPainterPath nib;
    nib.moveTo(0, side * 0.40);
    // Two mirrored cubic curves from bottom to top and back form a closed symmetric nib about 0.82
    // of the side long.
    nib.cubicTo(side * 0.12, side * 0.10, side * 0.10, -side * 0.25, 0, -side * 0.42);
    nib.cubicTo(-side * 0.10, -side * 0.25, -side * 0.12, side * 0.10, 0, side * 0.40);
    painter.setBrush(kInk);
    painter.drawPath(nib);
    painter.setPen(QPen(Qt::white, std::max(1.0, side * 0.015)));
    // The white slit down the nib's centre line, at least one pixel wide.
    painter.drawLine(QPointF(0, side * 0.36), QPointF(0, -side * 0.05));
    painter.restore();

    if (withName) {
        QRectF nameRect(rect.left(), art.bottom(), rect.width(), rect.height() - art.height());
        QFont font = painter.font();
        font.setBold(true);
        // Text height is 60% of the name strip, at least 8 pixels: a 30-pixel strip gives 18.
        font.setPixelSize(std::max(8, static_cast<int>(nameRect.height() * 0.6)));
        painter.setFont(font);
        painter.setPen(kInk);
        painter.drawText(nameRect, Qt::AlignCenter, QStringLiteral("Quillfern"));
    }
    painter.restore();
}

namespace {

// The picture at the icon's sizes, drawn the first time any of them is
// asked for rather than when the icon is set: a window icon that nothing
// shows (no title bar drawn yet, or none at all) costs nothing.
class ProductIconEngine final : public QIconEngine {
public:
    // Every request is answered by the cached icon from drawn(), which renders it on first use.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().availableSizes(mode, state);
    }
    // Reports non-null before anything is drawn, so a QIcon holding this engine counts as a real
    // icon from the start.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("ProductIconEngine"); }
    // The copy takes m_icon along, so a clone made after rendering does not draw again.
    QIconEngine* clone() const override { return new ProductIconEngine(*this); }

private:
    const QIcon& drawn()
    {
        // Renders only once: after the first call m_icon holds pixmaps and is no longer null.
        if (m_icon.isNull()) {
            // Three square sizes; QIcon serves any other size from these.
            for (int size : {16, 32, 64}) {
                QPixmap pixmap(size, size);
                pixmap.fill(Qt::transparent);
                QPainter painter(&pixmap);
                ProductPicture::draw(painter, QRectF(0, 0, size, size), false);
                // The painter is ended before the pixmap is handed to the icon, so the drawing is
                // complete when it is added.
                painter.end();
                m_icon.addPixmap(pixmap);
            }
        }
        return m_icon;
    }

    QIcon m_icon;
};

} // namespace

// The QIcon takes ownership of the engine it is given.
QIcon productIcon() { return QIcon(new ProductIconEngine); }

} // namespace qf
