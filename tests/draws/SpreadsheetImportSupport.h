#pragma once
// The spreadsheet import as the operator does it, for the tests of the import: the number panel's import
// radio, the file dialog and the column chooser, and zip archives made to order.
#include "NumberTestSupport.h"

#include "draws/number/ColumnChooser.h"
#include "draws/number/ParticipantPool.h"
#include "formats/SheetTable.h"

#include <QFile>
#include <map>
#include <zip.h>

// The texts of a row of the table, without the empty cells at its end.
inline QStringList rowTexts(const SheetTable &table, int row)
{
    QStringList cells;
    for (int c = 0; c < table.columnCount(); ++c)
        cells << table.cell(row, c);
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}

// A zip archive of these parts, as a workbook writer other than ours might lay one out.
inline bool writeZip(const QString &path, const std::map<QString, QByteArray> &parts)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto &[name, bytes] : parts) {
        // libzip takes the buffer when the archive is closed: it must live until then.
        auto *copy = static_cast<char *>(malloc(static_cast<size_t>(std::max<qsizetype>(1, bytes.size()))));
        memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// The import as the operator does it: the import radio, the file dialog, the chooser.
class SpreadsheetImportPanel : public NumberDrawFixture
{
protected:
    // Imports the file through the radio; the chooser is answered by `answer` (OK without it).
    void importFile(
        const QString &file, ColumnChooser::Answer answer = [](ColumnChooser &) { return true; })
    {
        chooserSeen = false;
        ColumnChooser::setAnswer([this, answer](ColumnChooser &chooser) {
            chooserSeen = true;
            return answer(chooser);
        });
        dialogs.queueFiles({file});
        button("单选框7")->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !panel->isBusy(); }, 20000)) << "the import ends";
    }

    QStringList pool() const { return ParticipantPool::readImportedFile(panel->importFile()).entries(); }

    // A list imported before: what a failed or cancelled import must leave alone.
    void importEarlierList()
    {
        TextFile::writeText(path("earlier.csv"), "13000000001\r\n13000000002\r\n");
        importFile(path("earlier.csv"));
        ASSERT_EQ(pool(), QStringList({"13000000001", "13000000002"}));
        earlierBytes = TextFile::readBytes(panel->importFile());
        dialogs.clear();
    }
    void expectEarlierListKept()
    {
        EXPECT_EQ(panel->importFile(), state->dataPath(NumberPanel::importedListFileName()));
        EXPECT_EQ(TextFile::readBytes(panel->importFile()), earlierBytes);
        EXPECT_TRUE(panel->isEnabled());
    }

    bool chooserSeen = false;
    QByteArray earlierBytes;
};
