#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The window long work shows while it runs, in the dialogs' look: a heading, an optional line of detail (the
// file being worked on), a bar, a note and a cancel button. The cancel button and closing the window both ask
// the work to stop; the owner of the work decides when the window goes.
class ProgressWindow : public QDialog
{
    Q_OBJECT
public:
    // Object names of the window and its parts, so that tests and readers find them.
    struct Names
    {
        const char *window;
        const char *heading;
        const char *bar;
        const char *cancel;
    };

    ProgressWindow(QWidget *owner, const Names &names, const QString &title, const QString &heading,
                   const QString &detail, int maximum, const QString &cancelText, int width);

    QLabel *heading() const { return m_heading; }
    QProgressBar *bar() const { return m_bar; }
    QLabel *note() const { return m_note; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void cancelRequested();

private:
    QLabel *m_heading = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_cancel = nullptr;
};
