#pragma once
#include <QString>
#include <QtGlobal>

// Whether a module file may be opened into the program: a module runs with the user's rights, so the file, its
// folder and every folder above must be such that only the user or the administrator can have put it there or
// can swap it. The file and its folder: owned by the user or root, writable by no one else. A folder above may
// be writable by others only with the sticky bit (as /tmp is), which keeps them from renaming what is not theirs.
// Links are followed to the real file first.
class ModuleTrust
{
public:
    // True when the module at `path` may be opened; false with the reason in *why.
    static bool isTrusted(const QString &path, QString *why = nullptr);
};

// The program's modules (the camera's, the network's): opened at their first use, from beside the program (a
// build, or a copy started from its own folder) or else from the library folder fixed when the program was built
// for installing; never from a folder found relative to the program, which a copy in a shared folder would take
// from wherever it lies. A module that anybody else could have put or swapped is not opened.
class TrustedModule
{
public:
    // The function `entry` of the module file `fileName` ("prizedraw-camera.so"), its library opened with every
    // symbol resolved; nullptr when no trusted module has it (the reasons are logged in the category `category`).
    static QFunctionPointer entry(const QString &fileName, const char *entry, const char *category);
};
