#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Writes spreadsheet workbooks (.xlsx) with libxlsxwriter. The workbook is written whole to a temporary
// file in the target's folder and renamed over the target only once it is complete, so a failed export
// never leaves half a workbook nor destroys the previous one.
class SpreadsheetFile
{
public:
    // Whether this build can write workbooks at all.
    static bool available();
    // One worksheet, one row per entry from A1 on; every cell gets the number format "@" (text) so that
    // numbers and dates stay exactly as written. False (with *error) when the file cannot be written.
    static bool writeTextSheet(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);
};
