#include "platform/BackgroundThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void BackgroundThread::yieldToTheScreen()
{
    // On Linux the nice value belongs to the thread when given its id; raising it needs no privilege.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    if (getpriority(PRIO_PROCESS, tid) < 10)
        setpriority(PRIO_PROCESS, tid, 10);
}
