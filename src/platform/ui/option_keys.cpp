#include "platform/ui/option_keys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace qf {

namespace {

// Takes the arrow keys from each option of a group before the button sees
// them: a button of an exclusive group would choose the option it moves to.
class ArrowsMoveFocusOnly final : public QObject {
public:
    explicit ArrowsMoveFocusOnly(const QList<QAbstractButton*>& group)
    {
        for (QAbstractButton* option : group) {
            m_group << option;
            option->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        int step = 0;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Down:
        case Qt::Key_Right: step = 1; break;
        case Qt::Key_Up:
        case Qt::Key_Left: step = -1; break;
        default: return false;
        }
        qsizetype at = m_group.indexOf(qobject_cast<QAbstractButton*>(watched));
        if (at < 0) return false;
        for (at += step; at >= 0 && at < m_group.size(); at += step) {
            QAbstractButton* option = m_group[at];
            if (!option || !option->isEnabled() || !option->isVisible()) continue;
            option->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
        // At either end of the group the focus stays where it is.
        return true;
    }

private:
    QList<QPointer<QAbstractButton>> m_group;
};

} // namespace

void chooseOnlyBySpaceOrClick(const QList<QAbstractButton*>& group)
{
    if (group.isEmpty()) return;
    // Owned by the first option, so it goes with the group.
    (new ArrowsMoveFocusOnly(group))->setParent(group.first());
}

} // namespace qf
