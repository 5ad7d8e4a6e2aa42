#pragma once
// The console report of a benchmark program, then the figures it derives
// from the runs (ratios to a peer, costs per page): each run's time in
// seconds (the median when repeated) and its counters are kept by name.
// A run that failed makes the program's exit code non-zero, so the smoke
// run of the test build notices a benchmark that no longer works.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

struct BenchFigures {
    std::map<std::string, double> seconds;
    std::map<std::string, std::map<std::string, double>> counters;

    bool has(const std::string& name) const { return seconds.count(name) != 0; }
    double counter(const std::string& name, const std::string& counter) const
    {
        const auto run = counters.find(name);
        if (run == counters.end())
            return 0;
        const auto c = run->second.find(counter);
        return c == run->second.end() ? 0 : c->second;
    }
};

class FigureReporter : public benchmark::ConsoleReporter {
public:
    using Derive = std::function<void(const BenchFigures&, std::ostream&)>;
    // With `least`, each figure is the least processor time of its
    // repetitions: what a check of ratios wants, since other programs on
    // the machine only ever add to a run's time, and least to its
    // processor time.
    explicit FigureReporter(Derive derive, bool least = false) : derive_(std::move(derive)), least_(least) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred) {
                failed_ = true;
                continue;
            }
            const std::string name = r.run_name.str();
            if (least_) {
                if (r.run_type == Run::RT_Aggregate)
                    continue;
                const double cpu = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
                const auto known = figures_.seconds.find(name);
                figures_.seconds[name] = known == figures_.seconds.end() ? cpu : std::min(known->second, cpu);
                for (const auto& [key, counter] : r.counters)
                    figures_.counters[name][key] = counter.value;
                continue;
            }
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            figures_.seconds[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            for (const auto& [key, counter] : r.counters)
                figures_.counters[name][key] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        derive_(figures_, GetOutputStream());
    }

    bool failed() const { return failed_; }
    // A derived figure out of its bound (see RatioBound).
    void fail() { failed_ = true; }

private:
    Derive derive_;
    bool least_ = false;
    BenchFigures figures_;
    bool failed_ = false;
};

// "ratio A / B: r" when both ran; the ratio of their times, else none.
inline std::optional<double> PrintRatio(const BenchFigures& f, std::ostream& out, const std::string& ours,
                                        const std::string& peer)
{
    if (!f.has(ours) || !f.has(peer) || f.seconds.at(peer) <= 0)
        return std::nullopt;
    const double ratio = f.seconds.at(ours) / f.seconds.at(peer);
    out << "ratio " << ours << " / " << peer << ": " << ratio << '\n';
    return ratio;
}

// The value of an option "NAME=VALUE" (NAME given with its "="), taken out of
// the arguments before Google Benchmark reads them; none when not given.
inline std::optional<double> TakeBoundOption(int& argc, char** argv, const char* name)
{
    std::optional<double> value;
    const std::size_t length = std::strlen(name);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0)
            value = std::atof(argv[i] + length);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return value;
}

// A loose bound on our time over the peer's, measured in one run, for the
// test command ("--check_ratio=BOUND"): a ratio above it fails the program.
class RatioBound {
public:
    RatioBound(int& argc, char** argv) : bound_(TakeBoundOption(argc, argv, "--check_ratio=")) {}
    bool active() const { return bound_.has_value(); }
    void check(FigureReporter& reporter, std::ostream& out, const std::string& what, std::optional<double> ratio) const
    {
        if (!bound_)
            return;
        if (!ratio) {
            out << "FAILED: no ratio for " << what << '\n';
            reporter.fail();
        } else if (*ratio > *bound_) {
            out << "FAILED: " << what << " takes " << *ratio << " times the peer's time (bound " << *bound_ << ")\n";
            reporter.fail();
        }
    }

private:
    std::optional<double> bound_;
};
