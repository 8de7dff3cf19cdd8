#pragma once

#include <QList>

// Streams both sources through the Linux capture into a WebSocket on loopback while
// `pacat` plays short bursts into the default output, and measures each burst's way:
// written to the sound server -> in a chunk from capture -> received on the socket.
// Also the process's CPU over the run. Needs a sound server (bench/copilot_capture/run
// starts a private one).
struct AudioFigures {
    QList<double> toChunkMs;
    QList<double> toSocketMs;
    QList<double> chunkToSocketMs;
    double cpuPercent = 0;
    int chunks = 0;
    double steadyChunksPerSecond = 0;
    double seconds = 0;
};

AudioFigures measureAudio(int seconds);
