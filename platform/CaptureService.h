#pragma once
#include <QString>

class CaptureProvider;

// Chooses where capture sources come from. The program asks the camera module (Qt Multimedia) for the
// machine's cameras; tests and machines without a camera install our synthetic test card instead. The environment
// variable PRIZEDRAW_CAMERA chooses at start: "synthetic" for the test card, "none" for no source at all, anything else
// (or unset) for the real cameras.
class CaptureService
{
public:
    static CaptureProvider &provider();
    // nullptr returns to the choice of the environment. Not owned.
    static void setProvider(CaptureProvider *provider);

    static QString environmentVariable() { return QStringLiteral("PRIZEDRAW_CAMERA"); }
};
