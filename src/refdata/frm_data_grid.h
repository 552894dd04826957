#pragma once
// The administration grid: one whole table in an editable grid, with Find
// and Sort on the column whose header was clicked last, Refresh, and First
// and Last Record. Each cell edit and each row deletion is confirmed first.
// Each Administrate command makes a new window; it deletes itself when it
// closes.

#include <QMainWindow>
#include <QString>

class QMdiSubWindow;
class QTableView;

namespace qf {

class AdminGridModel;

class frmDataGrid final : public QMainWindow {
    Q_OBJECT

public:
    frmDataGrid();
    ~frmDataGrid() override;

    // Places and counts the window and opens AdminTableName; false (after
    // the error box, with the window closed again) when it cannot be opened.
    bool Form_Load();
    // Runs whenever the window becomes the active child.
    void Form_Activate();

    // Commands.
    void mnuActionFind_Click();
    void mnuActionSort_Click();
    void mnuDataRefresh_Click();
    void mnuPositionFirst_Click();
    void mnuPositionLast_Click();

    // What the grid's header clicks, mouse releases and Delete key do.
    void grdDataGrid_HeadClick(int column);
    void grdDataGrid_MouseUp(Qt::KeyboardModifiers modifiers);
    // Deletes the current row after "Delete Current Row?".
    void deleteCurrentRow();

    int SelectedColumn() const { return m_selectedColumn; }
    int GridShift() const { return m_gridShift; }
    QTableView* grid() const { return m_grid; }
    AdminGridModel* model() const { return m_model; }
    // The grid's current row, -1 when there is none.
    int currentRow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyGridSort();
    void Form_Unload();
    void moveTo(int row);
    void buildMenus();

    QTableView* m_grid = nullptr;
    AdminGridModel* m_model = nullptr;
    QMdiSubWindow* m_subWindow = nullptr;
    bool m_loaded = false;
    bool m_unloaded = false;
    qint16 m_selectedColumn = -1;
    qint16 m_gridShift = 0;
    QString m_sortClause;
};

// The Administrate command of one table: a new grid window captioned caption,
// shown unless the table cannot be opened.
frmDataGrid* OpenDataGrid(const QString& tableName, const QString& caption);

} // namespace qf
