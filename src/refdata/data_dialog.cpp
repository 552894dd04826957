/*
 * Builds the fixed-size data dialogs that open in the main window's MDI area, laid out in twips.
 * PanelRows places labelled controls row under row on a panel, opening a group box when a row
 * names a frame and closing it through finish() when a row for another frame or for none comes;
 * each label, control and frame is registered by object name in the dialog's control table.
 * DataDialog makes its tab strip at construction; SetupType loads the window once through
 * Form_Load and then hands over to the subclass's setupType. A close asks the close question, and
 * Form_Unload then turns off the main window's save and print commands and emits closed().
 */
#include "refdata/data_dialog.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/windows/child_windows.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_keys.h"

namespace qf {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QRect twipsRect(const QRect& twips) { return twipsRect(twips.left(), twips.top(), twips.width(), twips.height()); }

namespace {
// Rows of a panel, in twips.
constexpr int kRowPitch = 420;
constexpr int kRowHeight = 315;
constexpr int kLabelLeft = 120;
constexpr int kFieldLeft = 1920;
constexpr int kFrameTitle = 300;
} // namespace

PanelRows::PanelRows(QWidget* panel, QHash<QString, QWidget*>& controls, std::span<const PanelFrame> frames)
    : m_panel(panel), m_controls(controls), m_frames(frames)
{
}

QWidget* PanelRows::container(const char* frame)
{
    // Rows for the frame already open share its group box; any other frame, or none, closes the
    // open one first.
    if (m_frame && frame && m_frame->objectName() == QLatin1String(frame)) return m_frame;
    finish();
    if (!frame) return m_panel;
    // A name not in m_frames takes the first entry's caption and enabled state, so m_frames must
    // not be empty.
    const PanelFrame* def = &m_frames.front();
    for (const PanelFrame& f : m_frames) {
        if (qstrcmp(f.name, frame) != 0) continue;
        def = &f;
        break;
    }
    m_frame = new QGroupBox(QString::fromLatin1(def->caption), m_panel);
    m_frame->setObjectName(QString::fromLatin1(frame));
    m_frame->setEnabled(def->enabled);
    m_controls.insert(m_frame->objectName(), m_frame);
    // The frame starts at the panel row reached so far, and m_top restarts below the frame's title
    // because rows inside it are placed in the frame's own coordinates.
    m_frameTop = m_top;
    m_top = kFrameTitle;
    return m_frame;
}

QLabel* PanelRows::addRow(const QString& text, QWidget* control, int heightTwips)
{
    QWidget* parent = m_frame ? static_cast<QWidget*>(m_frame) : m_panel;
    const int panelWidth = dialog_layout::kPanelWidth;
    // A field runs to 240 twips short of the panel's right edge, and inside a frame 240 less
    // again, matching the frame's own width of kPanelWidth - 240.
    const int width = (m_frame ? panelWidth - 240 : panelWidth) - kFieldLeft - 240;
    auto* label = new QLabel(text, parent);
    label->setObjectName(control->objectName() + QStringLiteral("Label"));
    label->setGeometry(twipsRect(kLabelLeft, m_top, kFieldLeft - kLabelLeft - 60, kRowHeight));
    control->setGeometry(twipsRect(kFieldLeft, m_top, width, heightTwips));
    label->setBuddy(control);
    m_controls.insert(label->objectName(), label);
    m_controls.insert(control->objectName(), control);
    // A row of kRowHeight advances by kRowPitch (315 + 105 = 420); a taller control advances by
    // its height plus the same 105 gap.
    m_top += heightTwips + (kRowPitch - kRowHeight);
    return label;
}

void PanelRows::finish()
{
    if (!m_frame) return;
    // With the frame at 500 and two rows inside, m_top is 300 + 420 + 420 = 1140: the frame is
    // 1260 high and the next panel row starts at 500 + 1140 + 240 = 1880, 120 below it.
    m_frame->setGeometry(twipsRect(120, m_frameTop, dialog_layout::kPanelWidth - 240, m_top + 120));
    m_top = m_frameTop + m_top + 120 + 120;
    m_frame = nullptr;
}

DataDialog::DataDialog(const char* name, const QString& title, const CloseTexts& texts) : m_closeTexts(texts)
{
    setWindowTitle(title);
    setFixedSize(twipsToPixels(dialog_layout::kWindowWidth), twipsToPixels(dialog_layout::kWindowHeight));
    setObjectName(QString::fromLatin1(name));
    m_tabStrip = new QTabWidget(this);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip"));
    m_tabStrip->setGeometry(twipsRect(dialog_layout::kTabStrip));
    // One empty page carries the tab, whose text SetupType sets to the caption.
    m_tabStrip->addTab(new QWidget, QString());
    // Ctrl+Tab turns the dialog's own tabs, not the main window's children.
    turnPagesByKeys(m_tabStrip->tabBar(), m_tabStrip);
}

DataDialog::~DataDialog() = default;

void DataDialog::SetupType(const QString& temp)
{
    m_itemType = temp;
    // Form_Load runs first, so the window is placed and active before the subclass sets itself up.
    Form_Load();
    m_tabStrip->setTabText(0, caption());
    LogStatus(QStringLiteral("Opening - ") + caption());
    setupType(temp);
}

QWidget* DataDialog::addPanel(const char* key, const char* name, int heightTwips)
{
    using namespace dialog_layout;
    auto* panel = new QWidget(this);
    panel->setObjectName(QString::fromLatin1(name));
    // Panels start at the parked position; showPanel moves one to the shown position and gives the
    // focus to the named control.
    panel->setGeometry(twipsRect(kPanelParkedLeft, kPanelTop, kPanelWidth, heightTwips));
    m_controls.insert(QString::fromLatin1(key), panel);
    return panel;
}

void DataDialog::showPanel(const char* panel, const char* focus)
{
    control(panel)->move(twipsToPixels(dialog_layout::kPanelShownLeft), twipsToPixels(dialog_layout::kPanelTop));
    control(focus)->setFocus(Qt::OtherFocusReason);
}

void DataDialog::setEditCommandsOnFocus(OnFocus onFocus)
{
    if (onFocus == OnFocus::Nothing) return;
    // All enables the first and last edit commands too; any other value but Nothing enables only
    // the middle one.
    const IntBool all = onFocus == OnFocus::All ? kTrue : kFalse;
    SetEditCommands(all, kTrue, all);
}

void DataDialog::Form_Load()
{
    // Repeated SetupType calls add the window to the area only once.
    if (m_loaded) return;
    m_loaded = true;
    if (QMdiArea* area = mainMdiArea()) {
        // Fixed single border: a title bar with minimise and close, no maximise.
        m_subWindow = area->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                   Qt::WindowCloseButtonHint);
        // Deleting the frame on close deletes the dialog inside it; without an area the dialog
        // itself is deleted on close.
        m_subWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_subWindow->setWindowTitle(windowTitle());
        // Only the activation of this dialog's own frame sets the commands again, so switching
        // back to it from another child restores them.
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
            if (active && active == m_subWindow) Form_Activate();
        });
    }
    placeChildWindow(*this);
    if (m_subWindow) {
        m_subWindow->show();
        m_subWindow->mdiArea()->setActiveSubWindow(m_subWindow);
        // An area whose main window is not active (offscreen, minimised)
        // activates nothing; the new dialog still counts as the active one.
        if (m_subWindow->mdiArea()->activeSubWindow() != m_subWindow) Form_Activate();
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
        show();
        Form_Activate();
    }
}

void DataDialog::Form_Activate()
{
    SetCapsLock(1);
    SetFaultCommands(false);
    SetEditCommands(kTrue, kTrue, kTrue);
}

bool DataDialog::Form_QueryUnload()
{
    const BoxAnswer answer = prompts().messageBox(QString::fromLatin1(m_closeTexts.question),
                                                  BoxButtons::YesNoCancel, BoxIcon::Question, programTitle());
    if (answer == BoxAnswer::Yes) {
        LogStatus(QStringLiteral("Attempting to ") + QLatin1String(m_closeTexts.verb) + QLatin1Char(' ') + caption());
        CloseType();
    } else if (answer == BoxAnswer::No) {
        LogStatus(caption() + QStringLiteral(" not ") + QLatin1String(m_closeTexts.done));
    } else {
        return false;
    }
    return true;
}

void DataDialog::closeEvent(QCloseEvent* event)
{
    // After Form_Unload, a later close event, such as the one the frame's close passes on to the
    // dialog, is accepted without asking again.
    if (m_unloaded) {
        event->accept();
        return;
    }
    // Cancel keeps the dialog open; Yes and No both close it.
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
    // Closing the dialog itself (rather than its frame) takes the frame
    // along; a frame already closing ignores the second request.
    if (m_subWindow) m_subWindow->close();
}

void DataDialog::Form_Unload()
{
    // Set first, so the closes that follow skip the question.
    m_unloaded = true;
    releaseChildWindow();
    if (MainWindowPort* main = mainWindow()) {
        for (const char* name : {"mnuFilePrint", "mnuFilePrintPreview", "mnuFaultsSave"})
            main->setMenuEnabled(QString::fromLatin1(name), false);
        main->setButtonEnabled(QStringLiteral("Save"), false);
        main->setButtonEnabled(QStringLiteral("Print"), false);
    }
    SetEditCommands(kFalse, kFalse, kFalse);
    SetCapsLock(0);
    // Emitted last, after the commands were turned off.
    Q_EMIT closed();
}

} // namespace qf
