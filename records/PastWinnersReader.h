#pragma once
#include "records/PastWinnersRows.h"

#include <QtGlobal>
#include <string>
#include <vector>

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
    // The same as texts, six cells per record (the date as dateReader() reads it), for a reader that
    // runs on a worker and hands its records to the window; -1 when the reader cannot.
    virtual qint64 readTexts(std::vector<std::string> &cells, qint64 count)
    {
        Q_UNUSED(cells);
        Q_UNUSED(count);
        return -1;
    }
    virtual PastWinnersRows::DateReader dateReader() const { return {}; }
};
