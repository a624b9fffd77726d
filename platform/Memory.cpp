/*
 * Asks glibc to return free heap pages, keeping no spare padding at the top.
 */
#include "platform/Memory.h"

#include <malloc.h>

void Memory::trim()
{
    malloc_trim(0);
}
