#pragma once
#include <QString>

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
