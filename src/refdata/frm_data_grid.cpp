/*
 * An MDI child window that shows one administration table in an editable grid, with Action, Data
 * and Position menus. OpenDataGrid stores the table name in appState before constructing, because
 * Form_Load reads AdminTableName to open the AdminRows behind the model; when that fails,
 * Form_Load shows the error and closes the window. Clicking a column header selects that column
 * for the next Find or Sort, and each of them clears the selection again; the modifiers held at
 * the last mouse release decide whether a sort is descending. Pressing Delete on the grid asks a
 * question and then removes the current row. Form_Unload runs once, from closing or from the
 * destructor.
 */
#include "refdata/frm_data_grid.h"

#include "core/windows/child_menus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableView>
#include <exception>

#include "core/main_window_port.h"
#include "core/log/status_log.h"
#include "core/windows/child_windows.h"
#include "core/session/session_settings.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"
#include "platform/ui/twips.h"
#include "refdata/admin_rows.h"

namespace qf {

namespace {

// The window's client size, converted to pixels when Form_Load opens the child window.
constexpr int kWidthTwips = 5835;
constexpr int kHeightTwips = 3735;

// Each row: menu name, parent name ("" for a top-level menu), caption and handler; the top-level
// headings have no handler.
const ChildMenuRow<frmDataGrid> kMenus[] = {
    {"mnuAction", "", "&Action", nullptr},
    {"mnuActionFind", "mnuAction", "&Find", &frmDataGrid::mnuActionFind_Click},
    {"mnuActionSort", "mnuAction", "&Sort", &frmDataGrid::mnuActionSort_Click},
    {"mnuData", "", "&Data", nullptr},
    {"mnuDataRefresh", "mnuData", "&Refresh", &frmDataGrid::mnuDataRefresh_Click},
    {"mnuPosition", "", "&Position", nullptr},
    {"mnuPositionFirst", "mnuPosition", "&First Record", &frmDataGrid::mnuPositionFirst_Click},
    {"mnuPositionLast", "mnuPosition", "&Last Record", &frmDataGrid::mnuPositionLast_Click},
};

// The window's error box: "Error:", the error's number, a blank and its description.
void errorBox(const std::exception& e, BoxIcon icon)
{
    int number = 0;
    QString description = QString::fromLocal8Bit(e.what());
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&e)) {
        // Database errors show their code plus one, e.g. a code of 4 gives "Error:5 " and the
        // message; any other exception shows "Error:0 " and its what() text.
        number = int(dbError->code()) + 1;
        description = dbError->message();
    }
    prompts().messageBox(QStringLiteral("Error:") + QString::number(number) + QLatin1Char(' ') + description,
                         BoxButtons::Ok, icon, programTitle());
}

} // namespace

frmDataGrid::frmDataGrid()
{
    setObjectName(QStringLiteral("frmDataGrid"));
    buildMenus();
    m_model = new AdminGridModel(this);
    // Queued, so the box is shown from the event loop after the model's call has returned rather
    // than in the middle of the edit.
    connect(m_model, &AdminGridModel::failed, this, [](const QString& field, const QString& description) {
        // A refused value names its field; the row stays as stored.
        const QString text = field.isEmpty() ? description
                                             : QStringLiteral("The value of ") + field +
                                                   QStringLiteral(" was not accepted: ") + description;
        prompts().messageBox(text, BoxButtons::Ok, BoxIcon::Exclamation, programTitle());
    }, Qt::QueuedConnection);
    // The box a Delete of a row deleted meanwhile gives, for an edit of one too.
    connect(m_model, &AdminGridModel::rowGone, this, [](const QString& description) {
        // Wraps the description in a RowGone DbError so the box has the same number and format as
        // errorBox gives that error.
        errorBox(db::DbError(db::ErrorCode::RowGone, description), BoxIcon::Exclamation);
    }, Qt::QueuedConnection);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdDataGrid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double click, the edit key or any typed key.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // Row height: the font's line height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // A caption wider than its column shows its start, as a grid's captions do.
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { grdDataGrid_HeadClick(column); });
    // Filters on the grid (Delete key, mouse releases), its cell area and its header area, so a
    // Shift-click on a caption also records the modifiers.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    m_grid->horizontalHeader()->viewport()->installEventFilter(this);
    setCentralWidget(m_grid);
}

// Form_Unload's guard keeps it from running twice when closeEvent has already run it.
frmDataGrid::~frmDataGrid() { Form_Unload(); }

void frmDataGrid::buildMenus()
{
    buildChildMenus(*this, kMenus);
}

bool frmDataGrid::Form_Load()
{
    // m_loaded is set before anything else, so a second call never opens the window or the table
    // again.
    if (m_loaded) return true;
    m_loaded = true;
    m_selectedColumn = -1;
    m_subWindow = openChildWindow(*this, QSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips)),
                                  [this] { Form_Activate(); });
    try {
        auto rows = std::make_unique<AdminRows>();
        rows->open(settings().DatabaseLocation, appState().AdminTableName);
        m_model->setRows(std::move(rows));
    } catch (const std::exception& e) {
        errorBox(e, BoxIcon::None);
        // Marked unloaded first, so the later close and destructor do not run Form_Unload or log
        // "Closing".
        m_unloaded = true;
        releaseChildWindow();
        if (m_subWindow) {
            // The MDI frame is deleted when it closes, which also removes the grid window inside
            // it.
            m_subWindow->setAttribute(Qt::WA_DeleteOnClose);
            m_subWindow->close();
        } else {
            close();
        }
        return false;
    }
    // Selects the first row; on an empty table moveTo ignores it.
    moveTo(0);
    return true;
}

void frmDataGrid::Form_Activate()
{
    SetFaultCommands(false);
    SetEditCommands(kTrue, kTrue, kTrue);
    // Logged on every activation, not only the first.
    LogStatus(QStringLiteral("Opening - ") + windowTitle());
}

void frmDataGrid::Form_Unload()
{
    // Runs only for a window that was loaded and not yet unloaded.
    if (!m_loaded || m_unloaded) return;
    m_unloaded = true;
    releaseChildWindow();
    LogStatus(QStringLiteral("Closing - ") + windowTitle());
    SetEditCommands(kFalse, kFalse, kFalse);
}

int frmDataGrid::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void frmDataGrid::moveTo(int row)
{
    // Out-of-range rows are ignored: on an empty table, Last Record calls moveTo(-1) and nothing
    // happens.
    if (row < 0 || row >= m_model->rowCount()) return;
    // Keeps the current column, or column 0 when there is no current cell.
    const int column = std::max(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_grid->scrollTo(m_model->index(row, column));
}

void frmDataGrid::grdDataGrid_HeadClick(int column) { m_selectedColumn = qint16(column); }

void frmDataGrid::grdDataGrid_MouseUp(Qt::KeyboardModifiers modifiers)
{
    // Shift counts 1, Ctrl 2 and Alt 4, e.g. Ctrl+Shift gives 3; Sort only checks whether the
    // value is zero.
    m_gridShift = qint16((modifiers & Qt::ShiftModifier ? 1 : 0) + (modifiers & Qt::ControlModifier ? 2 : 0) +
                         (modifiers & Qt::AltModifier ? 4 : 0));
}

void frmDataGrid::mnuActionFind_Click()
{
    if (m_selectedColumn == -1) {
        prompts().messageBox(QStringLiteral("You must select a column before you can perform a find"), BoxButtons::Ok,
                             BoxIcon::Information, programTitle());
        return;
    }
    const std::optional<QString> answer =
        prompts().inputBox(QStringLiteral("Enter the record text to find"), QStringLiteral("Record Find"), QString());
    // Cancel (no answer) or empty text skips the search; the column is still cleared below.
    if (answer && !answer->isEmpty()) {
        try {
            const std::optional<int> found = m_model->rows()->find(m_selectedColumn, *answer);
            if (!found) {
                prompts().messageBox(QStringLiteral("No matching record was found"), BoxButtons::Ok,
                                     BoxIcon::Information, QStringLiteral("Record Find"));
            } else {
                m_grid->setCurrentIndex(m_model->index(*found, m_selectedColumn));
                m_grid->scrollTo(m_model->index(*found, m_selectedColumn));
                m_grid->setFocus(Qt::OtherFocusReason);
            }
        } catch (const std::exception& e) {
            errorBox(e, BoxIcon::None);
        }
    }
    // Cleared after every attempt, so each Find needs a fresh header click.
    m_selectedColumn = -1;
}

void frmDataGrid::mnuActionSort_Click()
{
    if (m_selectedColumn == -1) {
        prompts().messageBox(QStringLiteral("You must select a column before you can perform a sort"), BoxButtons::Ok,
                             BoxIcon::Information, programTitle());
        return;
    }
    // The clause takes the form "[Name]", or "[Name] desc" when a modifier was held at the last
    // release.
    const QString name = m_model->rows()->fields().value(m_selectedColumn);
    if (m_gridShift == 0) {
        m_sortClause = QLatin1Char('[') + name + QLatin1Char(']');
    } else {
        m_sortClause = QLatin1Char('[') + name + QStringLiteral("] desc");
        // Only a descending sort resets the modifiers; an ascending sort leaves them at zero.
        m_gridShift = 0;
    }
    ApplyGridSort();
    // The clause only carries the direction into ApplyGridSort and is not kept.
    m_sortClause.clear();
    m_selectedColumn = -1;
}

void frmDataGrid::ApplyGridSort()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Descending is read back from the clause's " desc" suffix.
        m_model->rows()->sortBy(m_selectedColumn, m_sortClause.endsWith(QLatin1String(" desc")));
        m_model->reset();
        moveTo(0);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        // The wait cursor is restored on both paths before any error box is shown.
        QApplication::restoreOverrideCursor();
        errorBox(e, BoxIcon::None);
    }
}

void frmDataGrid::mnuDataRefresh_Click()
{
    const int row = currentRow();
    try {
        m_model->rows()->refresh();
        m_model->reset();
        // Keeps the same row where possible: row 7 with 5 rows left lands on row 4, and no current
        // row lands on row 0.
        moveTo(std::min(std::max(row, 0), m_model->rowCount() - 1));
    } catch (const std::exception& e) {
        errorBox(e, BoxIcon::Information);
    }
}

void frmDataGrid::mnuPositionFirst_Click() { moveTo(0); }

void frmDataGrid::mnuPositionLast_Click() { moveTo(m_model->rowCount() - 1); }

void frmDataGrid::deleteCurrentRow()
{
    const int row = currentRow();
    if (row < 0) return;
    if (prompts().messageBox(QStringLiteral("Delete Current Row?"), BoxButtons::YesNo, BoxIcon::Question,
                             programTitle()) != BoxAnswer::Yes)
        return;
    try {
        m_model->rows()->removeRow(row);
    } catch (const std::exception& e) {
        errorBox(e, BoxIcon::Exclamation);
    }
    // The model is reset even when the removal fails, so the grid shows what is stored; removing
    // row 4 of 5 then lands on row 3.
    m_model->reset();
    moveTo(std::min(row, m_model->rowCount() - 1));
}

void frmDataGrid::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    // Closing is never refused.
    event->accept();
}

bool frmDataGrid::event(QEvent* event)
{
    // Outside the main window's MDI area activation comes as a window event.
    if (event->type() == QEvent::WindowActivate && !m_subWindow && m_loaded && !m_unloaded) Form_Activate();
    return QMainWindow::event(event);
}

bool frmDataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        grdDataGrid_MouseUp(static_cast<QMouseEvent*>(event)->modifiers());
    // Only key presses on the view itself are caught; a Delete typed into an open cell editor
    // reaches the editor, since that is not a filtered object.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteCurrentRow();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

frmDataGrid* OpenDataGrid(const QString& tableName, const QString& caption)
{
    // Must be set before the window is created, because Form_Load opens the table named there.
    appState().AdminTableName = tableName;
    auto* window = new frmDataGrid;
    // Form_Load has already shown the error and closed the window, so the caller gets null.
    if (!window->Form_Load()) return nullptr;
    window->setWindowTitle(caption);
    // The parent is the MDI frame when the window was placed in the main window's area; otherwise
    // the window stands on its own.
    if (QWidget* frame = window->parentWidget()) {
        frame->show();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
            sub->mdiArea()->setActiveSubWindow(sub);
            // An area whose main window is not active (offscreen, minimised)
            // activates nothing; the new window still counts as the active one.
            if (sub->mdiArea()->activeSubWindow() != sub) window->Form_Activate();
        }
    } else {
        window->show();
    }
    return window;
}

} // namespace qf
