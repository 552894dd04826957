#pragma once
// Frames whose caption stands on their top line, so that the controls a
// window places just below the caption lie inside the frame.

class QGroupBox;

namespace qf {

// Draws frame with its top line through the middle of its caption (the
// line is broken where the caption stands) instead of below the caption.
void putCaptionOnFrameLine(QGroupBox& frame);

} // namespace qf
