#pragma once
#include <QWidget>

// The small mark on the console's header that says how the shared winners database is: a green dot
// while the server answers, a red one with the number of winners waiting to go there while it does not.
// Its tooltip says it in words. Hidden with the local file; never on a draw screen the hall sees.
class SharedDatabaseMark : public QWidget
{
    Q_OBJECT
public:
    explicit SharedDatabaseMark(QWidget *parent = nullptr);

    // shared false: the local file (the mark is hidden).
    void setState(bool shared, bool reachable, int waiting, int language);
    bool isReachable() const { return m_reachable; }
    int waiting() const { return m_waiting; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_reachable = true;
    int m_waiting = 0;
};
