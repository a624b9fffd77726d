/*
 * Looks up or changes one entry by treating the file as a list of decoded lines. read() and
 * write() fetch the bytes and hand them to valueIn() and withValue(), which share the same line
 * splitting and the same section and key matching. Writing rebuilds the whole file, with CRLF
 * after each line.
 */
#include "formats/IniFile.h"

#include "formats/Gbk.h"
#include "formats/TextFile.h"

#include <QStringList>

namespace {

QStringList linesOf(const QByteArray &bytes)
{
    // Lines may end in CRLF or a lone LF when edited by hand; both are accepted.
    const QString text = Gbk::decode(TextFile::cutAtTerminator(bytes));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // Text that ends in a newline splits into one extra empty line; left in, it would add a blank
    // line at each write. Empty input ends as an empty list.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')))
        return false;
    // Text after the first "]" is ignored: "[ Main ] x" names the section "Main".
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool keyOf(const QString &line, QString *key, QString *value)
{
    // The first "=" separates, so "a=b=c" is key "a" with value "b=c"; a line without one, or
    // starting with it, is no entry.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')))
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

// Index of the section's header line, or -1.
qsizetype findSection(const QStringList &lines, const QString &section)
{
    QString name;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first section of that name wins; a later duplicate is not looked at.
        if (isSectionLine(lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QString IniFile::read(const QString &path, const QString &section, const QString &key, const QString &defaultValue)
{
    return valueIn(TextFile::readBytes(path), section, key, defaultValue);
}

bool IniFile::write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    return TextFile::writeBytes(path, withValue(TextFile::readBytes(path), section, key, value));
}

QString IniFile::valueIn(const QByteArray &bytes, const QString &section, const QString &key,
                         const QString &defaultValue)
{
    const QStringList lines = linesOf(bytes);
    const qsizetype start = findSection(lines, section);
    if (start < 0)
        return defaultValue;
    QString k, v;
    for (qsizetype i = start + 1; i < lines.size(); ++i) {
        if (isSectionLine(lines[i], nullptr))
            break;
        if (keyOf(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            // A value in double quotes has them removed, as the Windows profile API does.
            if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return defaultValue;
}

QByteArray IniFile::withValue(const QByteArray &bytes, const QString &section, const QString &key, const QString &value)
{
    QStringList lines = linesOf(bytes);
    const QString entry = key + QLatin1Char('=') + value;
    const qsizetype start = findSection(lines, section);
    if (start < 0) {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else {
        qsizetype end = start + 1;
        // Starting at the header puts a new entry right below it in an empty section. For the
        // lines "[A]", "x=1", "", "[B]" it ends at 1, so the entry goes in at 2, ahead of the
        // blank line.
        qsizetype lastContent = start;
        bool replaced = false;
        QString k;
        for (; end < lines.size(); ++end) {
            if (isSectionLine(lines[end], nullptr))
                break;
            if (!lines[end].trimmed().isEmpty())
                lastContent = end;
            // Of duplicate keys the first is changed, which is the one valueIn() returns.
            if (!replaced && keyOf(lines[end], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0) {
                lines[end] = entry;
                replaced = true;
            }
        }
        if (!replaced)
            lines.insert(lastContent + 1, entry);
    }
    return Gbk::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}
