#pragma once
// What the Add, Edit and Delete dialogs share: each is an MDI child of the
// main window, cascaded and counted in OpenWindowCount; becoming active
// switches Caps Lock on, the fault commands off and Cut, Copy and Paste on.
// Each is for one item type, chosen by SetupType, which captions the one
// tab of its tab strip after the item and shows that type's panel; every
// panel and control is kept by name. There is no OK button: closing asks a
// Yes/No/Cancel question. Yes carries out the dialog's action (CloseType)
// and No skips it, each reported on the status line, and in both cases the
// window closes; Cancel keeps it open as it was.
//
// A dialog derives from DataDialog, gives its name, title and closing
// texts, builds its panels, and implements caption(), the setup of each
// type and CloseType(). Whoever opened it may connect to closed() to
// refresh what the dialog may have changed.

#include <QRect>
#include <QHash>
#include <QString>
#include <QWidget>
#include <span>

#include "platform/prompts.h"

class QGroupBox;
class QLabel;
class QMdiSubWindow;
class QTabWidget;

namespace qf {

// The layout the dialogs share, in twips: the window's client size, the tab
// strip, and the panels over it, one per kind, parked outside the window
// until their kind is chosen.
namespace dialog_layout {
inline constexpr int kWindowWidth = 6270;
inline constexpr int kWindowHeight = 4635;
inline constexpr QRect kTabStrip{120, 120, 6015, 4395};
inline constexpr int kPanelWidth = 5775;
inline constexpr int kPanelTop = 480;
inline constexpr int kPanelShownLeft = 240;
inline constexpr int kPanelParkedLeft = -20000;
} // namespace dialog_layout

// A rectangle given in twips, in pixels.
QRect twipsRect(int left, int top, int width, int height);
QRect twipsRect(const QRect& twips);

// A frame that rows of a panel stand in: its name, caption and whether it
// is enabled at the start.
struct PanelFrame {
    const char* name;
    const char* caption;
    bool enabled;
};

// Lays out the rows of one panel, top to bottom: each row a label on the
// left and its control on the right; consecutive rows of one frame stand in
// that frame. Frames and labels are named and recorded in controls (labels
// as the control's name followed by "Label"); the caller creates each
// control inside container() and names it.
class PanelRows {
public:
    // frames: every frame that a row may name.
    PanelRows(QWidget* panel, QHash<QString, QWidget*>& controls, std::span<const PanelFrame> frames);
    // The widget the next row stands in: the frame of that name (opened
    // with its caption and start state when it is not the current one), or
    // the panel itself for no frame.
    QWidget* container(const char* frame);
    // Places a row in the current container; returns its label.
    QLabel* addRow(const QString& label, QWidget* control, int heightTwips);
    // Closes the last frame.
    void finish();

private:
    QWidget* m_panel;
    QHash<QString, QWidget*>& m_controls;
    std::span<const PanelFrame> m_frames;
    QGroupBox* m_frame = nullptr;
    int m_top = 240;
    int m_frameTop = 0;
};

// What a field gaining the focus sets on the main window's Cut, Copy and Paste.
enum class OnFocus { Nothing, CopyOnly, All };

class DataDialog : public QWidget {
    Q_OBJECT

public:
    ~DataDialog() override;

    // Chooses the type ("Customer", ...): loads the window on first use,
    // captions its tab with caption(), reports the opening and runs the
    // type's setup. A text that names no type shows no panel.
    void SetupType(const QString& temp);
    QString ItemType() const { return m_itemType; }
    // The item's name in every line and box: "New " or "Existing " followed
    // by the type.
    virtual QString caption() const = 0;
    // Carries out the dialog's action on the item as its fields stand now.
    virtual void CloseType() = 0;

    // Loads the window on first use: shows it in the main window's MDI area
    // (a window of its own when there is none), placed by the cascade and
    // counted in OpenWindowCount, and makes it the active child. Later calls
    // do nothing.
    void Form_Load();
    bool isLoaded() const { return m_loaded; }

    // Run whenever the dialog becomes the active child window: Caps Lock
    // on, the fault commands off, Cut, Copy and Paste on. A dialog that
    // wants other edit commands overrides it and calls this first.
    virtual void Form_Activate();

    // The closing question and its answer; true when the window may close.
    // Reached through close() (the window's close button, the main window,
    // a test); Yes and No close, Cancel refuses.
    bool Form_QueryUnload();

Q_SIGNALS:
    // The dialog has closed (after Yes or No); it is deleted soon after.
    void closed();

protected:
    // The question asked on closing, and how the status line reports the
    // answer: "Attempting to " verb and the caption for Yes, the caption,
    // " not " and done for No.
    struct CloseTexts {
        const char* question;
        const char* verb;
        const char* done;
    };

    // name: the window's objectName; title: its title. Every dialog has the
    // same client size and tab strip.
    DataDialog(const char* name, const QString& title, const CloseTexts& texts);

    // The setup of the type SetupType was given, if it names one.
    virtual void setupType(const QString& type) = 0;

    // A new panel, named name and parked outside the window, kept under key.
    QWidget* addPanel(const char* key, const char* name, int heightTwips);
    // Brings the panel kept under that name into view and focuses the control.
    void showPanel(const char* panel, const char* focus);
    // A panel, frame, control or label by the name it is kept under.
    template <typename T = QWidget>
    T* control(const char* name) const
    {
        return static_cast<T*>(m_controls.value(QString::fromLatin1(name)));
    }
    // Sets Cut, Copy and Paste for a field that gained the focus.
    static void setEditCommandsOnFocus(OnFocus onFocus);

    void closeEvent(QCloseEvent* event) override;

    QTabWidget* m_tabStrip = nullptr;
    QHash<QString, QWidget*> m_controls;  // panels by key, frames, controls and labels by name

private:
    // The closing steps every dialog takes once it is certain to close.
    void Form_Unload();

    CloseTexts m_closeTexts;
    QString m_itemType;
    QMdiSubWindow* m_subWindow = nullptr;
    bool m_loaded = false;
    bool m_unloaded = false;
};

// A new dialog of the given type, shown and set up; it deletes itself when
// it closes.
template <typename Dialog>
Dialog* openDataDialog(const QString& itemType)
{
    auto* dialog = new Dialog;
    dialog->SetupType(itemType);
    return dialog;
}

} // namespace qf
