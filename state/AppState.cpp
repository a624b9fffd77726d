#include "state/AppState.h"

#include "platform/Dialogs.h"

AppState::AppState(const QString &runDirectory, const QSize &screenSize, QObject *parent)
    : QObject(parent), m_runDirectory(runDirectory), m_drawScreenSize(screenSize)
{
}

void AppState::setDrawMode(int mode)
{
    if (m_drawMode == mode)
        return;
    m_drawMode = mode;
    emit drawModeChanged(mode);
}

void AppState::setUiLanguage(int language)
{
    if (m_uiLanguage == language)
        return;
    m_uiLanguage = language;
    Dialogs::setButtonLanguage(language);
    emit uiLanguageChanged(language);
}
