// Makes (or keeps, when complete) the full-size benchmark database.
//   make_bench_database <path>
#include <QString>
#include <cstdio>
#include <exception>

#include "bench_database.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bench_database <database file>\n");
        return 2;
    }
    try {
        qf::bench::ensureBenchDatabase(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_bench_database: %s\n", e.what());
        return 1;
    }
    return 0;
}
