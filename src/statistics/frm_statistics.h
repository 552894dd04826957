#pragma once
// The statistics window: the rows of one catalogue query in a read-only
// grid, the number of matches and the engineer the list was made for, Open
// Record on the row's key (its first column), Refresh, and First and Last
// Record. Each run of a catalogue entry makes a new window; the window
// deletes itself when it closes.

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "statistics/statistics_catalogue.h"

class QLabel;
class QMdiSubWindow;
class QTableView;

namespace qf {

class StatisticsModel;

class frmStatistics final : public QMainWindow {
    Q_OBJECT

public:
    frmStatistics();
    ~frmStatistics() override;

    // Runs the query and shows its rows; the first call also loads and
    // shows the window. With no rows it reports "There were no matches
    // found" and closes the window. FILTER is the catalogue's, always the
    // empty text, which filters nothing: the list is the query's rows.
    void SetFilter(const QString& FILTER, const StatisticsQuery& FIELDS, const QString& CAPTION, int temp,
                   const QString& ENGINEER);

    // Commands.
    void mnuActionOpen_Click();
    void mnuDataExportExcel_Click();
    void mnuDataExportFile_Click();
    void mnuDataRefresh_Click();
    void mnuPositionFirst_Click();
    void mnuPositionLast_Click();
    // Runs whenever the window becomes the active child.
    void Form_Activate();

    // What the exports read: what a row is, the number of rows listed, the
    // column captions in order, and the rows' cells as the grid shows them.
    int RecordKind() const { return m_recordKind; }
    int MatchCount() const { return m_matchCount; }
    QStringList columnCaptions() const;
    // The cells of one row (0-based); empty when it cannot be read.
    QStringList rowTexts(int row) const;
    // Hands every row the list holds to visit, in its order, as the grid
    // shows them, leaving out rows deleted since the list was read; returns
    // how many were left out. Throws (db::DbError) when a row cannot be read.
    int forEachRow(const std::function<void(const QStringList&)>& visit) const;
    // The list's title as given to SetFilter ("" before).
    QString listCaption() const { return m_caption; }

    // The grid's current row, -1 when there is none.
    int currentRow() const;
    // Makes the row current, with the grid showing it; nothing for a row
    // the list does not have.
    void moveTo(int row);
    // The text of status-bar panel 1 or 2.
    QString panelText(int panel) const;
    QTableView* grid() const { return m_grid; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void showDataError(const QString& description);
    void closeWindow();
    void fitColumnsToHeaders();
    void buildMenus();

    QTableView* m_grid = nullptr;
    StatisticsModel* m_model = nullptr;
    QLabel* m_panels[2] = {nullptr, nullptr};
    QMdiSubWindow* m_subWindow = nullptr;
    bool m_loaded = false;
    bool m_unloaded = false;
    int m_recordKind = kFaultRows;
    int m_matchCount = 0;
    QString m_caption;
    StatisticsQuery m_fields;
};

// Opens a new statistics window on what a catalogue entry asked for.
void openStatisticsWindow(const StatisticsRequest& request);

} // namespace qf
