#pragma once

#include <QCoroTask>
#include <QString>

struct PageBenchOptions {
    int roundTrips = 1000;
    int warmUp = 50;
    int keystrokes = 10000;
    QString devplatform;
};

// Hosts devplatform's "/home" in the real web host, signed in, and measures the page
// messages: "list" round trips timed in the page, then a flood of keystrokes timed
// natively until the last one arrived. Prints the figures as rows; returns the exit code.
QCoro::Task<int> runPageBench(PageBenchOptions options);
