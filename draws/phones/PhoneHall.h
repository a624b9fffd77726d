#pragma once
// The phones of the hall during a number draw: guests sign in from their own phones, watch the winners on
// a results page and check the draw there themselves.
//
// How it fits: PhoneHall lives on the GUI thread and owns a PhoneSignInServer (without selfies) and the
// ResultsBoard it serves. The number screen opens it when its screen opens (open(): the seed is drawn and
// its commitment published before anyone can sign in), takes each guest by the rules of HallRules (the
// server hands them over one per turn), closes sign-in at the draw minute (closeSignIn(): the list is fixed
// in sign-in order and published as keyed hashes, see HallRules), and reports every winner and the end.
// The hall outlives the screen: it belongs to the console, and the results stay on the phones until the
// next activity starts (open() again, or stop()) or the console closes.
#include "draws/photo/PhoneSignIn.h"
#include "records/DrawRecord.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>

class PhoneSignInServer;
class ResultsBoard;

class PhoneHall : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString address = QStringLiteral("127.0.0.1");
        quint16 port = 0;
        int language = 1;
        QString event;    // the event's name on the pages
        QString listFile; // where the list is kept as guests sign in (GBK, CRLF)
    };
    // A prize step as the draw gives it: class, name and how many winners.
    struct Step
    {
        QString prizeClass;
        QString name;
        qint64 winners = 0;
    };
    enum class Phase { Off, SigningIn, Closed, Drawing, Ended };

    explicit PhoneHall(QObject *parent = nullptr);
    ~PhoneHall() override;

    // The hall that belongs to owner (the console): found among its children, or made there.
    static PhoneHall *of(QObject *owner);

    // Starts a new sign-in (what an earlier one served ends): a fresh seed, key and address. False with
    // errorString() when the server cannot listen or the list file cannot be written.
    bool open(const Options &options);
    // Stops serving the phones.
    void stop();

    // The photo draw's results page: made when the photo sign-in screen opens, whose server serves it under
    // the token given here; when that screen closes, servePhoto() goes on serving it on the same address, so
    // the guests' links keep working while the photo draw (the next activity of the photo mode) runs.
    std::shared_ptr<ResultsBoard> openPhoto(const Options &options);
    void servePhoto();
    void setPhotoCount(int guests);
    // The photo draw starts; its seed's commitment is shown on the page as on the screen.
    void startPhotoDraw(const QList<Step> &steps, const QString &seedSha256);
    void addPhotoWinner(const QString &prizeClass, const QString &name, const QString &phone);
    bool isPhoto() const { return m_photo && m_board != nullptr; }
    QString token() const { return m_token; }

    // The desk's rules for one phone's sign-in (the server's handler).
    PhoneSignInAnswer take(const PhoneSignIn &signIn);

    // The draw minute: no more sign-ins; the list is fixed and published.
    void closeSignIn();
    void startDraw(const QList<Step> &steps);
    void addWinner(const QString &prizeClass, const QString &entry);
    // Earlier winners kept out of the draw (entries of the list): the phones draw without their places.
    void setExcluded(const QStringList &entries);
    // Winner k (1, 2, …) was absent and the place is drawn again; false undoes it.
    void setForfeited(int k, bool forfeited);
    // The draw ended (complete or stopped): the seed is published so every phone can check the draw.
    void endDraw(bool complete);

    Phase phase() const { return m_phase; }
    int count() const { return int(m_entries.size()); }
    QStringList entries() const { return m_entries; }
    QByteArray seed() const { return m_seed; }
    QString seedSha256() const;
    QString listSha256() const { return m_listSha256; }
    QByteArray publishedList() const { return m_published; }
    // What the draw's record keeps of the sign-in.
    DrawRecord::PhoneSignIn recordFacts() const;
    QString signInUrl() const;
    QString resultsUrl() const;
    QString errorString() const { return m_error; }
    std::shared_ptr<ResultsBoard> board() const { return m_board; }
    // Every phone the server answered counts in the tests' and benchmarks' figures.
    PhoneSignInServer *server() const { return m_server; }

    // The results page's texts (its HTML and the check's script), for tests that run the check alone.
    static QString checkScript();

signals:
    void countChanged(int count);

private:
    void publish();

    PhoneSignInServer *m_server = nullptr;
    std::shared_ptr<ResultsBoard> m_board;
    Options m_options;
    Phase m_phase = Phase::Off;
    QByteArray m_seed;
    QByteArray m_key;
    QDateTime m_seedCommitted;
    QDateTime m_listClosed;
    QStringList m_entries;
    QStringList m_names;
    QHash<QString, int> m_places; // entry → place in the list, 1…
    QFile m_list;
    QByteArray m_published;
    QString m_listSha256;
    QList<Step> m_steps;
    struct Winner
    {
        QString prizeClass;
        int place = 0;
        bool forfeited = false;
        QString number; // masked
        QString name;   // masked
    };
    // Forgets the last activity's sign-in and draw.
    void begin(const Options &options, bool photo);
    bool makeBoard(const Options &options);
    QList<Winner> m_winners;
    QList<int> m_excluded;
    bool m_complete = false;
    bool m_photo = false;
    bool m_publishSoon = false;
    int m_photoCount = 0;
    QString m_token;
    QString m_photoSeedSha256;
    QString m_error;
};
