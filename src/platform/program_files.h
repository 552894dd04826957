#pragma once
// The program folder and the files the program itself names there.

#include <QString>

#include "platform/seam.h"

namespace qf {

// The folder of the executable.
QString programFolder();
// Another folder taken for the program folder, while it is not empty
// (tests run from a folder of their own).
Seam<QString>& programFolderSeam();

// name resolved the way the program resolves relative names: an absolute
// path stays as it is; a relative one is taken in the current folder (which
// start-up makes the program folder). For the names the program itself uses
// (DEFAULT.QFS, QFERN.DBG, ...), when no file of that exact spelling exists,
// one whose name differs only in letter case is used. Any other name stays
// as it is, so a file the user named is never swapped for another one.
QString resolveProgramFile(const QString& name);

} // namespace qf
