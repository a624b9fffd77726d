#pragma once
#include <QString>
#include <cstdint>

// The one per-user value the system keeps outside its folder (the console writes its window handle
// under the name "temp" at every start). A per-user settings file stands in for the registry.
class UserRegistry
{
public:
    static bool writeValue(const QString &name, std::uint32_t value);
    static std::uint32_t readValue(const QString &name, std::uint32_t defaultValue = 0);
    static QString fileName();
};
