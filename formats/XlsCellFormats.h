#pragma once
#include <QByteArrayView>
#include <QString>
#include <utility>
#include <vector>

// The number formats of the numbers on the first sheet of an Excel 97-2003 workbook (.xls), which
// libfreexl does not give (nor its merged ranges): the workbook stream is found in the compound document, and its
// FORMAT and XF records and the XF index of each number cell (NUMBER, RK, MULRK, FORMULA) are read from it.
//
// The file is read where it lies (mapped, never copied): each step is linear in the file, and what is
// kept is a format code per cell style and an entry per number whose style has a format that makes its
// text. A file this cannot make sense of gives no formats; its numbers are then shown as typed.
class XlsCellFormats
{
public:
    // False when the file is no BIFF8 workbook in a compound document as this reader knows them.
    bool read(const QString &path);
    bool readBytes(QByteArrayView file);
    // The number format code of the number at row and column (from 0), empty for one shown as typed.
    QString formatAt(unsigned row, unsigned column) const;
    // How many merged ranges the first sheet has (MERGEDCELLS), which libfreexl does not tell either.
    int mergedRanges() const { return m_mergedRanges; }

private:
    bool readWorkbook(class CompoundStream &stream);

    std::vector<QString> m_styleFormats;              // by XF index
    std::vector<std::pair<quint32, quint16>> m_cells; // row << 16 | column, XF index; in order
    int m_mergedRanges = 0;
};
