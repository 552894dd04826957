#include "faults/fault_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <algorithm>

#include "core/windows/child_windows.h"
#include "faults/fault_controls.h"
#include "faults/fault_tab_strip.h"
#include "platform/db/data_source.h"
#include "platform/ui/caption_frame.h"
#include "platform/ui/twips.h"

namespace qf {

namespace {

const char* const kSortedProperty = "Sorted";

// The palette role that stands for a system colour number of the design.
QPalette::ColorRole systemColourRole(int colour)
{
    switch (colour) {
    case 0: return QPalette::Midlight;    // scroll bars
    case 4: return QPalette::Window;      // menus
    case 8: return QPalette::WindowText;  // window text
    default: return QPalette::Window;
    }
}

QWidget* makeWidget(const FaultControlRow& row, QWidget* parent)
{
    const QString caption = QString::fromUtf8(row.caption);
    switch (row.kind) {
    case FaultControlKind::TabStrip: {
        QStringList captions;
        for (const char* tab : kFaultTabCaptions) captions << QString::fromUtf8(tab);
        return new FaultTabStrip(captions, parent);
    }
    case FaultControlKind::PictureBox:
    case FaultControlKind::PlainFrame: {
        auto* panel = new QFrame(parent);
        panel->setFrameShape(QFrame::NoFrame);
        return panel;
    }
    case FaultControlKind::Label: {
        auto* label = new QLabel(caption, parent);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case FaultControlKind::TextBox: {
        auto* box = new QLineEdit(parent);
        if (row.maxLength > 0) box->setMaxLength(row.maxLength);
        box->setReadOnly(row.flags & Locked);
        return box;
    }
    case FaultControlKind::DropDownList:
    case FaultControlKind::DropDownCombo: {
        auto* list = new QComboBox(parent);
        if (row.kind == FaultControlKind::DropDownCombo) {
            list->setEditable(true);
            // Typed text selects or stays as typed; it never becomes an entry.
            list->setInsertPolicy(QComboBox::NoInsert);
        }
        list->setProperty(kSortedProperty, bool(row.flags & Sorted));
        return list;
    }
    case FaultControlKind::Button: {
        auto* button = new QPushButton(caption, parent);
        button->setAutoDefault(false);
        return button;
    }
    case FaultControlKind::Frame: {
        // The controls just below the caption lie inside the frame.
        auto* frame = new QGroupBox(caption, parent);
        putCaptionOnFrameLine(*frame);
        return frame;
    }
    case FaultControlKind::OptionButton: {
        auto* option = new QRadioButton(caption, parent);
        option->setChecked(row.flags & Selected);
        return option;
    }
    case FaultControlKind::CheckBox: return new QCheckBox(caption, parent);
    case FaultControlKind::Line: {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case FaultControlKind::RichTextBox: {
        auto* box = new QTextEdit(parent);
        // Tab moves on, as in every other box, rather than typing a tab.
        box->setTabChangesFocus(true);
        return box;
    }
    case FaultControlKind::Grid: {
        // A fixed header row over one empty data row; the history loader
        // sets the headers and widths and fills the rows.
        auto* grid = new QTableWidget(1, 2, parent);
        grid->setHorizontalHeaderLabels({QString(), QString()});
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Tab leaves the grid, as in every other control, rather than
        // moving the current row.
        grid->setTabKeyNavigation(false);
        return grid;
    }
    case FaultControlKind::Report: break;
    }
    return nullptr;
}

void place(QWidget& widget, const FaultControlRow& row)
{
    const int left = twipsToPixels(row.left);
    const int top = twipsToPixels(row.top);
    if (row.kind == FaultControlKind::Line) {
        widget.setGeometry(left, top, twipsToPixels(row.width), 2);
    } else if (row.width == 0) {
        widget.move(left, top);
        widget.adjustSize();
    } else {
        widget.setGeometry(left, top, twipsToPixels(row.width), twipsToPixels(row.height));
    }
}

} // namespace

FaultWindow::FaultWindow(FaultWindowKind kind, const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_data1(std::make_unique<db::DataSource>())
{
    setObjectName(name);
    setWindowTitle(caption);
    setFixedSize(twipsToPixels(kFaultClientWidth), twipsToPixels(kFaultClientHeight));
    setFont(twipLayoutFont(font()));
    buildControls();
    // From the start only the page in view is enabled, so that no key can
    // reach a control out of sight before a tab has been clicked.
    TabStrip_Click();
    connectDetailAndFocusHandlers();
    connect(m_tabStrip, &FaultTabStrip::clicked, this, &FaultWindow::TabStrip_Click);
    connectHistoryHandlers();
    connectPanelHandlers();
}

FaultWindow::~FaultWindow() = default;

void FaultWindow::buildControls()
{
    for (const FaultControlRow& row : faultControlTable()) {
        if (!row.belongsTo(m_kind)) continue;
        const QString name = QString::fromLatin1(row.name);
        if (row.kind == FaultControlKind::Report) {
            m_report = new QObject(this);
            m_report->setObjectName(name);
            m_report->setProperty("WindowTitle", QString::fromUtf8(row.caption));
            continue;
        }
        const QString container = QString::fromLatin1(row.container);
        QWidget* parent = container.isEmpty() ? this : m_controls.value(container);
        Q_ASSERT(parent);
        QWidget* widget = makeWidget(row, parent);
        widget->setObjectName(name);
        place(*widget, row);
        if (row.flags & Disabled) widget->setEnabled(false);
        if (row.flags & Hidden) widget->hide();
        if (*row.toolTip) widget->setToolTip(QString::fromUtf8(row.toolTip));
        if (row.backColour >= 0 || row.foreColour >= 0) {
            QPalette colours = widget->palette();
            if (row.backColour >= 0)
                colours.setColor(QPalette::Window, colours.color(systemColourRole(row.backColour)));
            if (row.foreColour >= 0)
                colours.setColor(QPalette::WindowText, colours.color(systemColourRole(row.foreColour)));
            widget->setPalette(colours);
            widget->setAutoFillBackground(true);
        }
        m_controls.insert(name, widget);
    }
    m_tabStrip = control<FaultTabStrip>(QStringLiteral("TabStrip"));
    // The pages lie over the tab strip's client area.
    for (int k = 0; k < kFaultPageCount; ++k) picFault(k)->raise();
}

QWidget* FaultWindow::picFault(int k) const { return m_controls.value(QStringLiteral("picFault(%1)").arg(k)); }

void FaultWindow::TabStrip_Click()
{
    const int selected = m_tabStrip->selectedIndex();
    for (int k = 0; k < kFaultPageCount; ++k) {
        QWidget* page = picFault(k);
        const bool shown = k == selected - 1;
        page->move(twipsToPixels(shown ? kFaultPageShownLeft : kFaultPageHiddenLeft), page->y());
        page->setEnabled(shown);
    }
}

void FaultWindow::DisableFaultTab()
{
    for (const char* name : kFaultTabSwitched) m_controls.value(QString::fromLatin1(name))->setEnabled(false);
}

void FaultWindow::EnableFaultTab()
{
    for (const char* name : kFaultTabSwitched) m_controls.value(QString::fromLatin1(name))->setEnabled(true);
}

QMdiSubWindow* FaultWindow::attachToMainForm()
{
    QMdiArea* area = mainMdiArea();
    if (!area) return nullptr;
    // A fixed frame with neither a minimise nor a maximise button.
    QMdiSubWindow* child = area->addSubWindow(
        this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint);
    child->setAttribute(Qt::WA_DeleteOnClose);
    // The frame fits the fixed client area: the child cannot be resized.
    child->adjustSize();
    child->setFixedSize(child->size());
    connect(child, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if (!(before & Qt::WindowActive) && (now & Qt::WindowActive)) Form_Activate();
    });
    return child;
}

QMdiSubWindow* FaultWindow::showInMainForm()
{
    QMdiSubWindow* child = attachToMainForm();
    Form_Load();
    if (child)
        child->show();
    else
        show();
    return child;
}

void FaultWindow::closeEvent(QCloseEvent* event)
{
    // A save or a notification under way finishes first; the engineer can
    // close the window afterwards.
    if (isBusy()) {
        event->ignore();
        return;
    }
    IntBool cancel = kFalse;
    Form_Unload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

bool ownEnabled(const QWidget& control) { return !control.testAttribute(Qt::WA_ForceDisabled); }

bool ownVisible(const QWidget& control)
{
    return !(control.testAttribute(Qt::WA_WState_ExplicitShowHide) && control.testAttribute(Qt::WA_WState_Hidden));
}

bool isSortedList(const QComboBox& list) { return list.property(kSortedProperty).toBool(); }

int addListItem(QComboBox& list, const QString& text)
{
    int at = list.count();
    if (isSortedList(list)) {
        // The first entry that sorts after text: equal entries keep the
        // order they were added in. The list is kept sorted, so halving works.
        int low = 0;
        while (low < at) {
            const int middle = low + (at - low) / 2;
            if (QString::compare(list.itemText(middle), text, Qt::CaseInsensitive) > 0)
                at = middle;
            else
                low = middle + 1;
        }
    }
    list.insertItem(at, text);
    return at;
}

void addListItems(QComboBox& list, QStringList texts)
{
    if (list.count() > 0) {
        for (const QString& text : std::as_const(texts)) addListItem(list, text);
        return;
    }
    // Into an empty list in one insertion, in the order one by one would give.
    if (isSortedList(list))
        std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    list.addItems(texts);
}

} // namespace qf
