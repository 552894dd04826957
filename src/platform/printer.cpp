/*
 * Gives one high-resolution printer, made on first call and never deleted.
 */
#include "platform/printer.h"

#include <QPrinter>

namespace qf {

QPrinter& sharedPrinter()
{
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

} // namespace qf
