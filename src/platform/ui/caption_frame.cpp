#include "platform/ui/caption_frame.h"

#include <QEvent>
#include <QGroupBox>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace qf {

namespace {

// Paints a frame's line at half its caption's height, broken where the
// caption stands, instead of the style's frame below the caption.
class CaptionOnLine final : public QObject {
public:
    explicit CaptionOnLine(QGroupBox* frame) : QObject(frame), m_frame(frame) { frame->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_frame || event->type() != QEvent::Paint || m_frame->title().isEmpty()) return false;
        QPainter painter(m_frame);
        const QFontMetrics metrics = m_frame->fontMetrics();
        const QString caption = QString(m_frame->title()).remove(QLatin1Char('&'));
        const int indent = metrics.averageCharWidth();
        const QRect text(indent, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());

        QRegion clip(m_frame->rect());
        clip -= text;
        painter.setClipRegion(clip);
        // An etched line, as a frame's border is drawn.
        qDrawShadeRect(&painter, m_frame->rect().adjusted(0, metrics.height() / 2, 0, 0), m_frame->palette(), true, 1,
                       0);
        painter.setClipping(false);
        m_frame->style()->drawItemText(&painter, text.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                       m_frame->palette(), m_frame->isEnabled(), caption, QPalette::WindowText);
        return true;
    }

private:
    QGroupBox* m_frame;
};

} // namespace

void putCaptionOnFrameLine(QGroupBox& frame) { new CaptionOnLine(&frame); }

} // namespace qf
