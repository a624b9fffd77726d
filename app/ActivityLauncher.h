#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class AppState;
class QWidget;

// Opens the draw screen of the confirmed draw mode as a separate top-level window. Each screen exists
// once: starting again while it is open brings it to the front. Modes without a screen open nothing.
class ActivityLauncher : public QObject
{
    Q_OBJECT
public:
    // Creates the screen of a mode; the screen owns itself (it deletes itself once closed).
    using Factory = std::function<QWidget *()>;

    ActivityLauncher(AppState &state, QWidget *console);

    void setFactory(int drawMode, Factory factory);

    // Opens (or raises) the screen of the current draw mode, or tells the operator that no mode is set.
    void startActivity();
    // Clears the draw mode; an open screen is neither closed nor told.
    void stopActivity();
    // Before the program ends: each open game screen settles what it holds for the winners list. False while a
    // screen asks the operator (the program stays meanwhile); `settled` runs once it has been settled, and never
    // when the operator chose to go on with the activity.
    bool settleBeforeShutdown(std::function<void()> settled);
    // Closes every open screen (at the end of the program): each ends its sequence and removes its files.
    void closeAll();

    // The open screen of a mode, or nullptr.
    QWidget *screen(int drawMode) const;

private:
    AppState &m_state;
    QWidget *m_console;
    QHash<int, Factory> m_factories;
    QHash<int, QPointer<QWidget>> m_screens;
};
