#pragma once
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTimer;
class QWidget;

// The event's setup on disk: every settings panel's controls as they stand, in "event.json" in the data folder,
// written whole and renamed over the old file each time the setup changes, and read at start so that the console
// shows each panel as it stood. A change the program makes (a draw lowering a quantity, a click) is written at once,
// before the caller goes on, so a win is on disk before it is shown as done; typing is gathered for a moment. The
// winners (their journal and database), the daily counters and the seals live in files of their own and are not
// repeated here.
//
// The file: {"format": "prizedraw-event", "version": 1, "panels": {panel object name: that panel's setup()}}, UTF-8
// JSON. A panel whose part is missing, damaged or out of range falls back to its form defaults for what cannot be
// read; restore() names those panels, keeps the damaged file beside as "event.damaged.json" and writes the panels
// as they now stand, so the operator hears of it once.
//
// A panel joins with its setup() and restoreSetup(setup, defaults) (see WheelPanel), and, for a setup that lives
// beside its controls, a setupChanged() signal; the controls themselves are found by KeptControls.
class EventKeeper : public QObject
{
    Q_OBJECT
public:
    static QString fileName() { return QStringLiteral("event.json"); }
    static QString damagedFileName() { return QStringLiteral("event.damaged.json"); }
    static constexpr int kVersion = 1;
    // A larger file is no event file of ours.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    explicit EventKeeper(const QString &path, QObject *parent = nullptr);
    ~EventKeeper() override;

    template <class Panel> void add(Panel *panel, const QString &title)
    {
        addPanel(
            panel, title, [panel] { return panel->setup(); },
            [panel](const QJsonObject &setup, const QJsonObject &defaults) {
                return panel->restoreSetup(setup, defaults);
            });
    }

    // Reads the file and puts every panel back; the titles of the panels that could not be read wholly (empty when
    // there is no file yet or everything was read).
    QStringList restore();
    // The setup of a whole event as the file holds it, and putting one back (an imported event); apply writes the
    // file and returns the panels it could not read wholly.
    QJsonObject event() const;
    QStringList apply(const QJsonObject &event);
    // "新建活动": every panel back to its form defaults, written at once.
    bool startNew();

    // Writes the file now; false when it could not be written (the file on disk then stays as it was).
    bool write();
    // Writes typed changes still gathered (before the program ends or an export).
    void flush();
    QString path() const { return m_path; }
    // How many times the file was written since the keeper was made (tests and benchmarks).
    int writeCount() const { return m_writes; }

    // The object of an event file's bytes, or nothing when they are not one (too long, not JSON, another format).
    // *newer tells a file of a later version apart.
    static std::optional<QJsonObject> parse(const QByteArray &bytes, bool *newer = nullptr);
    // The text the operator reads when panels could not be read.
    static QString unreadText(const QStringList &titles);

signals:
    // A write failed after the last one had succeeded (or as the first): the setup lives only in the panels now.
    void writeFailed();

private slots:
    void onSetupChanged();

private:
    struct Panel
    {
        QPointer<QWidget> widget;
        QString key;
        QString title;
        std::function<QJsonObject()> setup;
        std::function<bool(const QJsonObject &, const QJsonObject &)> restore;
        QJsonObject defaults;
    };

    void addPanel(QWidget *panel, const QString &title, std::function<QJsonObject()> setup,
                  std::function<bool(const QJsonObject &, const QJsonObject &)> restore);
    QStringList restoreFrom(const QJsonObject &panels, bool fileRead);
    void onChanged(bool typed);

    QString m_path;
    QList<Panel> m_panels;
    QTimer *m_typing = nullptr;
    bool m_restoring = false;
    int m_writes = 0;
    bool m_failing = false;
};
