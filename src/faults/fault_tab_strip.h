#pragma once
// A row of tabs over a framed client area. The strip holds no pages of its
// own: the window lays its page panels over the client area and shows the
// page of the selected tab itself. Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and
// Ctrl+PgUp anywhere in the window turn the tabs.

#include <QWidget>

class QTabBar;

namespace qf {

class FaultTabStrip final : public QWidget {
    Q_OBJECT

public:
    FaultTabStrip(const QStringList& captions, QWidget* parent);

    QTabBar* tabBar() const { return m_tabs; }
    // The selected tab, 1 for the first.
    int selectedIndex() const;
    // Selects tab index (1 for the first); a change raises clicked.
    void select(int index);

Q_SIGNALS:
    // The selected tab changed, by the user or by select.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* m_tabs;
};

} // namespace qf
