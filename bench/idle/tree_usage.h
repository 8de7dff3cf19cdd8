#pragma once

#include <QHash>
#include <QList>
#include <QString>

struct ThreadUsage {
    qint64 tid = 0;
    QString name;
    double switches = 0; // voluntary and involuntary context switches
    double runNs = 0; // time on a CPU, from schedstat: exact where ticks are coarse
};

// What the processes of a client's tree use, read from /proc at one moment.
struct ProcessUsage {
    qint64 pid = 0;
    QString role; // "browser" for the client itself, else Chromium's --type
    double cpuTicks = 0; // utime + stime, in clock ticks, ended threads included
    QList<ThreadUsage> threads;
    double pssKib = 0;
    double anonKib = 0; // Pss_Anon
    double fileKib = 0; // Pss_File
    double shmemKib = 0; // Pss_Shmem
};

struct TreeUsage {
    QList<ProcessUsage> processes;

    double cpuSeconds() const;
    double pssKib() const;
    double anonKib() const;
};

TreeUsage readTreeUsage(const QList<qint64> &processes);

// Over the time between two readings, counting what started meanwhile from zero: CPU
// seconds from utime + stime and from schedstat (threads that ended meanwhile are
// missing from the latter), and context switches.
struct UsageDelta {
    double cpuSeconds = 0;
    double runSeconds = 0;
    double switches = 0;
    // "role/thread name" → switches and seconds on a CPU, for finding what wakes.
    QHash<QString, std::pair<double, double>> byThread;
};
UsageDelta usageBetween(const TreeUsage &before, const TreeUsage &after);

// The threads that woke most, one line each.
QString describeWakeups(const UsageDelta &delta, int lines);

// One line per process: role, PSS and how it splits.
QString describeMemory(const TreeUsage &usage);
