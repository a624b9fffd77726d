/*
 * Applies changes of draw mode and language and announces them; setting the value already held
 * emits nothing.
 */
#include "state/AppState.h"

#include "platform/Dialogs.h"

AppState::AppState(const QString &runDirectory, const QSize &screenSize, QObject *parent)
    : QObject(parent), m_runDirectory(runDirectory), m_drawScreenSize(screenSize)
{
    // Every start speaks Chinese, Qt's own dialogs included.
    Dialogs::setLanguage(m_uiLanguage);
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
    // The dialogs switch before the signal goes out, so a slot that opens one already gets the new
    // language.
    Dialogs::setLanguage(language);
    emit uiLanguageChanged(language);
}
