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
    // The page shrinks a selfie to at most this many pixels a side before sending it; a JPEG already within
    // that and kKeepBytes goes as it is.
    static constexpr int kShrinkSide = 1280;
    static constexpr int kKeepBytes = 600 * 1024;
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
        TooSlow,   // the request did not arrive in time
        TooManyGuests, // this address has signed in as many guests as it may
        NotStored, // the table could not be written
        Closed,    // the sign-in screen closed meanwhile
        NotFound,  // any address but the screen's
        BadPhone,      // not an 11-digit mobile number (the number draw's sign-in)
        DuplicatePhone // the number has signed in already (the number draw's sign-in)
    };

    // language: 1 Chinese, 2 English; meeting: the meeting's name, the page's heading when not empty.
    PhoneSignInPage(int language, const QString &meeting);

    // The form posting to `action`, with a message above it and the guest's entries kept.
    QByteArray form(const QString &action, Message message = Message::None, const QString &name = QString(),
                    const QString &phone = QString()) const;
    // "签到成功" with the guest's sign-in number, and with a results page the link to it (`results`),
    // carrying the guest's place and receipt in its fragment, which never leaves the phone.
    QByteArray signedIn(const QString &action, int number, const QString &name,
                        const QString &receipt = QString()) const;
    // The number draw's sign-in asks for no selfie.
    void setSelfie(bool selfie) { m_selfie = selfie; }
    // The results page's path: the answers link to it.
    void setResultsPath(const QString &path) { m_resultsPath = path; }
    // A page with only this message (refusals that come before any form).
    QByteArray notice(Message message) const;

    QString text(Message message) const;
    // The Content-Security-Policy the pages need: nothing from elsewhere, and only the page's own script.
    QByteArray contentSecurityPolicy() const { return m_policy; }

    static QString escape(const QString &text);

private:
    QString render(const QString &block, const QList<QPair<QString, QString>> &values) const;

    QString resultsLink(const QString &fragment) const;

    int m_language;
    bool m_selfie = true;
    QString m_resultsPath;
    QString m_meeting;
    QString m_template;
    QString m_script;
    QByteArray m_policy;
};
