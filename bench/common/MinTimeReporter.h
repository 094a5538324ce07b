// Console reporter that keeps the fastest repetition of every benchmark, so a
// program prints, after the table, the ratio of an alternative's time to the
// project's (1.0 or more: the project's code is at least as fast). By real
// time, or by the thread's processor time (bCpuTime), which a loaded shared
// machine disturbs less.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class CMinTimeReporter : public benchmark::ConsoleReporter {
public:
    explicit CMinTimeReporter(bool bCpuTime = false) : ConsoleReporter(OO_Tabular), m_bCpuTime(bCpuTime) {}
    bool UsesCpuTime() const { return m_bCpuTime; }

    // Keeps the minimum time per iteration of every benchmark over its repetitions.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            double t = m_bCpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
            auto [it, bNew] = m_times.emplace(r.run_name.function_name, t);
            if (!bNew && t < it->second) it->second = t;
            m_all[r.run_name.function_name].push_back(t);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The fastest time per iteration of a benchmark, 0 when it did not run.
    double Time(const std::string& name) const {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }
    // The median time per iteration over the repetitions, 0 when it did not run.
    double MedianTime(const std::string& name) const {
        auto it = m_all.find(name);
        if (it == m_all.end() || it->second.empty()) return 0.0;
        std::vector<double> times = it->second;
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }
    // The ratio of the medians, 0 when one of them did not run.
    double MedianRatio(const std::string& project, const std::string& alternative) const {
        double p = MedianTime(project);
        double a = MedianTime(alternative);
        return p > 0.0 && a > 0.0 ? a / p : 0.0;
    }
    // Alternative time / project time, 0 when one of them did not run.
    double Ratio(const std::string& project, const std::string& alternative) const {
        double p = Time(project);
        double a = Time(alternative);
        return p > 0.0 && a > 0.0 ? a / p : 0.0;
    }
    // Prints one ratio line, with its target when fTarget > 0; returns false for a target not met.
    bool PrintRatio(const char* pszWhat, const std::string& project, const std::string& alternative,
                    double fTarget) const {
        double ratio = Ratio(project, alternative);
        double median = MedianRatio(project, alternative);
        if (fTarget <= 0.0) {
            std::printf("  %-66s %6.2f (median %.2f)\n", pszWhat, ratio, median);
            return true;
        }
        bool bMet = ratio >= fTarget;
        std::printf("  %-66s %6.2f (median %.2f)  target >= %.2f: %s\n", pszWhat, ratio, median, fTarget,
                    bMet ? "met" : "NOT met");
        return bMet;
    }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, std::vector<double>> m_all;
    bool m_bCpuTime = false;
};

}  // namespace bench
