#pragma once
// A behaviour of the program that a test may replace for a while: how long
// and how often a connection waits for another workstation's lock, what a
// sync to disk answers, whether a file may be written, the pace a POP3
// retrieval must keep, what time it is, which folders are the program's and
// the password key's, what opens a file on the desktop, a step inside the
// replacement of a database file. The program reads the seam's value; a test replaces
// it only through an Override, which puts the value before it back when it
// goes, whichever way the test ends, so no test leaves the program changed
// for the tests after it. Overrides of one seam end in the reverse order of
// their making, as scopes do.
//
//   Seam<Pace>& paceSeam();                          // the owner's accessor
//   ...
//   const Seam<Pace>::Override pace(paceSeam(), {1000, 500});  // in a test

#include <utility>

namespace qf {

template <typename T>
class Seam {
public:
    explicit Seam(T normal = T{}) : m_value(std::move(normal)) {}
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    // What the program goes by now. The reference stays valid, and shows
    // an override's value while it lasts.
    const T& value() const { return m_value; }

    class Override {
    public:
        Override(Seam& seam, T value) : m_seam(seam), m_was(std::exchange(seam.m_value, std::move(value))) {}
        ~Override() { m_seam.m_value = std::move(m_was); }
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        Seam& m_seam;
        T m_was;
    };

private:
    T m_value;
};

} // namespace qf
