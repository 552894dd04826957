#include "shell/toolbar_icons.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

namespace qf {

namespace {

// The sizes a toolbar asks for, twice the common ones included for screens
// that draw two pixels per point.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64};

// The sizes the program's own icons are drawn at (resources/icons).
constexpr int kShippedSizes[] = {16, 24, 32, 48};

// The disabled look: grey, lightened and half transparent. The styles' own
// disabled look only takes the colour out, which leaves an icon that is
// black, white or grey already as it was.
QPixmap greyed(const QPixmap& pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 96 + qGray(line[x]) * 5 / 8;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 9 / 20);
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}

QIcon withGreyedDisabledState(const QIcon& icon)
{
    QIcon result;
    for (const int size : kSizes) {
        const QPixmap normal = icon.pixmap(QSize(size, size), 1.0);
        if (normal.isNull()) continue;
        result.addPixmap(normal, QIcon::Normal);
        result.addPixmap(greyed(normal), QIcon::Disabled);
    }
    return result;
}

// The icon the program ships under a theme name; a null icon when it ships
// none.
QIcon shippedIcon(const QString& themeName)
{
    QIcon icon;
    for (const int size : kShippedSizes) {
        const QString file = QStringLiteral(":/toolbar/%1-%2.png").arg(themeName).arg(size);
        if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
    }
    return icon;
}

} // namespace

QIcon toolbarIcon(const QString& themeName, QStyle::StandardPixmap fallback, const QStyle& style)
{
    QIcon icon = QIcon::fromTheme(themeName);
    if (icon.isNull()) icon = shippedIcon(themeName);
    if (icon.isNull()) icon = style.standardIcon(fallback);
    return withGreyedDisabledState(icon);
}

} // namespace qf
