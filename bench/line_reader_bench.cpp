// The SMTP client's line reader on one 64 MB line without a line break,
// arriving in pieces of 1,460 bytes (one TCP segment's payload) and ended by
// CR LF, against one pass over the same bytes: each piece kept in one buffer
// and that buffer searched once for the line end. The reader keeps the
// line's first octets alone and passes over the rest.
//   line_reader_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <cstdio>
#include <vector>

#include "bench_run.h"
#include "mail/reply_lines.h"

namespace {

constexpr qsizetype kLineBytes = qsizetype(64) << 20;
constexpr qsizetype kPieceBytes = 1460;

// The line's bytes as they arrive: full pieces, a short last one, then the
// line end on its own.
const std::vector<QByteArray>& pieces()
{
    static const std::vector<QByteArray> all = [] {
        std::vector<QByteArray> list;
        for (qsizetype at = 0; at < kLineBytes; at += kPieceBytes)
            list.emplace_back(qMin(kPieceBytes, kLineBytes - at), 'x');
        list.emplace_back("\r\n");
        return list;
    }();
    return all;
}

void LongLine_LineReader(benchmark::State& state)
{
    const std::vector<QByteArray>& arriving = pieces();
    for (auto _ : state) {
        qf::mail::LineReader reader;
        std::size_t lines = 0;
        qsizetype length = 0;
        for (const QByteArray& piece : arriving) {
            for (const QByteArray& line : reader.feed(piece)) {
                ++lines;
                length = line.size();
            }
        }
        if (lines != 1 || length != qf::mail::kLongestReplyLine)
            state.SkipWithError("the line was not read as its first octets");
    }
}

void LongLine_OnePass(benchmark::State& state)
{
    const std::vector<QByteArray>& arriving = pieces();
    for (auto _ : state) {
        QByteArray buffer;
        for (const QByteArray& piece : arriving) buffer += piece;
        const qsizetype end = buffer.indexOf('\n');
        benchmark::DoNotOptimize(end);
        if (end != kLineBytes + 1) state.SkipWithError("the line end was not found");
    }
}

BENCHMARK(LongLine_LineReader)->Unit(benchmark::kMillisecond);
BENCHMARK(LongLine_OnePass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.meanMicroseconds;
    bool ok = true;
    if (t.count("LongLine_LineReader") && t.count("LongLine_OnePass")) {
        const double ratio = t.at("LongLine_LineReader") / t.at("LongLine_OnePass");
        ok = ratio <= 3.0;
        std::printf("\n%-16s LineReader %10.1f ms   one pass %10.1f ms   ratio %5.2f  (limit 3x) %s\n",
                    "64 MB line", t.at("LongLine_LineReader") / 1000, t.at("LongLine_OnePass") / 1000, ratio,
                    ok ? "ok" : "TOO SLOW");
    }
    benchmark::Shutdown();
    return ok ? 0 : 3;
}
