#pragma once

// Gives freed heap memory back to the system (the working set shrinks after large lists are cleared).
class Memory
{
public:
    static void trim();
};
