// Fails when a Qt window library (Gui, Widgets, PrintSupport) is loaded into
// this program, which links the rules libraries only.
#include <QByteArray>
#include <QFile>
#include <cstdio>

int main()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the loaded libraries\n");
        return 2;
    }
    int found = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport"}) {
            if (line.contains(library)) {
                std::fprintf(stderr, "%s\n", line.constData());
                ++found;
            }
        }
    }
    return found == 0 ? 0 : 1;
}
