#pragma once
// The console report of a benchmark program, then the figures it derives
// from the runs (ratios to a peer, costs per page): each run's time in
// seconds (the median when repeated) and its counters are kept by name.
// A run that failed makes the program's exit code non-zero, so the smoke
// run of the test build notices a benchmark that no longer works.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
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
    explicit FigureReporter(Derive derive) : derive_(std::move(derive)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred) {
                failed_ = true;
                continue;
            }
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const std::string name = r.run_name.str();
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

private:
    Derive derive_;
    BenchFigures figures_;
    bool failed_ = false;
};

// "ratio A / B: r" when both ran; the ratio of their times.
inline void PrintRatio(const BenchFigures& f, std::ostream& out, const std::string& ours, const std::string& peer)
{
    if (f.has(ours) && f.has(peer) && f.seconds.at(peer) > 0)
        out << "ratio " << ours << " / " << peer << ": " << f.seconds.at(ours) / f.seconds.at(peer) << '\n';
}
