#pragma once
#include <QFrame>

class QLineEdit;
class QLabel;
class PictureButton;
class WinnersList;
class WinnersView;

// The redemption desk page of the console: the winners list of the run, the look-up strip at the bottom
// and the claim panel.
class RedemptionPage : public QFrame
{
    Q_OBJECT
public:
    RedemptionPage(WinnersList *list, QWidget *parent = nullptr);

    WinnersView *winnersView() const { return m_view; }
    QLineEdit *lookupEdit() const { return m_lookup; }
    PictureButton *pastWinnersButton() const { return m_pastWinners; }

private:
    WinnersList *m_list;
    WinnersView *m_view;
    QFrame *m_strip;
    QLabel *m_lookupLabel;
    QLineEdit *m_lookup;
    PictureButton *m_pastWinners;
};
