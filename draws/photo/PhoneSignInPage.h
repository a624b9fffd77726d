#pragma once
#include <QByteArray>
#include <QString>

// The page a guest's phone shows: one self-contained HTML file (embedded in the program) in the
// console's language and the sign-in screen's colours, with the form (name, phone number, a selfie from
// the front camera), the answer to a sign-in, or a short notice. Everything typed by a guest or the
// operator is escaped before it enters the page. The page works without its one small script, which only
// shows the chosen selfie and marks the button while the form is sent.
//
// A page object is built once per opening of the sign-in screen and used from the server's thread: its
// methods only read.
class PhoneSignInPage
{
public:
    enum class Message {
        None,
        Incomplete,    // name or number empty
        Duplicate,     // the name has signed in already
        NoSelfie,      // no picture in the form
        NotAPicture,   // the file is no picture the program reads
        TooManyPixels, // above the pixel limit
        TooLarge,      // above the upload limit
        NameTooLong,
        PhoneTooLong,
        BadForm,   // the form's body does not follow the format
        TooFast,   // too many sign-ins from this address
        Busy,      // too many uploads at once
        NotStored, // the table could not be written
        Closed,    // the sign-in screen closed meanwhile
        NotFound   // any address but the screen's
    };

    // language: 1 Chinese, 2 English; meeting: the meeting's name, the page's heading when not empty.
    PhoneSignInPage(int language, const QString &meeting);

    // The form posting to `action`, with a message above it and the guest's entries kept.
    QByteArray form(const QString &action, Message message = Message::None, const QString &name = QString(),
                    const QString &phone = QString()) const;
    // "签到成功" with the guest's sign-in number.
    QByteArray signedIn(const QString &action, int number, const QString &name) const;
    // A page with only this message (refusals that come before any form).
    QByteArray notice(Message message) const;

    QString text(Message message) const;
    // The Content-Security-Policy the pages need: nothing from elsewhere, and only the page's own script.
    QByteArray contentSecurityPolicy() const { return m_policy; }

    static QString escape(const QString &text);

private:
    QString render(const QString &block, const QList<QPair<QString, QString>> &values) const;

    int m_language;
    QString m_meeting;
    QString m_template;
    QString m_script;
    QByteArray m_policy;
};
