/*
 * Builds the footer as a fixed list of lines and joins them for mail bodies.
 */
#include "mail/mail_footer.h"

namespace qf {

QStringList MailFooterLines()
{
    // Empty strings become empty lines, and the 27 dashes underline the command heading.
    return {QString(37, QLatin1Char('_')),      QString(),
            QStringLiteral("Quillfern Auto Responder"), QString(),
            QStringLiteral("Commands"),           QString(27, QLatin1Char('-')),
            QStringLiteral("INFO <lognumber>"),   QStringLiteral("OPEN <lognumber>"),
            QStringLiteral("CLOSE <lognumber>"),  QStringLiteral("REMIND <lognumber>"),
            QString(),                            QStringLiteral("Quillfern")};
}

QString MailFooter() { return MailFooterLines().join(QStringLiteral("\r\n")); }

} // namespace qf
