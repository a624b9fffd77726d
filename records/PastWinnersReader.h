#pragma once
#include <QtGlobal>

class PastWinnersRows;

// Reads the saved winners for the past winners window, slice by slice in stored order, so the window
// paints and the console stays usable between two slices.
class PastWinnersReader
{
public:
    virtual ~PastWinnersReader() = default;
    // How many records there are (as counted when reading started).
    virtual qint64 total() const = 0;
    // Appends up to count records to rows; returns how many were read: 0 at the end, -1 on failure.
    virtual qint64 readSome(PastWinnersRows &rows, qint64 count) = 0;
};
