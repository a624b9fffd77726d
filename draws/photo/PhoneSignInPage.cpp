/*
 * Builds the HTML pages a guest's phone gets when signing in: the form, the confirmation after it,
 * and a plain notice. The constructor loads one template and prepares the script and the policy
 * string that permits it. After that a page is made by cutting the template down to one block and
 * filling its placeholders in a single pass. Whoever hands values to that pass must escape them
 * first, because they are inserted as they are. The language, the selfie setting and the results
 * path are read when a page is built, so they decide its wording and which parts appear.
 */
#include "draws/photo/PhoneSignInPage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

// Both pointers refer to string literals, which live as long as the program, so a Texts can be
// copied and returned by value. The literals must be UTF-8, since pick decodes them as such.
struct Texts
{
    const char *zh;
    const char *en;
};

// Only 2 selects English; any other number gives Chinese, the same fallback the constructor
// applies to m_language.
QString pick(const Texts &t, int language)
{
    return QString::fromUtf8(language == 2 ? t.en : t.zh);
}

const Texts kTitle{"照片签到", "Photo sign-in"};
const Texts kSubheading{"来宾签到 · GUEST SIGN-IN", "WELCOME · GUEST SIGN-IN"};
const Texts kFormTitle{"手机签到", "Sign in"};
const Texts kIntro{"请填写姓名和手机号，拍一张自拍照，然后点击“签到”。",
                   "Enter your name and phone number, take a selfie, then press Sign in."};
const Texts kNameLabel{"姓名", "Name"};
const Texts kPhoneLabel{"手机号", "Phone number"};
const Texts kSelfieLabel{"点此拍一张自拍照", "Tap here to take a selfie"};
const Texts kSend{"签到", "Sign in"};
const Texts kSending{"正在发送…", "Sending…"};
const Texts kDone{"签到成功", "Signed in"};
const Texts kNumberLabel{"您的签到号", "Your sign-in number"};
// The %1 takes the guest's name in signedIn, so a new wording must keep it in both languages.
const Texts kWelcome{"%1，欢迎您！", "Welcome, %1!"};
const Texts kAgain{"再为一位来宾签到", "Sign in another guest"};
const Texts kHallTitle{"手机签到", "Phone sign-in"};
const Texts kHallIntro{"请填写姓名和手机号，然后点击“签到”。签到结束后在本页查看抽奖结果。",
                       "Enter your name and phone number, then press Sign in. The results follow on this phone."};
const Texts kResults{"查看抽奖结果", "See the results"};
const Texts kReceipt{"您的签到凭证", "Your receipt"};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new Message without a text. The return after it covers values outside the enum and gives empty
// strings.
Texts messageTexts(PhoneSignInPage::Message m)
{
    using M = PhoneSignInPage::Message;
    switch (m) {
    case M::None: return {"", ""};
    case M::Incomplete:
        return {"姓名与手机号都不能为空,请重新输入.",
                "Both the name and the phone number are needed. Please fill them in."};
    case M::Duplicate: return {"参与者重复,请修改", "This name has signed in already. Please change it."};
    case M::NoSelfie: return {"请先拍一张自拍照。", "Please take a selfie first."};
    case M::NotAPicture:
        return {"这个文件不是照片，请重新拍照。", "That file is not a photo. Please take the selfie again."};
    case M::TooManyPixels:
        return {"照片像素太多，请用手机相机重新拍照。",
                "The photo has too many pixels. Please take it with the phone's camera."};
    case M::TooLarge:
        // The size is part of the wording and tied to no constant here, so it has to be edited by
        // hand, in both languages, if the limit changes.
        return {"照片文件超过 8 MB，请重新拍照。", "The photo file is larger than 8 MB. Please take it again."};
    case M::NameTooLong: return {"姓名太长，请修改。", "The name is too long. Please shorten it."};
    case M::PhoneTooLong: return {"手机号太长，请修改。", "The phone number is too long. Please correct it."};
    case M::BadForm:
        return {"无法读取表单，请刷新页面后再试。",
                "The form could not be read. Please reload the page and try again."};
    case M::TooFast:
        return {"签到太频繁，请稍等片刻再试。",
                "Too many sign-ins from this phone. Please wait a moment and try again."};
    case M::Busy:
        return {"签到的来宾太多，请稍等片刻再试。", "Many guests are signing in. Please try again in a moment."};
    case M::TooSlow:
        return {"网络太慢，照片没能及时送到，请再试一次。",
                "The connection was too slow to send the photo in time. Please try again."};
    case M::TooManyGuests:
        return {"这部手机签到的来宾已达上限，其他来宾请用自己的手机或到签到台签到。",
                "This phone has signed in as many guests as it may. Other guests please use their own phone or "
                "sign in at the desk."};
    case M::NotStored:
        return {"签到未能保存，请到签到台签到。", "The sign-in could not be saved. Please sign in at the desk."};
    case M::Closed: return {"签到已经结束。", "Sign-in has closed."};
    case M::BadPhone:
        return {"请输入11位手机号码。", "Please enter an 11-digit mobile number."};
    case M::DuplicatePhone: return {"该手机号已经签到", "This phone number has signed in already."};
    case M::NotFound:
        return {"页面不存在，请扫描签到屏幕上的二维码。",
                "There is no such page. Please scan the QR code on the sign-in screen."};
    }
    return {"", ""};
}

// Only what the template marks between <!--name--> and <!--/name--> of the wanted block stays.
QString keepBlock(QString page, const QString &wanted)
{
    // Positions are looked up anew for each name, because an earlier removal shifts whatever
    // follows it.
    for (const char *name : {"form", "done", "notice"}) {
        const QString open = QStringLiteral("<!--%1-->").arg(QLatin1String(name));
        const QString close = QStringLiteral("<!--/%1-->").arg(QLatin1String(name));
        const qsizetype from = page.indexOf(open);
        const qsizetype to = page.indexOf(close);
        // A missing closing marker gives -1, which is also below from, so this one test covers
        // either marker missing and the two in the wrong order. The page is then left unchanged
        // for that name.
        if (from < 0 || to < from)
            continue;
        if (wanted == QLatin1String(name)) {
            // The closing marker goes first: it lies behind the opening one, so from stays valid
            // for the second removal.
            page.remove(to, close.size());
            page.remove(from, open.size());
        } else {
            // The length runs from the opening marker through the end of the closing one. With
            // from 10, to 50 and a closing marker of 12 characters, 52 characters go.
            page.remove(from, to + close.size() - from);
        }
    }
    return page;
}

} // namespace

// The language is reduced to 1 or 2 here, so later tests against 2 are enough. If the template
// resource can't be opened, m_template stays empty and render returns an empty string.
PhoneSignInPage::PhoneSignInPage(int language, const QString &meeting)
    : m_language(language == 2 ? 2 : 1), m_meeting(meeting.trimmed())
{
    QFile file(QStringLiteral(":/pages/PhoneSignInPage.html"));
    if (file.open(QIODevice::ReadOnly))
        m_template = QString::fromUtf8(file.readAll());
    // Shows the chosen selfie, shrinks it in the phone to at most kShrinkSide pixels a side as a JPEG (a phone
    // camera's picture is several megabytes; the table keeps a few hundred pixels), and marks the button once
    // the form is on its way (a phone on a weak network takes a while to send a photo). A browser without
    // scripts, or without canvas or DataTransfer, sends the picture as taken, which the server takes too.
    const QString sending = QString::fromUtf8(
        QJsonDocument::fromVariant(QVariantList{pick(kSending, m_language)}).toJson(QJsonDocument::Compact));
    // The button text arrives as a one-element JSON array, which gives correct quoting, and the
    // script reads it as %1[0]. Shrinking scales by k, at most 1: with S at 1000, a 4000 by 3000
    // picture gets k 0.25 and becomes 1000 by 750. The canvas is painted white first because JPEG
    // has no transparency. If the guest submits while shrinking runs, the submit is held and sent
    // is set, and the shrink callback calls go. There f.submit() fires no submit event, so the
    // handler isn't entered again.
    m_script =
        QStringLiteral(
            "(function(){var f=document.getElementById('signin');if(!f)return;"
            "var i=f.querySelector('input[type=file]'),p=document.getElementById('preview'),"
            "b=f.querySelector('button'),"
            "S=%2,small=null,busy=false,sent=false;"
            "function shrink(file,done){try{if(!window.URL||!window.DataTransfer||!window.File||!file.type||"
            "file.type.indexOf('image/')!==0){done(null);return;}var u=URL.createObjectURL(file),m=new Image();"
            "m.onload=function(){var w=m.naturalWidth,h=m.naturalHeight,k=Math.min(1,S/Math.max(w,h));"
            "if(!w||!h||(k===1&&file.type==='image/jpeg'&&file.size<=%3)){done(null);return;}"
            "var c=document.createElement('canvas');c.width=Math.max(1,Math.round(w*k));"
            "c.height=Math.max(1,Math.round(h*k));"
            "var g=c.getContext('2d');if(!g||!c.toBlob){done(null);return;}g.fillStyle='#fff';"
            "g.fillRect(0,0,c.width,c.height);g.drawImage(m,0,0,c.width,c.height);"
            "c.toBlob(function(o){done(o&&o.size<file.size?o:null);},'image/jpeg',0.85);};"
            "m.onerror=function(){done(null);};m.src=u;}catch(e){done(null);}}"
            "if(i)i.addEventListener('change',function(){small=null;var file=i.files&&i.files[0];if(!file)return;"
            "if(window.URL){p.src=URL.createObjectURL(file);p.className='shown';}"
            "busy=true;shrink(file,function(o){busy=false;if(o){try{var d=new DataTransfer();"
            "d.items.add(new File([o],'selfie.jpg',{type:'image/jpeg'}));small=d.files;}catch(e){small=null;}}"
            "if(sent)go();});});"
            "function go(){if(small){try{i.files=small;}catch(e){}}small=null;f.submit();}"
            "f.addEventListener('submit',function(e){setTimeout(function(){b.disabled=true;b.textContent=%1[0];},0);"
            "if(busy||small){e.preventDefault();sent=true;if(!busy)go();}});})();")
            .arg(sending)
            .arg(kShrinkSide)
            .arg(kKeepBytes);
    // The browser hashes the exact text between the script tags and runs it only on a match. So
    // m_script must not change after this point, must go into the page unescaped, and the template
    // may put no space or line break around its placeholder.
    const QByteArray hash = QCryptographicHash::hash(m_script.toUtf8(), QCryptographicHash::Sha256).toBase64();
    // Everything is refused unless listed: inline styles, blob and data images (the selfie preview
    // is a blob), the one hashed script, and forms sent to the page's own origin. A template that
    // needs another kind of resource needs an entry here.
    m_policy = "default-src 'none'; style-src 'unsafe-inline'; img-src blob: data:; script-src 'sha256-" + hash +
               "'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
}

// Works character by character on the input, so the ampersands it writes are not escaped again.
// Both kinds of quotes are covered, which makes the result fit for quoted attribute values as well
// as for text. Call it once per value; a second call would show the entities to the guest.
QString PhoneSignInPage::escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

QString PhoneSignInPage::text(Message message) const
{
    return pick(messageTexts(message), m_language);
}

// Values go in as given, so callers pass text through escape and hand over ready markup as it is.
// The first match for a key wins, so a caller's value comes before the common ones appended here.
// A key with no value simply vanishes from the page.
QString PhoneSignInPage::render(const QString &block, const QList<QPair<QString, QString>> &values) const
{
    const QString page = keepBlock(m_template, block);
    QList<QPair<QString, QString>> all = values;
    all.append({QStringLiteral("lang"), m_language == 2 ? QStringLiteral("en") : QStringLiteral("zh-CN")});
    // The meeting's name, already trimmed, replaces the standard title; m_selfie matters only when
    // there is none.
    const QString title = m_meeting.isEmpty() ? pick(m_selfie ? kTitle : kHallTitle, m_language) : m_meeting;
    all.append({QStringLiteral("title"), escape(title)});
    all.append({QStringLiteral("heading"), escape(title)});
    all.append({QStringLiteral("subheading"), escape(pick(kSubheading, m_language))});
    // One pass: a value that holds "{{...}}" is never read as a placeholder.
    QString out;
    out.reserve(page.size() + 1024);
    qsizetype at = 0;
    while (at < page.size()) {
        const qsizetype open = page.indexOf(QLatin1String("{{"), at);
        if (open < 0)
            break;
        const qsizetype close = page.indexOf(QLatin1String("}}"), open + 2);
        // An opening without its closing braces ends the loop, and the rest of the page is copied
        // below as plain text.
        if (close < 0)
            break;
        out += QStringView(page).mid(at, open - at);
        // For a{{name}}b, open is 1 and close is 7, so the key is the 4 characters from 3, and
        // copying goes on at 9 with the b.
        const QString key = page.mid(open + 2, close - open - 2);
        for (const auto &v : all) {
            if (v.first == key) {
                out += v.second;
                break;
            }
        }
        at = close + 2;
    }
    out += QStringView(page).mid(at);
    return out;
}

QString PhoneSignInPage::resultsLink(const QString &fragment) const
{
    if (m_resultsPath.isEmpty())
        return {};
    // The three values are given to one arg call, which fills all places at once, so a percent
    // sign followed by a digit in the path or fragment is not taken for another place.
    return QStringLiteral("<p class=\"results\"><a id=\"results\" href=\"%1%2\">%3</a></p>")
        .arg(escape(m_resultsPath), escape(fragment), escape(pick(kResults, m_language)));
}

// The name and phone are put back into the form, so a guest who gets a message needn't type them
// again. With Message::None the message placeholder becomes empty.
QByteArray PhoneSignInPage::form(const QString &action, Message message, const QString &name,
                                 const QString &phone) const
{
    const QString shown = message == Message::None
                              ? QString()
                              : QStringLiteral("<p class=\"message\" role=\"alert\">%1</p>").arg(escape(text(message)));
    QString page = render(QStringLiteral("form"),
                          {{QStringLiteral("formTitle"), escape(pick(kFormTitle, m_language))},
                           {QStringLiteral("intro"), escape(pick(m_selfie ? kIntro : kHallIntro, m_language))},
                                           {QStringLiteral("message"), shown},
                                           {QStringLiteral("action"), escape(action)},
                                           {QStringLiteral("nameLabel"), escape(pick(kNameLabel, m_language))},
                                           {QStringLiteral("phoneLabel"), escape(pick(kPhoneLabel, m_language))},
                                           {QStringLiteral("name"), escape(name)},
                                           {QStringLiteral("phone"), escape(phone)},
                                           {QStringLiteral("selfieLabel"), escape(pick(kSelfieLabel, m_language))},
                                           {QStringLiteral("send"), escape(pick(kSend, m_language))},
                           {QStringLiteral("script"), m_script},
                           {QStringLiteral("resultsLink"), resultsLink(QString())}});
    // Done after rendering, yet typed text can't be mistaken for these markers, because escape
    // leaves no angle bracket in it. The 14 is the length of the closing marker and must follow it
    // if it is renamed. The script copes without the file input, as it checks for it before adding
    // its handler.
    if (!m_selfie) {
        const qsizetype from = page.indexOf(QLatin1String("<!--selfie-->"));
        const qsizetype to = page.indexOf(QLatin1String("<!--/selfie-->"));
        if (from >= 0 && to > from)
            page.remove(from, to + 14 - from);
    }
    return page.toUtf8();
}

QByteArray PhoneSignInPage::signedIn(const QString &action, int number, const QString &name,
                                     const QString &receipt) const
{
    // Number 27 with receipt ab12 gives #p=27&h=ab12. A browser doesn't send the part after # to
    // the server, so only scripts on the results page can read it. Without a receipt the link, if
    // there is one, is plain.
    const QString fragment =
        receipt.isEmpty() ? QString() : QStringLiteral("#p=%1&h=%2").arg(number).arg(receipt);
    const QString receiptLine =
        receipt.isEmpty() ? QString()
                          : QStringLiteral("<p class=\"receipt\">%1：<code id=\"receipt\">%2</code></p>")
                                .arg(escape(pick(kReceipt, m_language)), escape(receipt));
    // The name is put into the welcome text before escaping, so the whole sentence is escaped
    // once. The receipt line doesn't depend on the results path: it appears even when resultsLink
    // returns nothing.
    return render(QStringLiteral("done"), {{QStringLiteral("doneTitle"), escape(pick(kDone, m_language))},
                                           {QStringLiteral("resultsLink"), resultsLink(fragment)},
                                           {QStringLiteral("receipt"), receiptLine},
                                           {QStringLiteral("welcome"), escape(pick(kWelcome, m_language).arg(name))},
                                           {QStringLiteral("numberLabel"), escape(pick(kNumberLabel, m_language))},
                                           {QStringLiteral("number"), QString::number(number)},
                                           {QStringLiteral("action"), escape(action)},
                                           {QStringLiteral("again"), escape(pick(kAgain, m_language))}})
        .toUtf8();
}

QByteArray PhoneSignInPage::notice(Message message) const
{
    QString shown = text(message);
    // Without selfies, the closed notice has its own Chinese wording in place of the table's; the
    // English is the same in both, so a change to it belongs in both places.
    if (message == Message::Closed && !m_selfie)
        shown = m_language == 2 ? QStringLiteral("Sign-in has closed.") : QStringLiteral("签到已结束");
    return render(QStringLiteral("notice"), {{QStringLiteral("notice"), escape(shown)},
                                             {QStringLiteral("resultsLink"), resultsLink(QString())}})
        .toUtf8();
}
