#pragma once
// Option buttons whose choice writes something at once (a fault's status,
// which adds a history entry and sets the closing time).

#include <QList>

class QAbstractButton;

namespace qf {

// The arrow keys move the focus between the options of group (in the order
// given: Down and Right to the next, Up and Left to the one before) and
// choose nothing; Space or a click chooses the option that has the focus, so
// an option only passed over leaves no trace. Options disabled or not shown
// are passed by.
void chooseOnlyBySpaceOrClick(const QList<QAbstractButton*>& group);

} // namespace qf
