#pragma once

// Work that serves others while the screen must stay smooth (a server's sockets, decoding uploads) runs on
// threads that yield to the GUI thread when the processor is short.
class BackgroundThread
{
public:
    // Lowers the calling thread's scheduling priority (nice 10 on Linux); the GUI thread keeps its own.
    static void yieldToTheScreen();
};
