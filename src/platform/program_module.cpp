#include "platform/program_module.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "platform/program_files.h"

namespace qf {

QFunctionPointer programModuleEntry(const QString& fileName, const char* entry, QString& error)
{
    // Resolving everything on load makes a module that does not fit the
    // program fail here, with the loader's reason, rather than part way
    // through a call. The library object may go: the module stays loaded.
    const QString path = QDir(programFolder()).filePath(fileName);
    if (!QFileInfo(path).isFile()) {
        error = path + QStringLiteral(" not found");
        return nullptr;
    }
    QLibrary module(path);
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!module.load()) {
        error = module.errorString();
        return nullptr;
    }
    const QFunctionPointer function = module.resolve(entry);
    if (!function) error = module.errorString();
    return function;
}

} // namespace qf
