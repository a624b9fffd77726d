#pragma once
#include <QDir>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

// The display chosen for the draw screens and the slideshow, known by its name and by its geometry when it was
// chosen. An empty name: none chosen yet (the display that holds DrawScreenLeft).
struct DrawDisplayIdentity
{
    QString name;
    QRect geometry;
    bool operator==(const DrawDisplayIdentity &other) const = default;
};

// The state shared by the console's panels and the draw screens. One object, created at start and
// handed to whoever needs it; read and written on the GUI thread only.
class AppState : public QObject
{
    Q_OBJECT
public:
    // runDirectory: where the data files live (the program's own folder in the program, a temporary
    // folder in tests). screenSize: the primary screen at start-up.
    AppState(const QString &runDirectory, const QSize &screenSize, QObject *parent = nullptr);

    // 0 none, 1 number, 2 wheel, 3 photo, 4 dice, 5 eggs, 6 poker.
    int drawMode() const { return m_drawMode; }
    void setDrawMode(int mode);

    // 1 Chinese, 2 English.
    int uiLanguage() const { return m_uiLanguage; }
    void setUiLanguage(int language);

    int drawScreenLeft() const { return m_drawScreenLeft; }
    void setDrawScreenLeft(int left) { m_drawScreenLeft = left; }
    QSize drawScreenSize() const { return m_drawScreenSize; }
    void setDrawScreenSize(const QSize &size) { m_drawScreenSize = size; }
    const DrawDisplayIdentity &drawDisplay() const { return m_drawDisplay; }
    void setDrawDisplay(const DrawDisplayIdentity &display) { m_drawDisplay = display; }

    QString voiceDirectory() const { return m_voiceDirectory; }
    void setVoiceDirectory(const QString &dir) { m_voiceDirectory = dir; }

    // 1 random win, 2 ratio win; shared by the wheel and egg modes.
    int winRule() const { return m_winRule; }
    void setWinRule(int rule) { m_winRule = rule; }
    // 1 three prizes, 2 four, 3 five, 4 eight.
    int wheelType() const { return m_wheelType; }
    void setWheelType(int type) { m_wheelType = type; }

    QString versionText() const { return QStringLiteral("4.5"); }

    QString runDirectory() const { return m_runDirectory; }
    // A data file in the run directory.
    QString dataPath(const QString &fileName) const { return QDir(m_runDirectory).filePath(fileName); }
    // "regok.ini".
    QString settingsFile() const { return dataPath(QStringLiteral("regok.ini")); }

signals:
    void drawModeChanged(int mode);
    void uiLanguageChanged(int language);

private:
    QString m_runDirectory;
    int m_drawMode = 0;
    int m_uiLanguage = 1;
    int m_drawScreenLeft = 0;
    QSize m_drawScreenSize;
    DrawDisplayIdentity m_drawDisplay;
    QString m_voiceDirectory;
    int m_winRule = 1;
    int m_wheelType = 0;
};
