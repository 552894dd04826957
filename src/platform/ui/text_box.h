#pragma once
// The texts of the windows' boxes as the database keeps them. A multi-line
// box hands back its text with bare LF line breaks (and a no-break space as
// a blank), while stored texts break their lines with CR LF. A box filled
// through showStoredText gives back exactly what it was filled with for as
// long as its text is unchanged; once changed, every line break comes back
// as CR LF.

#include <QString>

class QTextEdit;
class QWidget;

namespace qf {

// text with every line break (CR LF, a bare LF, a bare CR) as CR LF.
QString withCrLfLineBreaks(const QString& text);

// Fills a multi-line box with a stored text.
void showStoredText(QTextEdit& box, const QString& stored);
// The box's text as it is to be stored.
QString storedText(const QTextEdit& box);

// The text of a one-line box, of a multi-line box (as storedText) or the
// shown entry of a list; "" for any other control.
QString boxText(const QWidget* control);

} // namespace qf
