// The "Problem Detail" page of both fault windows: the history grid, its
// row editor, and the status radios that add a history row.
#include "faults/fault_window.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>

#include "core/database/dates.h"
#include "core/database/problem_detail.h"
#include "core/log/status_log.h"
#include "core/session/session_settings.h"
#include "faults/fault_history.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "platform/ui/option_keys.h"
#include "platform/ui/text_box.h"
#include "platform/ui/twips.h"

namespace qf {

namespace {

constexpr int kStampColumn = 0;
constexpr int kDescriptionColumn = 1;
constexpr int kStampColumnTwips = 1500;
constexpr int kDescriptionColumnTwips = 4000;
// Key codes of the grid's KeyDown.
constexpr int kInsertKey = 45;
constexpr int kDeleteKey = 46;

// A cell of the history grid; the stamp is fixed once the entry exists.
// Nothing is typed into the grid: descriptions change through the row
// editor only.
QTableWidgetItem* historyCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The stamp cell of a row read from the window's base carries the row's
// place in the base, so that the save knows the rows changed, removed and
// added; a row the window added carries none.
constexpr int kBaseIndexRole = Qt::UserRole;

void setRow(QTableWidget& grid, int row, const ProblemDetailEntry& entry, int baseIndex = -1)
{
    QTableWidgetItem* stamp = historyCell(entry.stamp);
    if (baseIndex >= 0) stamp->setData(kBaseIndexRole, baseIndex);
    grid.setItem(row, kStampColumn, stamp);
    grid.setItem(row, kDescriptionColumn, historyCell(entry.description));
}

int baseIndexOf(const QTableWidget& grid, int row)
{
    const QTableWidgetItem* stamp = grid.item(row, kStampColumn);
    bool ok = false;
    const int index = stamp ? stamp->data(kBaseIndexRole).toInt(&ok) : -1;
    return ok ? index : -1;
}

QString cellText(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

} // namespace

QTableWidget* FaultWindow::problemGrid() const { return control<QTableWidget>(QStringLiteral("ProblemGrid")); }

void FaultWindow::connectHistoryHandlers()
{
    const auto clicked = [this](const char* name, void (FaultWindow::*handler)()) {
        connect(control<QAbstractButton>(QString::fromLatin1(name)), &QAbstractButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    clicked("ProblemAddButton", &FaultWindow::ProblemAddButton_Click);
    clicked("ProblemEditButton", &FaultWindow::ProblemEditButton_Click);
    clicked("ProblemDeleteButton", &FaultWindow::ProblemDeleteButton_Click);
    clicked("EditOkButton", &FaultWindow::EditOkButton_Click);
    clicked("EditCancelButton", &FaultWindow::EditCancelButton_Click);
    // A radio's Click comes whenever it becomes selected, also when the
    // window selects it itself; HandlersArmed tells the two apart.
    QList<QAbstractButton*> statuses;
    for (const StatusRadioRule& rule : kStatusRadioRules) {
        const StatusRadio radio = rule.radio;
        auto* option = control<QRadioButton>(QString::fromLatin1(rule.objectName));
        connect(option, &QRadioButton::toggled, this, [this, radio](bool selected) {
            if (selected) statusRadioClicked(radio);
        });
        statuses << option;
    }
    // A status only passed over with the arrow keys must not close the log.
    chooseOnlyBySpaceOrClick(statuses);
    QTableWidget* grid = problemGrid();
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
}

bool FaultWindow::eventFilter(QObject* watched, QEvent* event)
{
    QTableWidget* grid = problemGrid();
    if (grid && (watched == grid || watched == grid->viewport())) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            ProblemGrid_DblClick();
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Insert || key == Qt::Key_Delete) {
                ProblemGrid_KeyDown(key == Qt::Key_Insert ? kInsertKey : kDeleteKey, 0);
                return true;
            }
            // Enter does what a double-click does: edits the current row.
            if (watched == grid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                ProblemGrid_DblClick();
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (watched == grid) ProblemGrid_GotFocus();
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FaultWindow::fillProblemGrid(const QString& text)
{
    QTableWidget* grid = problemGrid();
    grid->setColumnWidth(kStampColumn, twipsToPixels(kStampColumnTwips));
    grid->setColumnWidth(kDescriptionColumn, twipsToPixels(kDescriptionColumnTwips));
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setHorizontalHeaderLabels({QStringLiteral("Date/Time"), QStringLiteral("Description")});
    grid->setRowCount(1);
    setRow(*grid, 0, {});
    grid->setCurrentCell(0, kStampColumn);
    const std::vector<ProblemDetailEntry> entries = parseProblemDetailText(text);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) grid->insertRow(grid->rowCount());
        setRow(*grid, grid->rowCount() - 1, entries[i], int(i));
    }
    m_saveState.loadedHistory = text;
}

std::vector<ProblemDetailGridRow> FaultWindow::problemHistoryRows() const
{
    const QTableWidget* grid = problemGrid();
    std::vector<ProblemDetailGridRow> rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows.push_back({{cellText(*grid, row, kStampColumn), cellText(*grid, row, kDescriptionColumn)},
                        baseIndexOf(*grid, row)});
    return rows;
}

QString FaultWindow::problemHistoryText() const
{
    std::vector<ProblemDetailEntry> entries;
    for (ProblemDetailGridRow& row : problemHistoryRows()) entries.push_back(std::move(row.entry));
    return problemDetailText(entries);
}

void FaultWindow::showSavedHistory(const QString& storedText, const std::vector<int>& rowAt)
{
    QTableWidget* grid = problemGrid();
    const int current = grid->currentRow();
    const int column = grid->currentColumn() < 0 ? kStampColumn : grid->currentColumn();
    const int stored = int(parseProblemDetailText(storedText).size());
    // A correction typed into the row editor and not yet taken by its OK.
    auto* editor = control<QTextEdit>(QStringLiteral("Editbox"));
    const bool editorTyped =
        !control(QStringLiteral("EditPic"))->isHidden() && qf::storedText(*editor) != m_rowEditorOpenedOn;
    // Where each row goes: to its stored row; an empty row, never stored
    // (perhaps still open in the row editor), after them. A row left alone
    // that was changed or removed elsewhere shows as stored.
    std::vector<ProblemDetailEntry> unstored;
    int currentAt = -1;
    for (int row = 0; row < grid->rowCount(); ++row) {
        int at = row < int(rowAt.size()) ? rowAt[row] : -1;
        const QString description = cellText(*grid, row, kDescriptionColumn);
        if (at < 0 && (description.isEmpty() || (row == current && editorTyped))) {
            // The row open in the editor with a correction typed, its entry
            // removed elsewhere, stays with its stamp where the save keeps
            // such a correction once made, after the entries stored: empty,
            // as a row just added, until the editor's OK gives it the text.
            at = stored + int(unstored.size());
            unstored.push_back({cellText(*grid, row, kStampColumn), QString()});
            if (row == current) m_rowEditorOpenedOn.clear();
        }
        if (row == current) currentAt = at;
    }
    fillProblemGrid(storedText);
    // An empty history leaves the grid its one empty row 1, which the rows
    // not stored take the place of.
    if (stored == 0 && !unstored.empty()) grid->setRowCount(0);
    appendHistoryRows(unstored);
    if (currentAt >= 0 && currentAt < grid->rowCount()) {
        grid->setCurrentCell(currentAt, column);
    } else {
        // The row being edited is no longer there: its edit has nowhere to go.
        control(QStringLiteral("EditPic"))->hide();
    }
}

void FaultWindow::appendHistoryRows(const std::vector<ProblemDetailEntry>& entries)
{
    QTableWidget* grid = problemGrid();
    for (const ProblemDetailEntry& entry : entries) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        setRow(*grid, row, entry);
    }
}

void FaultWindow::AddProblemRow(const QString& description)
{
    appendHistoryRows({{ProblemDetailStamp(now()), description}});
}

void FaultWindow::ProblemAddButton_Click()
{
    AddProblemRow(QString());
    QTableWidget* grid = problemGrid();
    grid->setCurrentCell(grid->rowCount() - 1, grid->currentColumn() < 0 ? kStampColumn : grid->currentColumn());
    ProblemEditButton_Click();
}

void FaultWindow::ProblemEditButton_Click()
{
    QTableWidget* grid = problemGrid();
    const int row = grid->currentRow();
    if (row < 0) return;
    grid->setCurrentCell(row, kDescriptionColumn);
    auto* editor = control<QTextEdit>(QStringLiteral("Editbox"));
    QWidget* panel = control(QStringLiteral("EditPic"));
    panel->show();
    panel->raise();
    m_rowEditorOpenedOn = cellText(*grid, row, kDescriptionColumn);
    showStoredText(*editor, m_rowEditorOpenedOn);
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
}

void FaultWindow::EditOkButton_Click()
{
    QTableWidget* grid = problemGrid();
    const int row = grid->currentRow();
    if (row >= 0) {
        // A text left as it was keeps its line breaks as stored.
        const QString typed = storedText(*control<QTextEdit>(QStringLiteral("Editbox")));
        // The editor corrects the text it was opened on, which a save made
        // while it was open may have stored otherwise (corrected elsewhere).
        const QString text =
            correctProblemDetailOverSave(cellText(*grid, row, kDescriptionColumn), m_rowEditorOpenedOn, typed);
        grid->setItem(row, kDescriptionColumn, historyCell(text));
    }
    control(QStringLiteral("EditPic"))->hide();
}

void FaultWindow::EditCancelButton_Click() { control(QStringLiteral("EditPic"))->hide(); }

void FaultWindow::ProblemDeleteButton_Click()
{
    QTableWidget* grid = problemGrid();
    const int row = grid->currentRow();
    if (row < 0) return;
    if (row == 0) {
        messageBox(QStringLiteral("You cannot remove the first row from the table"), BoxIcon::Information,
                   programTitle());
        return;
    }
    grid->removeRow(row);
}

void FaultWindow::ProblemGrid_DblClick() { ProblemEditButton_Click(); }

void FaultWindow::ProblemGrid_KeyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == kInsertKey)
        ProblemAddButton_Click();
    else if (KeyCode == kDeleteKey)
        ProblemDeleteButton_Click();
}

void FaultWindow::ProblemGrid_GotFocus() { SetEditCommands(kFalse, kFalse, kFalse); }

void FaultWindow::FaultOutstandingRadio_Click() { statusRadioClicked(StatusRadio::Outstanding); }
void FaultWindow::FaultCompletedRadio_Click() { statusRadioClicked(StatusRadio::Completed); }
void FaultWindow::FaultAwaitingRadio_Click() { statusRadioClicked(StatusRadio::AwaitingPatch); }

void FaultWindow::statusRadioClicked(StatusRadio radio)
{
    if (HandlersArmed != kTrue) return;
    const StatusRadioRule& rule = statusRadioRule(radio);
    auto* dateClosed = control<QLineEdit>(QStringLiteral("FaultDateClosed"));
    dateClosed->setText(rule.dateClosed == DateClosedValue::Now ? dateTimeText(now(), appState().DateFormat)
                                                                : QString());
    AddProblemRow(statusChangeText(radio, settings().CurrentUserInitial));
    // What the engineer did is saved as done, even should the status end
    // as the window read it.
    m_saveState.statusClicked = true;
    if (settings().DateManualEdit == kTrue && rule.lock != DateClosedLock::Unchanged)
        dateClosed->setReadOnly(rule.lock == DateClosedLock::Locked);
}

} // namespace qf
