/*
 * Stands in for the program's main window during benchmarks. Menu and button enabled flags and
 * panel texts are stored in hashes and read back. Every other setter does nothing, and every other
 * query returns a fixed value. Data1 hands out the window's own data source, and window and
 * mdiArea are null.
 */
#pragma once
// A main window for the benchmarks: it keeps the menu, button and panel
// states that the routines set, and its own data source.

#include <QHash>
#include <QString>

#include "core/main_window_port.h"
#include "platform/db/data_source.h"

namespace qf::bench {

class BenchWindow final : public MainWindowPort {
public:
    void setStatusText(const QString&) override {}
    // Menus and buttons share one flag map, so a menu and a button with the same name share their
    // enabled state.
    void setMenuEnabled(const QString& n, bool e) override { m_flags[n] = e; }
    void setMenuVisible(const QString&, bool) override {}
    // A name that was never set reads as enabled.
    bool isMenuEnabled(const QString& n) const override { return m_flags.value(n, true); }
    bool isMenuVisible(const QString&) const override { return true; }
    void setButtonEnabled(const QString& k, bool e) override { m_flags[k] = e; }
    bool isButtonEnabled(const QString& k) const override { return m_flags.value(k, true); }
    void setPanelVisible(const QString&, bool) override {}
    void setPanelEnabled(const QString&, bool) override {}
    void setPanelText(const QString& k, const QString& t) override { m_texts[k] = t; }
    void setPanelToolTip(const QString&, const QString&) override {}
    bool isPanelVisible(const QString&) const override { return true; }
    bool isPanelEnabled(const QString&) const override { return true; }
    // A panel whose text was never set returns an empty string.
    QString panelText(const QString& k) const override { return m_texts.value(k); }
    QString panelToolTip(const QString&) const override { return {}; }
    void setProgressValue(int) override {}
    void setProgressVisible(bool) override {}
    bool isProgressVisible() const override { return false; }
    int progressValue() const override { return 0; }
    void setBusyPointer(bool) override {}
    db::DataSource& Data1() override { return m_data1; }
    QWidget* window() override { return nullptr; }
    QMdiArea* mdiArea() const override { return nullptr; }
    void setToolbarVisible(bool) override {}
    void setStatusbarVisible(bool) override {}
    void setTitle(const QString&) override {}

private:
    QHash<QString, bool> m_flags;
    QHash<QString, QString> m_texts;
    // The data source returned by Data1; it lives as long as the window.
    db::DataSource m_data1;
};

} // namespace qf::bench
