#include "refdata/data_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextEdit>

#include "core/log/main_window_port.h"
#include "core/log/status_log.h"
#include "core/mainwindow/child_windows.h"
#include "core/mainwindow/main_form.h"
#include "platform/twips.h"

namespace qf {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QRect twipsRect(const QRect& twips) { return twipsRect(twips.left(), twips.top(), twips.width(), twips.height()); }

QString controlText(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (auto* box = qobject_cast<const QTextEdit*>(control)) return box->toPlainText();
    if (auto* list = qobject_cast<const QComboBox*>(control)) return list->currentText();
    return {};
}

DataDialog::DataDialog(const QString& caption, int widthTwips, int heightTwips)
{
    setWindowTitle(caption);
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

DataDialog::~DataDialog() = default;

void DataDialog::Form_Load()
{
    if (m_loaded) return;
    m_loaded = true;
    MainForm* main = mainForm();
    if (main && main->mdiArea()) {
        QMdiArea* area = main->mdiArea();
        // Fixed single border: a title bar with minimise and close, no maximise.
        m_subWindow = area->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                   Qt::WindowCloseButtonHint);
        m_subWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_subWindow->setWindowTitle(windowTitle());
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
    const BoxAnswer answer =
        prompts().messageBox(closeQuestion(), BoxButtons::YesNoCancel, BoxIcon::Question, programTitle());
    if (answer != BoxAnswer::Yes && answer != BoxAnswer::No) return false;
    closeAnswered(answer);
    return true;
}

void DataDialog::closeEvent(QCloseEvent* event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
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
    Q_EMIT closed();
}

} // namespace qf
