#pragma once
// The closing block of every e-mail the program sends (fault notifications
// and responder replies).

#include <QString>
#include <QStringList>

namespace qf {

// The footer's lines, the first of them 37 underscores.
QStringList MailFooterLines();
// The lines joined by CR LF, with no line end after the last.
QString MailFooter();

} // namespace qf
