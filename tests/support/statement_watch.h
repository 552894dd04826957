#pragma once
// Calls a function of the test as each statement begins to run on any
// connection this process opens while the watch lives, with the statement's
// text: for a test that acts at the very moment one of the program's reads
// starts, as another workstation taking the file then would.

#include <functional>

namespace qf::test {

class StatementWatch {
public:
    explicit StatementWatch(std::function<void(const char* sql)> onStatement);
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;
};

} // namespace qf::test
