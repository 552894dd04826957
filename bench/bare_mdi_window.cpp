// The start-up benchmark's yardstick: a bare Qt MDI window (a main window
// around an MDI area) with the program's menu tree and toolbar, its icons
// taken from the style as the program's are, as the program's own main
// window wrote them out (see exit_once_started.cpp).
//   bare_mdi_window <folder with menus.txt>
// Shown and run like the program; the preloaded hook ends it once shown.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTextStream>
#include <QToolBar>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_mdi_window <folder with menus.txt>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QFile file(folder.filePath(QStringLiteral("menus.txt")));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bare_mdi_window: no menus.txt\n");
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare MDI window"));
    window.setCentralWidget(new QMdiArea(&window));
    auto* toolBar = new QToolBar(&window);
    window.addToolBar(Qt::TopToolBarArea, toolBar);

    // menus[d] is the open menu at depth d; depth 0 entries go on the bar.
    QList<QMenu*> menus;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char('\t'));
        const QString& kind = f.value(0);
        if (kind == QLatin1String("W")) {
            window.resize(f.value(1).toInt(), f.value(2).toInt());
            continue;
        }
        if (kind == QLatin1String("T-")) {
            toolBar->addSeparator();
            continue;
        }
        if (kind == QLatin1String("T")) {
            const int standard = f.value(4).toInt();
            const QIcon icon = standard >= 0 ? window.style()->standardIcon(QStyle::StandardPixmap(standard))
                                             : QIcon(folder.filePath(f.value(3)));
            QAction* button = toolBar->addAction(icon, f.value(2));
            button->setEnabled(f.value(1) == QLatin1String("1"));
            continue;
        }
        const int depth = f.value(1).toInt();
        menus.resize(depth);
        QMenu* parent = depth > 0 ? menus.value(depth - 1) : nullptr;
        QAction* action = nullptr;
        if (kind == QLatin1String("M")) {
            auto* menu = new QMenu(f.value(4), &window);
            action = parent ? parent->addMenu(menu) : window.menuBar()->addMenu(menu);
            menus.append(menu);
        } else if (!parent) {
            continue;
        } else if (kind == QLatin1String("S")) {
            action = parent->addSeparator();
        } else {
            action = parent->addAction(f.value(4));
            if (!f.value(5).isEmpty()) action->setShortcut(QKeySequence(f.value(5)));
        }
        action->setVisible(f.value(2) == QLatin1String("1"));
        action->setEnabled(f.value(3) == QLatin1String("1"));
    }

    window.show();
    return app.exec();
}
