#pragma once
// What the Add, Edit and Delete dialogs share: each is an MDI child of the
// main window, cascaded and counted in OpenWindowCount; becoming active
// switches Caps Lock on, the fault commands off and Cut, Copy and Paste on;
// and there is no OK button: closing asks a Yes/No/Cancel question. Yes
// carries out the dialog's action and No skips it, and in both cases the
// window closes; Cancel keeps it open as it was.
//
// A dialog derives from DataDialog, gives its caption and client size,
// calls Form_Load() once when it is first used, and implements
// closeQuestion() and closeAnswered(). Whoever opened it may connect to
// closed() to refresh what the dialog may have changed.

#include <QRect>
#include <QHash>
#include <QString>
#include <QWidget>

#include "platform/prompts.h"

class QGroupBox;
class QLabel;
class QMdiSubWindow;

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

// Lays out the rows of one panel, top to bottom: each row a label on the
// left and its control on the right; consecutive rows of one frame stand in
// that frame. Frames and labels are named and recorded in controls (labels
// as the control's name followed by "Label"); the caller creates each
// control inside container() and names it.
class PanelRows {
public:
    PanelRows(QWidget* panel, QHash<QString, QWidget*>& controls);
    // The widget the next row stands in: the frame of that name (opened
    // with its caption and start state when it is not the current one), or
    // the panel itself for no frame.
    QWidget* container(const char* frame, const char* caption, bool enabled);
    // Places a row in the current container; returns its label.
    QLabel* addRow(const QString& label, QWidget* control, int heightTwips);
    // Closes the last frame.
    void finish();

private:
    QWidget* m_panel;
    QHash<QString, QWidget*>& m_controls;
    QGroupBox* m_frame = nullptr;
    int m_top = 240;
    int m_frameTop = 0;
};

class DataDialog : public QWidget {
    Q_OBJECT

public:
    ~DataDialog() override;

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
    // caption: the window's title; width and height: its client size in twips.
    DataDialog(const QString& caption, int widthTwips, int heightTwips);

    // The question asked on closing.
    virtual QString closeQuestion() const = 0;
    // Called with BoxAnswer::Yes or BoxAnswer::No before the window closes.
    virtual void closeAnswered(BoxAnswer answer) = 0;

    void closeEvent(QCloseEvent* event) override;

private:
    // The closing steps every dialog takes once it is certain to close.
    void Form_Unload();

    QMdiSubWindow* m_subWindow = nullptr;
    bool m_loaded = false;
    bool m_unloaded = false;
};

} // namespace qf
