// Build step: writes the database template from the program's schema code.
//   make_template <path of QFERN.DBS>
#include <QString>
#include <cstdio>

#include "core/database/database_template.h"
#include "platform/db/data_source.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_template <output file>\n");
        return 2;
    }
    try {
        qf::writeDatabaseTemplate(QString::fromLocal8Bit(argv[1]));
    } catch (const qf::db::DbError& e) {
        std::fprintf(stderr, "make_template: %s\n", e.what());
        return 1;
    }
    return 0;
}
