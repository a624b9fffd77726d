#pragma once
#include <QString>

// Unguessable texts for addresses that only those shown them may use, from the kernel's secure random
// source (getrandom(2), or /dev/urandom where that call is missing).
class SecureToken
{
public:
    // `bytes` random bytes as unpadded base64url (A-Z, a-z, 0-9, "-", "_"); empty when no secure random
    // bytes could be had.
    static QString make(int bytes = 16);
};
