#pragma once
#include "records/WinnersBackend.h"

// The winners database as the embedded file "Winrecord.edb" in the run directory (the table store). One
// station only: the desk works on the list of this run, and rows reach the file when the console closes.
class LocalWinnersBackend : public WinnersBackend
{
public:
    explicit LocalWinnersBackend(const QString &runDirectory);

    bool isShared() const override { return false; }
    QString displayName() const override { return QStringLiteral("Winrecord.edb"); }
    QString lastError() const override { return m_error; }

    std::optional<bool> hasRun(const QString &runId) override;
    SaveResult saveRun(const QList<RunRecord> &records, const QString &runId) override;

    bool deliver(const QList<WinnerRow> &, const QString &) override { return true; }
    DeskAnswer lookUp(const QString &, const QDate &) override { return {}; }
    DeskAnswer currentState(const WinnerRow &row) override { return {DeskAnswer::Found, row}; }
    DeskAnswer claim(const WinnerRow &row, const QString &claimant) override;

    bool hasPastWinners() const override;
    std::unique_ptr<PastWinnersReader> openPastWinners() override;

private:
    QString m_directory;
    QString m_error;
};
