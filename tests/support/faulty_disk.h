#pragma once
// A disk that fails on demand, for tests of what a read error does: while
// one lives, every database file the engine opens in this process is
// reached through it (it is the engine's default file system then), and
// reads of the files opened through it fail with the engine's I/O error
// while failReads is on. Everything else goes to the real file system.

struct sqlite3_vfs;

namespace qf::test {

class FaultyDisk {
public:
    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void failReads(bool fail);
    // The reads that failed so far.
    int failedReads() const;
};

} // namespace qf::test
