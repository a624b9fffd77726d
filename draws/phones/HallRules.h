#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// The rules of the phone sign-in for the number draw, apart from any widget or socket: what a guest may
// type, how a winner is shown to the hall, and how the list is published to the phones without giving any
// phone another guest's number.
//
// Privacy: the program draws a key of 32 random bytes when sign-in opens and keeps it. Each entry of the
// list (the guest's phone number) is published only as its receipt, SHA-256(key ‖ entry as UTF-8) in
// lower-case hex, at its place in the list; the published list is the receipts in sign-in order, each
// followed by CRLF, and its SHA-256 is the list commitment. Without the key a receipt tells nothing about
// the number behind it (11-digit numbers could be tried one by one against a hash without a key). Each
// phone keeps its own receipt and place, and can find them in the published list.
namespace HallRules {

// An 11-digit mainland mobile number (1 then ten digits), after blanks and hyphens are taken out; empty
// when the text is not one.
QString mobileNumber(const QString &typed);
// The name as the list keeps it: control characters become blanks, invisible format characters (Unicode
// Cf) go, blanks around are trimmed, and it is cut to 10 GBK bytes as the photo table's names are.
QString cleanName(const QString &typed);
// The name as the results page shows it: its first character and "*" ("张三" gives "张*").
QString maskName(const QString &name);
// A guest's receipt: lower-case hex of SHA-256(key ‖ entry).
QByteArray receipt(const QByteArray &key, const QString &entry);
// The published list of count entries (entryAt takes 1..count): each receipt followed by CRLF.
QByteArray publishedList(const QByteArray &key, qsizetype count, const std::function<QString(qsizetype)> &entryAt);
// Lower-case hex SHA-256 of the published list.
QString publishedSha256(const QByteArray &publishedListText);

} // namespace HallRules
