/*
 * Builds the About box's picture, version label and OK button at fixed fractions of a fixed size,
 * then fills in the version. Showing or activating the box turns the fault and edit commands off;
 * OK accepts the dialog.
 */
#include "shell/about_form.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/windows/child_windows.h"
#include "shell/product_picture.h"
#include "core/session/session_settings.h"
#include "platform/ui/title_bar.h"
#include "platform/ui/twips.h"

namespace qf {

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    announceTitleBarButtonsOnShow(*this);
    setWindowTitle(QStringLiteral("About Quillfern"));
    setFixedSize(twipsToPixels(4320), twipsToPixels(2415));
    setModal(true);

    const int w = width();
    // Every child's place is a fraction of this fixed size. For a width of 288 pixels, the picture
    // starts at 288/20 = 14 and is 288*9/20 = 129 wide.
    const int h = height();
    auto* picture = new ProductPicture(this);
    picture->setObjectName(QStringLiteral("picProduct"));
    picture->setGeometry(w / 20, h / 10, w * 9 / 20, h * 6 / 10);

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_version->setTextFormat(Qt::PlainText);
    m_version->setGeometry(w / 2, h / 4, w * 9 / 20, h / 6);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_ok->setGeometry(w * 3 / 5, h * 7 / 10, w / 4, h / 6);
    // Esc rejects a dialog, Enter presses the default button: both close the box.
    connect(m_ok, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    // Must run after m_version is created, since it writes that label's text.
    Form_Load();
}

void frmAbout::Form_Load() { m_version->setText(QStringLiteral("Version ") + versionText()); }

void frmAbout::Form_Activate()
{
    SetFaultCommands(false);
    SetEditCommands(kFalse, kFalse, kFalse);
}

void frmAbout::cmdOK_Click() { accept(); }

void frmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first showing may come before any activation event, so the commands go off here as well
    // as on each reactivation.
    Form_Activate();
}

bool frmAbout::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(event);
}

} // namespace qf
