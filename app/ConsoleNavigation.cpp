/*
 * Holds the layout of the console's pages as data: for each navigation head, which controls come
 * into view and at what height, and which go away. ConsoleWindow looks the named controls up among
 * its direct children, hides one list and then moves, shows and raises the other. The tables are
 * built on first use and then shared by reference. A name here must equal the control's object
 * name exactly, because a lookup that finds nothing is passed over silently.
 */
#include "app/ConsoleNavigation.h"

namespace {
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

// The position matters as much as the name: ConsoleWindow pairs tile 0 with panel 0, its tooltip
// and its confirm button, so reordering one list means reordering them all.
const QStringList &ConsoleNavigation::tiles()
{
    static const QStringList t{s("号码抽奖"), s("转盘抽奖"), s("照片抽奖"), s("点数抽奖"), s("砸蛋抽奖"), s("扑克抽奖")};
    return t;
}

const QStringList &ConsoleNavigation::settingsPanels()
{
    static const QStringList p{s("号码设置"),         s("转盘抽奖外形框"), s("照片抽奖外形框"),
                               s("色子设置外形框"), s("砸蛋抽奖外形框"), s("扑克抽奖外形框")};
    return p;
}

const QList<NavigationHead> &ConsoleNavigation::heads()
{
    static const QList<NavigationHead> table = [] {
        const QStringList tilesAndFlag = tiles() + QStringList{s("国旗图片框")};
        const QString start = s("启动活动"), stop = s("停止活动");
        const QStringList eventButtons{s("新建活动"), s("导出活动"), s("导入活动")};
        const QString ads = s("广告设置框"), redeem = s("兑奖外形框"), voice = s("语音外形框");
        const QString display = s("显示设置外形框"), timeEditor = s("时间外形设定框");
        // The order differs from settingsPanels(), which does no harm here because these names are
        // only hidden, never indexed.
        const QStringList panels{s("号码设置"), s("转盘抽奖外形框"), s("砸蛋抽奖外形框"), s("扑克抽奖外形框"),
                                 s("色子设置外形框"), s("照片抽奖外形框")};

        // The tiles stand two to a row, at 53, 162 and 272; only the top edge is given, and each
        // control keeps its own x. The event buttons are 32 high, so from 306 they end at 338,
        // clear of the activity buttons at 350.
        NavigationHead modes{s("导航头1"),
                             {{s("号码抽奖"), 53},
                              {s("转盘抽奖"), 53},
                              {s("照片抽奖"), 162},
                              {s("点数抽奖"), 162},
                              {s("砸蛋抽奖"), 272},
                              {s("扑克抽奖"), 272},
                              {s("国旗图片框"), 112},
                              {start, 350},
                              {stop, 350},
                              {eventButtons[0], 306},
                              {eventButtons[1], 306},
                              {eventButtons[2], 306}},
                             QStringList{ads} + panels + QStringList{redeem, voice, display}};
        // The start and stop buttons are not listed: this page is 363 high and, raised at 44,
        // reaches 407, so it covers them. The voice and advert pages are 304 high and end above
        // 350, so their heads hide both buttons.
        NavigationHead redemption{s("导航头2"),
                                  {{redeem, 44}},
                                  tilesAndFlag + QStringList{ads} + panels + QStringList{voice, display} +
                                      eventButtons};
        NavigationHead voicePage{s("导航头3"),
                                 {{voice, 45}},
                                 tilesAndFlag + QStringList{start, stop, ads} + panels +
                                     QStringList{redeem, display, timeEditor} + eventButtons};
        NavigationHead adsPage{s("导航头4"),
                               {{ads, 44}},
                               tilesAndFlag + QStringList{start, stop} + panels + QStringList{redeem, voice, display} +
                                   eventButtons};
        return QList<NavigationHead>{modes, redemption, voicePage, adsPage};
    }();
    return table;
}

// Heads count from 1, so head(1) is the first entry. The number must be 1 to 4; the console's 0,
// for no active head, must not reach this call.
const NavigationHead &ConsoleNavigation::head(int number)
{
    return heads().at(number - 1);
}
