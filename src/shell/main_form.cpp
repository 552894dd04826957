#include "shell/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "core/database/connection.h"
#include "core/subsystem_hooks.h"
#include "core/log/status_log.h"
#include "core/session/session_file.h"
#include "core/session/session_settings.h"
#include "mail/responder_log.h"
#include "platform/clock.h"
#include "platform/db/data_source.h"
#include "platform/program_files.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "platform/ui/desktop.h"
#include "platform/ui/qt_prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_keys.h"
#include "shell/about_form.h"
#include "shell/database_view.h"
#include "shell/menu_item_state.h"
#include "shell/product_picture.h"
#include "shell/session_commands.h"
#include "statistics/frm_statistics.h"
#include "statistics/statistics_export.h"

namespace qf {

namespace {

const QString kSizeSection = QStringLiteral("Settings");
const QString kWidthKey = QStringLiteral("MainWidth");
const QString kHeightKey = QStringLiteral("MainHeight");
constexpr int kDefaultSizeTwips = 6500;

struct PanelEntry {
    const char* key;
    const char* text;
    const char* toolTip;
    int widthTwips;
    bool visible;
    bool enabled;
};

const PanelEntry kPanels[] = {
    {"Status", "Status :", "Last status message", 1440, true, true},
    {"Offline", "Working Offline", "Connection status", 1650, false, true},
    {"Online", "Working Online", "Connection status", 1650, false, true},
    {"User", "", "Engineer login", 600, true, true},
    {"Admin", "ADMIN", "Administration mode disabled", 700, true, false},
    {"Contract", "CONTRACT", "Not working with a contract customer", 1050, true, false},
    {"Date", "", "Current date", 900, true, true},
    {"Time", "", "Current time", 600, true, true},
};

const char* const kPanelKeyProperty = "qfPanelKey";

// A stored size in twips; missing or not a number gives the default.
int storedSizeTwips(const QString& key)
{
    const auto text = readStoredSetting(kSizeSection, key);
    if (!text) return kDefaultSizeTwips;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1.0e9) return kDefaultSizeTwips;
    return static_cast<int>(std::lround(value));
}

// The place of the Status panel in the status bar. Its text changes with
// every status line; standing in the bar itself, each new text would have
// the bar laid out again and every panel and frame of it repainted. Held
// here, the panel fills the holder, whose size is one line of the panel's
// text at the panel's least width, whatever the text says: a new text
// repaints the panel alone.
class PanelHolder final : public QWidget {
public:
    PanelHolder(QLabel* panel, QWidget* parent) : QWidget(parent), m_panel(panel) { panel->setParent(this); }

    QSize sizeHint() const override
    {
        const QMargins frame = m_panel->contentsMargins();
        return {m_panel->minimumWidth(),
                m_panel->fontMetrics().height() + 2 * m_panel->margin() + frame.top() + frame.bottom()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { m_panel->setGeometry(rect()); }

private:
    QLabel* m_panel;
};

} // namespace

// The progress bar, noting when it was last painted: the frame that paces
// its steps runs from there.
class MainForm::ProgressBar final : public QProgressBar {
public:
    using QProgressBar::QProgressBar;
    QElapsedTimer painted;  // invalid until the first paint

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QProgressBar::paintEvent(event);
        painted.start();
    }
};

MainForm::MainForm() : m_data1(std::make_unique<db::DataSource>())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quillfern"));
    setWindowIcon(productIcon());
    move(twipsToPixels(165), twipsToPixels(450));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    // A child that does not fit the work area (the fault windows at the
    // default window size) can still be scrolled into view.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The keys every window shares come before the area's own.
    installWindowKeys();
    // A child that becomes active with no control chosen puts the focus on
    // its first one, so that typing goes into it.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* child) {
        if (child && child->widget()) focusFirstControl(child->widget());
    });

    buildMenus();
    buildToolBar();
    buildStatusBar();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(60000);
    connect(m_timer, &QTimer::timeout, this, &MainForm::Timer1_Timer);
    m_timer->start();
    Timer1_Timer();

    // Session files dropped anywhere on the window are opened.
    setAcceptDrops(true);

    setMainWindow(this);
    setPromptOwner(this);
}

MainForm::~MainForm()
{
    if (mainWindow() == this) setMainWindow(nullptr);
    if (promptOwner() == this) setPromptOwner(nullptr);
}

void MainForm::buildStatusBar()
{
    // The progress bar sits in its own strip under the work area, just above
    // the status bar. A plain strip: a toolbar's bevel would be painted anew
    // with every progress step.
    auto* work = new QWidget(this);
    auto* workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    workLayout->setSpacing(0);
    workLayout->addWidget(m_mdiArea, 1);
    m_progressArea = new QWidget(work);
    m_progressArea->setObjectName(QStringLiteral("ProgressBarArea"));
    auto* stripLayout = new QHBoxLayout(m_progressArea);
    stripLayout->setContentsMargins(4, 4, 4, 4);
    workLayout->addWidget(m_progressArea);
    setCentralWidget(work);
    m_progressBar = new ProgressBar(m_progressArea);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressFrame = new QTimer(this);
    m_progressFrame->setSingleShot(true);
    connect(m_progressFrame, &QTimer::timeout, this, &MainForm::paintProgressValue);
    stripLayout->addWidget(m_progressBar);
    setProgressVisible(false);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(m_statusBar);
    for (const PanelEntry& entry : kPanels) {
        const QString key = QString::fromLatin1(entry.key);
        auto* panel = new QLabel(QString::fromUtf8(entry.text), m_statusBar);
        panel->setObjectName(QStringLiteral("sbStatusBar_") + key);
        panel->setProperty(kPanelKeyProperty, key);
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setToolTip(QString::fromUtf8(entry.toolTip));
        panel->setMinimumWidth(twipsToPixels(entry.widthTwips));
        panel->setEnabled(entry.enabled);
        panel->setVisible(entry.visible);
        panel->installEventFilter(this);
        if (key == QLatin1String("Status")) {
            auto* holder = new PanelHolder(panel, m_statusBar);
            holder->setVisible(entry.visible);
            m_statusBar->addWidget(holder, 1);
        } else {
            m_statusBar->addWidget(panel);
        }
        m_panels.insert(key, panel);
    }
}

void MainForm::Form_Load()
{
    resize(twipsToPixels(storedSizeTwips(kWidthKey)), twipsToPixels(storedSizeTwips(kHeightKey)));
}

QAction* MainForm::menuItem(const QString& name) const { return m_menuItems.value(name); }
QAction* MainForm::toolbarButton(const QString& key) const { return m_buttons.value(key); }
QLabel* MainForm::statusPanel(const QString& key) const { return m_panels.value(key); }

// --- MainWindowPort ---------------------------------------------------------

void MainForm::setStatusText(const QString& text) { setPanelText(QStringLiteral("Status"), text); }

void MainForm::setMenuEnabled(const QString& name, bool enabled)
{
    if (QAction* item = menuItem(name)) setItemEnabled(item, enabled);
}

void MainForm::setMenuVisible(const QString& name, bool visible)
{
    if (QAction* item = menuItem(name)) item->setVisible(visible);
}

bool MainForm::isMenuEnabled(const QString& name) const
{
    const QAction* item = menuItem(name);
    return item && itemEnabled(*item);
}

bool MainForm::isMenuVisible(const QString& name) const
{
    const QAction* item = menuItem(name);
    return item && item->isVisible();
}

void MainForm::setButtonEnabled(const QString& key, bool enabled)
{
    if (QAction* button = toolbarButton(key)) button->setEnabled(enabled);
}

bool MainForm::isButtonEnabled(const QString& key) const
{
    const QAction* button = toolbarButton(key);
    return button && button->isEnabled();
}

void MainForm::setPanelVisible(const QString& key, bool visible)
{
    QLabel* panel = statusPanel(key);
    if (!panel) return;
    panel->setVisible(visible);
    // A held panel's holder takes its place in the bar, or gives it up.
    if (panel->parentWidget() != m_statusBar) panel->parentWidget()->setVisible(visible);
}

void MainForm::setPanelEnabled(const QString& key, bool enabled)
{
    if (QLabel* panel = statusPanel(key)) panel->setEnabled(enabled);
}

void MainForm::setPanelText(const QString& key, const QString& text)
{
    if (QLabel* panel = statusPanel(key)) panel->setText(text);
}

void MainForm::setPanelToolTip(const QString& key, const QString& tip)
{
    if (QLabel* panel = statusPanel(key)) panel->setToolTip(tip);
}

bool MainForm::isPanelVisible(const QString& key) const
{
    const QLabel* panel = statusPanel(key);
    return panel && !panel->isHidden();
}

bool MainForm::isPanelEnabled(const QString& key) const
{
    const QLabel* panel = statusPanel(key);
    return panel && panel->isEnabled();
}

QString MainForm::panelText(const QString& key) const
{
    const QLabel* panel = statusPanel(key);
    return panel ? panel->text() : QString();
}

QString MainForm::panelToolTip(const QString& key) const
{
    const QLabel* panel = statusPanel(key);
    return panel ? panel->toolTip() : QString();
}

// Progress steps often come far faster than a screen shows frames (the
// connection's ten steps take a few milliseconds); painting the bar for each
// is work nobody sees. A value set within a frame of the bar's last paint is
// held back and painted when the frame is due, or sooner when the bar is
// shown or hidden. A caller that then works without letting events through
// shows the bar as it was painted: at most a frame's progress behind.
constexpr int kProgressFrameMs = 16;

QProgressBar* MainForm::progressBar() const { return m_progressBar; }

void MainForm::setProgressValue(int value)
{
    m_progressValue = value;
    if (m_progressBar->isVisible() && m_progressBar->painted.isValid()) {
        const qint64 since = m_progressBar->painted.elapsed();
        if (since < kProgressFrameMs) {
            if (!m_progressFrame->isActive()) m_progressFrame->start(int(kProgressFrameMs - since));
            return;
        }
    }
    paintProgressValue();
}

void MainForm::paintProgressValue()
{
    m_progressFrame->stop();
    // The bar would repaint itself at once; every progress step lets events
    // through straight after, which paints it with the rest of the window.
    m_progressBar->setUpdatesEnabled(false);
    m_progressBar->setValue(m_progressValue);
    m_progressBar->setUpdatesEnabled(true);
}

void MainForm::setProgressVisible(bool visible)
{
    if (m_progressFrame->isActive()) paintProgressValue();
    m_progressArea->setVisible(visible);
}

bool MainForm::isProgressVisible() const { return !m_progressArea->isHidden(); }

int MainForm::progressValue() const { return m_progressValue; }

void MainForm::setBusyPointer(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

db::DataSource& MainForm::Data1() { return *m_data1; }

void MainForm::setToolbarVisible(bool visible) { m_toolBar->setVisible(visible); }
void MainForm::setStatusbarVisible(bool visible) { m_statusBar->setVisible(visible); }

// --- Shell handlers ---------------------------------------------------------

void MainForm::sbStatusBar_PanelDblClick(const QString& key)
{
    const SessionSettings& s = settings();
    if (key == QLatin1String("Status")) {
        if (s.DebugOn == kTrue && s.DebugShortcut == kTrue
            && !openInEditor(resolveProgramFile(s.DebugFileName)))
            LogStatus(QStringLiteral("Failed to open the debug file in the text editor"));
    } else if (key == QLatin1String("Offline")) {
        mnuDatabaseConnect_Click();
    } else if (key == QLatin1String("Online")) {
        mnuDatabaseDisconnect_Click();
    } else if (key == QLatin1String("User")) {
        if (!mailRefusesSessionChange()) ShowOptionsDialog(2);
    } else if (key == QLatin1String("Admin")) {
        if (s.AdminUser == kTrue && !openInEditor(resolveProgramFile(appState().CurrentSessionFile)))
            LogStatus(QStringLiteral("Failed to open the session file in the text editor"));
    }
}

void MainForm::Timer1_Timer()
{
    const QDateTime t = now();
    setPanelText(QStringLiteral("Date"), shortDateText(t));
    setPanelText(QStringLiteral("Time"), QLocale::system().toString(t.time(), QLocale::ShortFormat));
}

void MainForm::mnuFileExit_Click() { close(); }

void MainForm::mnuHelpAbout_Click()
{
    frmAbout about(this);
    about.exec();
}

bool MainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QVariant key = watched->property(kPanelKeyProperty);
        if (key.isValid()) {
            sbStatusBar_PanelDblClick(key.toString());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Only drops that carry files are offered to the window; which file is
// taken is decided when it is dropped.
void MainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainForm::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    MDIForm_OLEDragDrop(event->mimeData());
}

// The toolbars are fixed parts of the window; no menu offers to hide them.
QMenu* MainForm::createPopupMenu() { return nullptr; }

// --- Closing ----------------------------------------------------------------

void MainForm::closeEvent(QCloseEvent* event)
{
    if (queryUnload())
        event->accept();
    else
        event->ignore();
}

bool MainForm::queryUnload()
{
    const QString title = QStringLiteral("Quillfern Exit Failure");
    if (appState().OpenWindowCount > 0) {
        messageBox(QStringLiteral("You cannot leave the application whilst windows remain open"),
                   BoxIcon::Information, title);
        return false;
    }
    if (appState().MailInProgress == kTrue) {
        messageBox(QStringLiteral("You cannot leave the application whilst the email responder is in action"),
                   BoxIcon::Information, title);
        return false;
    }

    // Each closing step runs whatever became of the one before it.
    const auto step = [](auto&& work) {
        try {
            work();
        } catch (const std::exception&) {
        } catch (...) {
        }
    };
    step([] { LogStatus(QStringLiteral("Leaving Quillfern")); });
    step([this] { storeWindowSize(); });
    step([] {
        if (settings().AutoSaveConfig == kTrue) SaveSessionFile(appState().CurrentSessionFile);
    });
    step([] {
        if (settings().DebugOn == kTrue) WriteDebugFileFooter();
    });
    step([] { SetCapsLock(0); });
    step([] { removeOldExportWorkbooks(); });
    return true;
}

void MainForm::storeWindowSize()
{
    if (isMinimized()) return;
    writeStoredSettings(kSizeSection, {{kWidthKey, QString::number(pixelsToTwips(width()))},
                                       {kHeightKey, QString::number(pixelsToTwips(height()))}});
}

} // namespace qf
