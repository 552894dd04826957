#pragma once
// Calls a function of the test as each statement begins to run, and again
// as it ends (it is reset or finalised, whatever its outcome), on any
// connection this process opens while the watch lives, with the statement's
// text: for a test that acts at the very moment one of the program's reads
// starts or ends, as another workstation taking the file then would.

#include <functional>

namespace qf::test {

class StatementWatch {
public:
    enum class Event { Begins, Ends };
    explicit StatementWatch(std::function<void(Event event, const char* sql)> onStatement);
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;
};

} // namespace qf::test
