#pragma once
// Parts of the program that bring large libraries of their own (sending and
// fetching mail, writing workbooks, printing) ship in the program folder as modules,
// loaded the first time they are needed, so that starting the program does
// not load those libraries.

#include <QFunctionPointer>
#include <QString>

namespace qf {

// The function named entry of the module file fileName in the program
// folder. The module is loaded with every symbol it needs resolved at once,
// and stays loaded. Null when it cannot be loaded or has no such function,
// with error set to why.
QFunctionPointer programModuleEntry(const QString& fileName, const char* entry, QString& error);

} // namespace qf
