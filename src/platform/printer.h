#pragma once
// The printer the program prints on: the system's default printer until the
// printer setup chooses another (or a PDF file). Made on first use, since a
// printer needs the application to exist.

class QPrinter;

namespace qf {

QPrinter& sharedPrinter();

} // namespace qf
