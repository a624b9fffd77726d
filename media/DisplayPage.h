#pragma once
#include "media/DisplaySettings.h"
#include "media/DrawDisplay.h"

#include <QFrame>
#include <functional>

class DisplayPicture;
class PictureButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QScreen;
class SharedDatabaseBox;

// The display panel: which display the draw screens and the slideshow appear on, and the size the
// draw screens lay themselves out for. Choosing a display makes it the draw display (known by its name and
// geometry, so a projector above or below the primary is told apart) and its size the draw screens'; a mode
// of the list (double-click or apply) sets the size alone. When the chosen display changes its resolution the
// draw screens follow it (its new size, unless a smaller mode chosen from the list still fits); when it goes
// away, they fall back to the primary one.
class DisplayPage : public QFrame
{
    Q_OBJECT
public:
    explicit DisplayPage(QWidget *parent = nullptr);

    // Tests hand in displays of their own; the program reads Qt's screens.
    void setDisplaySource(std::function<QList<DisplayInfo>()> source);

    // The draw screens' present place, so that the panel shows the display that holds it.
    void setDrawScreen(const DrawDisplay::Place &place);
    int drawScreenLeft() const { return m_left; }
    QSize drawScreenSize() const { return m_size; }

    QList<DisplayInfo> displays() const { return m_displays; }
    // The index in displays() of the display the draw screens go to.
    int chosenDisplay() const { return m_chosen; }

    void setLanguage(int language);
    // The strip at the bottom that names the shared winners database.
    SharedDatabaseBox *sharedDatabaseBox() const { return m_shared; }

public slots:
    // Reads the displays anew (the refresh button, a display plugged in or out).
    void refreshDisplays();
    void chooseDisplay(int index);
    void applyEntry(const QString &text);

signals:
    void drawScreenChosen(const DrawDisplay::Place &place);

private:
    void showModes();
    void showPictures();
    void setChosen(int index, bool takeSize);
    void watchScreen(QScreen *screen);
    void showValues(const DisplayInfo &display);
    DrawDisplay::Place place() const { return {m_identity, m_left, m_size}; }

    QLabel *m_displayCaption, *m_valueCaptions, *m_pictureCaption;
    QComboBox *m_displayList;
    QGroupBox *m_modesGroup, *m_currentGroup;
    QListWidget *m_modes;
    QLineEdit *m_width, *m_height, *m_depth, *m_refresh;
    DisplayPicture *m_primaryPicture, *m_secondaryPicture;
    PictureButton *m_refreshButton, *m_applyButton;
    SharedDatabaseBox *m_shared;
    std::function<QList<DisplayInfo>()> m_source;
    QList<DisplayInfo> m_displays;
    DrawDisplayIdentity m_identity;
    int m_chosen = 0;
    int m_left = 0;
    int m_language = 1;
    QSize m_size;
    bool m_filling = false;
};
