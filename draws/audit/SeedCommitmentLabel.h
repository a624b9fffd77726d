#pragma once
#include <QLabel>

// The small print in a draw screen's bottom corner that shows the SHA-256 of the draw's seed before the
// first winner, so the audience has seen the commitment before any result (`prizedraw --verify` checks the
// record against it later). Clicks go through it to the screen.
class SeedCommitmentLabel : public QLabel
{
    Q_OBJECT
public:
    explicit SeedCommitmentLabel(QWidget *parent);

    // Shows the commitment; when the record could not be saved, says so after it.
    void showCommitment(const QString &seedSha256, bool recordSaved);
    // Shows another line of the same kind (the phone sign-in's list commitment).
    void showLine(const QString &text);
    // Stands just above that label.
    void placeAbove(const QWidget *other);
    // Places the label in the bottom-right corner of a screen of this size, lettered for its height.
    void placeIn(const QSize &screen);
    // The same inside a part of the screen (the inside of a framed background), lettered for the screen.
    void placeIn(const QSize &screen, const QRect &clearArea);

    static QString caption() { return QStringLiteral("随机种子 SHA-256："); }
    static QString notSavedNote() { return QStringLiteral("（抽奖记录未能保存）"); }

private:
    void fit();

    QSize m_screen{1024, 768};
    QRect m_area{0, 0, 1024, 768};
    const QWidget *m_above = nullptr;
};
