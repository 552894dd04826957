/*
 * Answers the program's prompts with Qt dialogs and installs them as the Prompts every question
 * goes through. A message box is centred over the window it concerns: the modal dialog in front,
 * else a visible subwindow that activeMdiChild gives for the owner set by setPromptOwner, else
 * that owner or the active window. Input and file dialogs are parented to the owner. The file
 * dialogs and the printer setup hold a CapsLockSuspended while they are open.
 */
#include "platform/ui/qt_prompts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "platform/capslock.h"
#include "platform/ui/window_keys.h"

namespace qf {

namespace {

QPointer<QWidget> g_owner;

// The window a box is about: the dialog in front (the wizard, the options),
// else the active child of the main window, else the main window.
QWidget* boxWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* owner = g_owner.data();
    if (!owner) return QApplication::activeWindow();
    if (QMdiSubWindow* child = activeMdiChild(owner); child && child->isVisible()) return child;
    return owner;
}

// A message box that stands centred over the window it is about.
class CentredMessageBox final : public QMessageBox {
public:
    // The box is parented to the top-level window of the widget it concerns; the widget itself is
    // kept only to place the box.
    explicit CentredMessageBox(QWidget* over) : QMessageBox(over ? over->window() : nullptr), m_over(over) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        // Placing happens after the base class has handled the show; a widget that is gone or
        // hidden leaves the box where Qt put it.
        if (!m_over || !m_over->isVisible()) return;
        const QRect over(m_over->mapToGlobal(QPoint(0, 0)), m_over->size());
        // Example: a 600x400 widget at global (100,100) has its centre at (399,299), so a 300x120
        // box gets its top-left at (249,239).
        move(over.center() - QPoint(width() / 2, height() / 2));
    }

private:
    QPointer<QWidget> m_over;
};

class QtPrompts final : public Prompts {
public:
    BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon,
                         const QString& title) override
    {
        CentredMessageBox box(boxWindow());
        // Plain text, so a box text taken from outside is never read as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(boxTextForDisplay(text));
        box.setWindowTitle(title.isEmpty() ? programTitle() : title);
        switch (icon) {
        case BoxIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
        case BoxIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case BoxIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        QMessageBox::StandardButtons set;
        switch (buttons) {
        case BoxButtons::Ok: set = QMessageBox::Ok; break;
        case BoxButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
        case BoxButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
        case BoxButtons::YesNoCancel:
            set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        case BoxButtons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
        case BoxButtons::AbortRetryIgnore:
            set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
            break;
        }
        box.setStandardButtons(set);
        // Ok has no case here: it, and any result no case names, falls through to the handling
        // below.
        switch (box.exec()) {
        case QMessageBox::Cancel: return BoxAnswer::Cancel;
        case QMessageBox::Yes: return BoxAnswer::Yes;
        case QMessageBox::No: return BoxAnswer::No;
        case QMessageBox::Retry: return BoxAnswer::Retry;
        case QMessageBox::Abort: return BoxAnswer::Abort;
        case QMessageBox::Ignore: return BoxAnswer::Ignore;
        default: break;
        }
        // A box closed with Esc answers with its escape button.
        if (buttons == BoxButtons::OkCancel || buttons == BoxButtons::YesNoCancel
            || buttons == BoxButtons::RetryCancel) {
            // A box with a cancel-like button answers Cancel only when no button was clicked, and
            // Ok otherwise.
            return box.clickedButton() == nullptr ? BoxAnswer::Cancel : BoxAnswer::Ok;
        }
        return BoxAnswer::Ok;
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override
    {
        QInputDialog dialog(promptOwner());
        dialog.setWindowTitle(title.isEmpty() ? programTitle() : title);
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setLabelText(boxTextForDisplay(prompt));
        // The prompt may carry outside text: never let it be read as markup.
        for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
        dialog.setTextValue(defaultText);
        // Any rejection gives nullopt, while an accepted empty text comes back as an empty string.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.textValue();
    }

    std::optional<QString> openFileName(const FileDialogRequest& r) override
    {
        const CapsLockSuspended typedAsIs;
        const QString name =
            QFileDialog::getOpenFileName(promptOwner(), r.title, r.initialPath, r.filter);
        // The static dialog gives an empty name when cancelled, so an empty name reads as a
        // cancel.
        if (name.isEmpty()) return std::nullopt;
        return name;
    }

    std::optional<QString> saveFileName(const FileDialogRequest& r) override
    {
        const CapsLockSuspended typedAsIs;
        QFileDialog dialog(promptOwner(), r.title, r.initialPath, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }

    bool printerSetup(QPrinter& printer, const QString& title) override
    {
        const CapsLockSuspended typedAsIs;
        QPrintDialog dialog(&printer, promptOwner());
        // The title is used as given; unlike the boxes, an empty title is not replaced by the
        // program title.
        dialog.setWindowTitle(title);
        // The dialog sets the printer up; it prints nothing.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            if (QPushButton* confirm = buttons->button(QDialogButtonBox::Ok)) confirm->setText(QStringLiteral("OK"));
        return dialog.exec() == QDialog::Accepted;
    }
};

} // namespace

void installQtPrompts()
{
    // One instance for the program's whole life, so the pointer that setPrompts keeps stays valid;
    // calling this again reinstalls the same object.
    static QtPrompts instance;
    setPrompts(&instance);
}

// The owner is held in a guarded pointer, so promptOwner gives null once the owner is destroyed,
// and the dialogs then have no parent.
void setPromptOwner(QWidget* owner) { g_owner = owner; }
QWidget* promptOwner() { return g_owner.data(); }

} // namespace qf
