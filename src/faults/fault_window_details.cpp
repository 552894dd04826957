// The "Product Detail" lists of both fault windows, the Add services of the
// reference data that the windows call, the field-focus family that keeps
// the main window's Cut, Copy and Paste in step with the focused field, and
// the key swallowers of the pick-only boxes.
#include "faults/fault_window.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include "core/database/schema.h"
#include "core/log/status_log.h"
#include "core/windows/child_windows.h"
#include "refdata/refdata_commands.h"
#include "faults/fault_field_focus.h"
#include "faults/fault_loading.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"
#include "platform/ui/window_keys.h"
#include "refdata/frm_add.h"

namespace qf {

namespace {

// What each list of the "Product Detail" page is filled from and which of
// the main window's Add commands its "Add" button runs.
struct DetailListRow {
    DetailList list;
    const DetailFrame& frame;
    const char* table;
    const char* descriptionField;
    const char* idField;
    RecordKind addKind;
    const char* listName;  // in the refresh failure's texts
};

const DetailListRow kDetailLists[] = {
    {DetailList::Software, kDetailFrames[0], table::Software, field::ProductDescription, field::SwId,
     RecordKind::Product, "product"},
    {DetailList::Os, kDetailFrames[1], table::OperatingSystem, field::OsDescription, field::OsId, RecordKind::OperatingSystem,
     "operating system"},
    {DetailList::Hardware, kDetailFrames[2], table::Hardware, field::HwDescription, field::HwId,
     RecordKind::Hardware, "hardware"},
};

const DetailListRow& detailRow(DetailList list)
{
    for (const DetailListRow& row : kDetailLists)
        if (row.list == list) return row;
    return kDetailLists[0];
}

void setEditCommands(const EditFlags& flags) { SetEditCommands(flags.cut, flags.copy, flags.paste); }

// Whether a field shows its text without taking typing.
bool isLocked(const QWidget& field)
{
    if (auto* box = qobject_cast<const QLineEdit*>(&field)) return box->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(&field)) return rich->isReadOnly();
    return false;
}

bool swallows(KeySwallow swallow, const QKeyEvent& key)
{
    // Tab and Shift+Tab move the focus on; they are the window's keys, not the control's.
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) return false;
    if (swallow == KeySwallow::EveryKey) return true;
    if (key.matches(QKeySequence::Copy)) return false;
    return !key.text().isEmpty();
}

// Sends the focus and key events of the fields to their window's handlers.
class FieldEvents final : public QObject {
public:
    explicit FieldEvents(FaultWindow& window) : QObject(&window), m_window(window) {}

    void swallowKeys(QWidget& control, KeySwallow swallow) { m_swallowers.insert(&control, swallow); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // Opening a list's drop-down or a menu does not move the focus
            // to another field: the commands must stay for the Edit menu.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason) break;
            auto* field = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::FocusIn)
                m_window.Field_GotFocus(*field);
            else
                m_window.Field_LostFocus(*field);
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto found = m_swallowers.constFind(watched);
            if (found != m_swallowers.cend() && swallows(*found, *static_cast<QKeyEvent*>(event))) return true;
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FaultWindow& m_window;
    QHash<QObject*, KeySwallow> m_swallowers;
};

} // namespace

void FaultWindow::connectDetailAndFocusHandlers()
{
    for (const DetailListRow& row : kDetailLists) {
        const DetailList list = row.list;
        auto* names = control<QComboBox>(row.frame.nameList);
        // A pick by the engineer, also of the entry already picked; a pick
        // by the window itself. Emptying the list picks nothing.
        connect(names, &QComboBox::activated, this, [this, list] { DetailName_Click(list); });
        // A pick empties the version box: the arrows only open the list.
        chooseOnlyByClickOrEnter(names);
        connect(names, &QComboBox::currentIndexChanged, this, [this, list](int index) {
            if (index >= 0) DetailName_Click(list);
        });
        connect(control<QPushButton>(row.frame.addButton), &QPushButton::clicked, this,
                [this, list] { DetailAddButton_Click(list); });
        connect(control<QPushButton>(row.frame.refreshButton), &QPushButton::clicked, this,
                [this, list] { DetailRefreshButton_Click(list); });
    }

    auto* events = new FieldEvents(*this);
    m_fieldEvents = events;
    for (const FieldFocusRow& row : fieldFocusTable()) {
        if (QWidget* field = control(row.name)) field->installEventFilter(events);
    }
    for (const KeySwallowRow& row : kKeySwallowers) {
        if (!belongsTo(row.windows, m_kind)) continue;
        QWidget* field = control(row.name);
        if (!field) continue;
        field->installEventFilter(events);
        events->swallowKeys(*field, row.swallow);
    }
    if (m_kind == FaultWindowKind::New) {
        auto* notes = control<QTextEdit>(kNotesField);
        connect(notes, &QTextEdit::textChanged, this, &FaultWindow::CustomerNotes_Change);
    }
}

void FaultWindow::FillSoftwareBox() { FillDetailBox(DetailList::Software); }
void FaultWindow::FillOsBox() { FillDetailBox(DetailList::Os); }
void FaultWindow::FillHardwareBox() { FillDetailBox(DetailList::Hardware); }

void FaultWindow::FillDetailBox(DetailList list)
{
    const DetailListRow& row = detailRow(list);
    auto* names = control<QComboBox>(row.frame.nameList);
    db::DataSource& data1 = Data1();
    if (data1.databaseName().isEmpty()) data1.setDatabaseName(settings().DatabaseLocation);
    DetailEntries entries = readDetailEntries(data1, row.table, row.descriptionField, row.idField, QString());

    // Emptying and filling the list is the window's own doing: no pick.
    const QSignalBlocker quiet(names);
    names->clear();
    if (entries.firstNull >= 0) {
        // The rows before the one without a description are listed.
        addListItems(*names, entries.descriptions.mid(0, entries.firstNull));
        names->setCurrentIndex(-1);
        throw db::DbError(db::ErrorCode::Other,
                          QStringLiteral("A row of %1 has no description").arg(QString::fromLatin1(row.table)));
    }
    addListItems(*names, std::move(entries.descriptions));
    names->setCurrentIndex(-1);
}

void FaultWindow::DetailName_Click(DetailList list)
{
    const DetailListRow& row = detailRow(list);
    const bool named = !control<QComboBox>(row.frame.nameList)->currentText().isEmpty();
    auto* version = control<QLineEdit>(row.frame.versionBox);
    version->setEnabled(named);
    control(row.frame.versionLabel)->setEnabled(named);
    version->clear();
}

void FaultWindow::DetailAddButton_Click(DetailList list)
{
    runAddCommand(detailRow(list).addKind, [this, list] {
        // The list is filled again for the new entry; the engineer's pick
        // and version stay as they were.
        auto* names = control<QComboBox>(detailRow(list).frame.nameList);
        const QString picked = names->currentText();
        try {
            FillDetailBox(list);
        } catch (const db::DbError&) {
        }
        Data1().close();
        const QSignalBlocker quiet(names);
        names->setCurrentIndex(picked.isEmpty() ? -1 : names->findText(picked));
    });
}

void FaultWindow::DetailRefreshButton_Click(DetailList list)
{
    const DetailListRow& row = detailRow(list);
    try {
        FillDetailBox(list);
        Data1().close();
    } catch (const db::DbError&) {
        Data1().close();
        const QString what = QString::fromLatin1(row.listName);
        LogStatus(QStringLiteral("Failed to refresh the %1 list").arg(what));
        messageBox(QStringLiteral("There was an error in trying to refresh the %1 list").arg(what),
                   BoxIcon::Exclamation, QStringLiteral("Refresh Error"));
    }
}

void FaultWindow::Field_GotFocus(QWidget& field)
{
    const FieldFocusRow* row = fieldFocusRow(field.objectName().toLatin1().constData());
    if (!row) return;
    const EditTriple triple = gotFocusTriple(*row, m_kind);
    if (triple == EditTriple::NoHandler) return;
    setEditCommands(editFlagsFor(triple, isLocked(field)));
}

void FaultWindow::Field_LostFocus(QWidget& field)
{
    const FieldFocusRow* row = fieldFocusRow(field.objectName().toLatin1().constData());
    if (!row || row->lostFocus == EditTriple::NoHandler) return;
    setEditCommands(editFlagsFor(row->lostFocus, isLocked(field)));
}

void FaultWindow::CustomerNotes_Change()
{
    if (QWidget* notes = control(kNotesField)) setEditCommands(editFlagsFor(kNotesChangeTriple, isLocked(*notes)));
}

void FaultWindow::runAddCommand(RecordKind kind, std::function<void()> refresh)
{
    // The Add buttons work on the main window's Add commands, which open
    // their dialogs among its child windows.
    if (!mainMdiArea()) return;
    frmAdd* dialog = addRecord(kind);
    if (dialog && refresh) connect(dialog, &DataDialog::closed, this, refresh);
}

} // namespace qf
