#pragma once
#include "media/DisplaySettings.h"

#include <QWidget>
#include <optional>

// A small monitor drawn with the display it stands for: its name and size on the screen, a gold glow
// when the draw screens go to it, dimmed with "未连接" ("Not connected") when there is no such display.
class DisplayPicture : public QWidget
{
    Q_OBJECT
public:
    explicit DisplayPicture(QWidget *parent = nullptr);

    void setDisplay(const std::optional<DisplayInfo> &display, bool chosen);
    bool isChosen() const { return m_chosen; }
    // 1 Chinese, 2 English.
    void setLanguage(int language);
    // What the little screen says: the display's name and size, or that there is none.
    QString caption() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<DisplayInfo> m_display;
    bool m_chosen = false;
    int m_language = 1;
};
