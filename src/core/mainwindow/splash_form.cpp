/*
 * Builds a frameless, always-on-top splash window of fixed size on a white background, with a
 * product picture and a centred version label placed at fractions of its size, and centres it on
 * the primary screen. The constructor ends by calling Form_Load, which fills the label. paintEvent
 * draws the frame, and Form_Unload waits before hiding the window.
 */
#include "core/mainwindow/splash_form.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "core/log/status_log.h"
#include "core/mainwindow/product_picture.h"
#include "core/session/session_settings.h"
#include "platform/ui/twips.h"

namespace qf {

const char* const kReleaseMonthYear = "December 2026";

frmSplash::frmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(twipsToPixels(5055), twipsToPixels(3270));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    const int w = width();
    const int h = height();
    auto* picture = new ProductPicture(this);
    picture->setObjectName(QStringLiteral("picProduct"));
    // For a 400 by 260 pixel window the picture sits at (40, 26) and is 320 by 156, and the label
    // sits at (40, 195) and is 320 by 32.
    picture->setGeometry(w / 10, h / 10, w * 8 / 10, h * 6 / 10);

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_version->setTextFormat(Qt::PlainText);
    m_version->setAlignment(Qt::AlignCenter);
    m_version->setGeometry(w / 10, h * 3 / 4, w * 8 / 10, h / 8);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Without a primary screen the window keeps its default position.
        move(area.center() - rect().center());
    }
    Form_Load();
}

void frmSplash::Form_Load()
{
    m_version->setText(QStringLiteral("Version :- ") + versionText() + QStringLiteral("   ")
                       + QString::fromLatin1(kReleaseMonthYear));
}

void frmSplash::Form_Unload()
{
    Delay(2);
    // Hiding does not delete the window; in startUp its unique_ptr does that.
    hide();
}

void frmSplash::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Framing lines: an outer border and a rule above the version.
    QPainter painter(this);
    painter.setPen(QPen(QColor(33, 50, 94), 2));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    painter.setPen(QPen(QColor(46, 125, 50), 1));
    // Three-quarters of the height is the label's top, so the rule sits 4 pixels above the label.
    const int y = height() * 3 / 4 - 4;
    painter.drawLine(width() / 10, y, width() * 9 / 10, y);
}

} // namespace qf
