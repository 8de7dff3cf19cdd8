#pragma once

#include <QList>
#include <QString>

// Streams both sources through the Linux capture into a WebSocket on loopback while
// `pacat` plays short bursts into the default output, and measures each burst's way:
// written to the sound server -> in a chunk from capture -> received on the socket.
// Needs a sound server (bench/copilot_capture/run starts a private one).
struct AudioFigures {
    QList<double> toChunkMs;
    QList<double> toSocketMs;
    QList<double> chunkToSocketMs;
    int chunks = 0;
    double steadyChunksPerSecond = 0;
    double seconds = 0;
};

AudioFigures measureLatency(int seconds);

// Percent of one core this process spends streaming both sources for `seconds` while
// noise plays, the chunks going to a WebSocket served by `sinkProgram --sink`.
double measureCpu(int seconds, const QString &sinkProgram);

// The far end for measureCpu(): prints its port, takes one connection, drops what comes.
int runSink();
