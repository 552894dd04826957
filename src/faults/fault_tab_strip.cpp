/*
 * Puts a tab bar along the top edge of a plain widget and paints a tab-widget frame under it, so
 * the tabs look joined to a client area. The strip counts tabs from 1, while the bar counts from
 * 0, and it passes each change of the bar's current tab on as clicked.
 */
#include "faults/fault_tab_strip.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "platform/ui/window_keys.h"

namespace qf {

namespace {

// Tabs with less room beside their captions, so that all six fit the strip.
class CompactTabStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Ten pixels of room beside each caption; every other metric comes from the base style.
        if (metric == PM_TabBarTabHSpace) return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

FaultTabStrip::FaultTabStrip(const QStringList& captions, QWidget* parent)
    : QWidget(parent), m_tabs(new QTabBar(this))
{
    m_tabs->setObjectName(QStringLiteral("TabStripTabs"));
    auto* compact = new CompactTabStyle;
    // setStyle does not take ownership, so the tab bar as parent deletes the style along with
    // itself.
    compact->setParent(m_tabs);
    m_tabs->setStyle(compact);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    for (const QString& caption : captions) m_tabs->addTab(caption);
    connect(m_tabs, &QTabBar::currentChanged, this, &FaultTabStrip::clicked);
    // Ctrl+Tab and its fellows turn the pages from anywhere in the window,
    // and the page shown takes the focus.
    turnPagesByKeys(m_tabs, this);
}

// With no tab selected the bar reports -1, which gives 0 here.
int FaultTabStrip::selectedIndex() const { return m_tabs->currentIndex() + 1; }

void FaultTabStrip::select(int index) { m_tabs->setCurrentIndex(index - 1); }

void FaultTabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar spans the full width at its own hinted height, and the rest of the widget is client
    // area.
    m_tabs->setGeometry(0, 0, width(), m_tabs->sizeHint().height());
}

void FaultTabStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.shape = QTabBar::RoundedNorth;
    // The frame starts where the bar overlaps its base, so the selected tab's edge meets the frame
    // line.
    const int top = m_tabs->height() - style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    frame.rect = QRect(0, top, width(), height() - top);
    frame.tabBarSize = m_tabs->size();
    frame.tabBarRect = m_tabs->geometry();
    frame.selectedTabRect = m_tabs->tabRect(m_tabs->currentIndex());
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

} // namespace qf
