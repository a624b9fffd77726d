/*
 * Keeps one JSON file in step with the settings panels: panels join through addPanel(), their
 * changes arrive in onChanged(), and write() collects the setups and replaces the file. Typing
 * only starts a timer whose end calls write(), while other changes write directly. The way back
 * goes from parse() through restoreFrom() to each panel's own restore function. Panels have to
 * join before restore() or apply(), since these walk the list as it stands, and m_restoring keeps
 * a half restored event from being written.
 */
#include "app/EventKeeper.h"

#include "components/KeptControls.h"
#include "formats/TextFile.h"
#include "platform/TimeScale.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcEvent, "prizedraw.event")

namespace {

const QString kFormat = QStringLiteral("prizedraw-event");
// Typing is written this long after the last key; a click or a draw's change at once.
constexpr int kTypingMs = 400;

} // namespace

EventKeeper::EventKeeper(const QString &path, QObject *parent) : QObject(parent), m_path(path)
{
    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(TimeScale::scaled(kTypingMs));
    connect(m_typing, &QTimer::timeout, this, [this] { write(); });
}

EventKeeper::~EventKeeper()
{
    flush();
}

// The panel must have its object name and its initial controls by now: the name becomes its key in
// the file, and setup() is called here to take the defaults.
void EventKeeper::addPanel(QWidget *panel, const QString &title, std::function<QJsonObject()> setup,
                           std::function<bool(const QJsonObject &, const QJsonObject &)> restore)
{
    Panel p{panel, panel->objectName(), title, std::move(setup), std::move(restore), {}};
    // The panel as it was made: its form defaults.
    p.defaults = p.setup();
    m_panels.append(std::move(p));
    KeptControls::watch(panel, this, [this](bool typed) { onChanged(typed); });
    // QWidget declares no such signal, so it is looked up and connected by name; a panel without
    // it is skipped.
    if (panel->metaObject()->indexOfSignal("setupChanged()") >= 0)
        connect(panel, SIGNAL(setupChanged()), this, SLOT(onSetupChanged()));
}

void EventKeeper::onSetupChanged()
{
    onChanged(false);
}

void EventKeeper::onChanged(bool typed)
{
    if (m_restoring)
        return;
    if (typed) {
        // Starting a running timer begins the wait again: keys at 0, 200 and 350 ms give one write
        // at 750 ms, if the time scale leaves the 400 ms as they are.
        m_typing->start();
        return;
    }
    write();
}

std::optional<QJsonObject> EventKeeper::parse(const QByteArray &bytes, bool *newer)
{
    if (newer)
        *newer = false;
    if (bytes.size() > kMaxFileBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toString() != kFormat)
        return std::nullopt;
    const QJsonValue version = object.value(QStringLiteral("version"));
    // Version 0.5 or a text is refused as no event file; 2 is refused too, but with *newer set.
    if (!version.isDouble() || version.toDouble() < 1)
        return std::nullopt;
    if (version.toDouble() > kVersion) {
        if (newer)
            *newer = true;
        return std::nullopt;
    }
    return object;
}

QString EventKeeper::unreadText(const QStringList &titles)
{
    // One name a line: a message box wraps Chinese text between any two characters, which would break a name.
    QString names;
    for (const QString &title : titles)
        names += QLatin1Char('\n') + title;
    return QStringLiteral("以下抽奖方式的设置未能读出，已恢复为初始设置：%1\n中奖记录不受影响。").arg(names);
}

QStringList EventKeeper::restore()
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    QByteArray bytes;
    // One byte past the limit is read, so that a longer file is refused by parse() rather than cut
    // to a length it would accept. A file that cannot be opened leaves the bytes empty, which
    // parse() refuses as well.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(kMaxFileBytes + 1);
    file.close();
    const std::optional<QJsonObject> event = parse(bytes);
    const QJsonValue panels = event ? event->value(QStringLiteral("panels")) : QJsonValue();
    const QStringList unread = restoreFrom(panels.toObject(), panels.isObject());
    if (!unread.isEmpty()) {
        // The damaged file stays beside, for whoever wants to look at what was in it; the next write replaces it.
        qCWarning(lcEvent) << "event setup partly unreadable:" << unread;
        const QString damaged = QFileInfo(m_path).dir().filePath(damagedFileName());
        // QFile::copy does not overwrite, and the copy has to be made before write() replaces the
        // original.
        QFile::remove(damaged);
        QFile::copy(m_path, damaged);
        // The panels as they now stand, so that the next start reads them without a word.
        write();
    }
    return unread;
}

QStringList EventKeeper::restoreFrom(const QJsonObject &panels, bool fileRead)
{
    QStringList unread;
    m_restoring = true;
    for (Panel &p : m_panels) {
        if (!p.widget)
            continue;
        const QJsonValue section = panels.value(p.key);
        bool read = fileRead && section.isObject();
        // The call stands first in the && so that it runs even when the part was missing; the
        // panel then gets its defaults and its title is still listed.
        read = p.restore(section.isObject() ? section.toObject() : p.defaults, p.defaults) && read;
        if (!read)
            unread << p.title;
    }
    m_restoring = false;
    return unread;
}

QJsonObject EventKeeper::event() const
{
    QJsonObject panels;
    for (const Panel &p : m_panels) {
        if (p.widget)
            panels.insert(p.key, p.setup());
    }
    return {
        {QStringLiteral("format"), kFormat}, {QStringLiteral("version"), kVersion}, {QStringLiteral("panels"), panels}};
}

QStringList EventKeeper::apply(const QJsonObject &event)
{
    const QJsonValue panels = event.value(QStringLiteral("panels"));
    const QStringList unread = restoreFrom(panels.toObject(), panels.isObject());
    write();
    return unread;
}

bool EventKeeper::startNew()
{
    m_restoring = true;
    for (Panel &p : m_panels) {
        if (p.widget)
            p.restore(p.defaults, p.defaults);
    }
    m_restoring = false;
    return write();
}

bool EventKeeper::write()
{
    // This write takes in any typing still waiting.
    m_typing->stop();
    // A panel already gone (the console being taken down) would leave a file without it.
    for (const Panel &p : m_panels) {
        if (!p.widget)
            return false;
    }
    const QByteArray bytes = QJsonDocument(event()).toJson(QJsonDocument::Compact);
    ++m_writes;
    const bool ok =
        TextFile::replaceFile(m_path, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); });
    if (!ok) {
        qCWarning(lcEvent) << "cannot write" << m_path;
        // Reported once per run of failures: with results ok, fail, fail, ok, fail the signal goes
        // out at the second and the fifth write.
        if (!m_failing)
            emit writeFailed();
    }
    m_failing = !ok;
    return ok;
}

void EventKeeper::flush()
{
    if (m_typing->isActive())
        write();
}
