// Console reporter of the benchmarks that also keeps each run's time, so that
// a program prints, after the table, the ratio of an alternative's time to the
// project's (1.0 or more: the project's code is at least as fast).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class CRatioReporter : public benchmark::ConsoleReporter {
public:
    CRatioReporter() : ConsoleReporter(OO_Tabular) {}

    // Keeps the time per iteration of every run, then prints the table rows.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Alternative time / project time, 0 when one of them did not run.
    double Ratio(const std::string& project, const std::string& alternative) const {
        auto p = m_times.find(project);
        auto a = m_times.find(alternative);
        if (p == m_times.end() || a == m_times.end() || p->second <= 0.0) return 0.0;
        return a->second / p->second;
    }
    // Prints one ratio line with the target it is measured against: the
    // project may be at most fSlowest times slower than the alternative (0: no target).
    void PrintRatio(const char* pszWhat, const std::string& project, const std::string& alternative,
                    double fSlowest) const {
        double ratio = Ratio(project, alternative);
        if (fSlowest <= 0.0) {
            std::printf("%-58s alternative/project time ratio %6.2f (no target)\n", pszWhat, ratio);
            return;
        }
        std::printf("%-58s alternative/project time ratio %6.2f (target >= %.2f: %s)\n", pszWhat, ratio, 1.0 / fSlowest,
                    ratio >= 1.0 / fSlowest ? "met" : "NOT met");
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace bench
