/*
 * Checks that double-clicking the flag switches the console between Chinese (language 1) and
 * English (language 2), in both directions and on panels that are hidden at the time. Two tables
 * pair control names with their exact captions, and expectLanguage compares these, the button
 * pictures and the list headers with the live console. The tooltip test works without the tables:
 * it takes snapshots of the texts in Chinese, English and Chinese again and compares those. A test
 * has to call start first, since state and console do not exist before it.
 */
#include "TestEnv.h"

#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "components/PictureButton.h"
#include "media/DisplayPicture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

struct Caption
{
    // The control's Qt object name, not a text on the screen. The strings are UTF-8 and go through
    // fromUtf8 before use, and captions are compared exactly: runs of spaces and line breaks count
    // too.
    const char *control;
    const char *zh;
    const char *en;
};

// Every caption the switch rewrites, panel by panel; most panels are hidden while it runs.
const Caption kCaptions[] = {
    {"透明标签1",
     "图 片 宽 度(像素):\r\n\r\n图 片 高 度(像素):\r\n\r\n图片持续时间 (秒):\r\n\r\n转换持续时间 (秒):\r\n\r\n     转 "
     "换 方 向 :"
     "\r\n\r\n广 告 时 长(分钟):",
     "Image width (pixels):\r\n\r\nImage Height (pixels):\r\n\r\nImage duration (seconds):\r\n\r\nTransition duration "
     "(seconds):\r\n\r\nChange direction:\r\n\r\nAdvertising time (minutes):"},
    {"透明标签18", "宽    度\r\n\r\n高    度\r\n\r\n颜色位深\r\n\r\n刷新频率",
     "   Width\r\n\r\n  Height\r\n\r\nColor depth\r\n\r\nRefresh Rate"},
    {"透明标签17", "开奖界面显示器：", "Lottery display："},
    {"分组框4", "支持分辨率", "SupportResolution"},
    {"分组框5", "当前分辨率设置", "Current resolution"},
    {"透明标签19", "主显示器       副显示器", "Main Display  Second Display"},
    {"分组框2", "播放清单", "Playlists"},
    {"分组框3", "左键双击加入播放清单", "Double-click to the list"},
    {"透明标签21", "↑双击试听语音↑       ↑双击设置时间↑", "↑Double Lyrics↑    ↑Setting the time↑"},
    {"透明标签4", "请输入号码", "Enter the number"},
    {"透明标签6", "领奖人姓名", "Name"},
    {"单选框1", "随机中奖", "Random"},
    {"单选框2", "比例中奖", "Ratio"},
    {"单选框3", "随机中奖", "Random"},
    {"单选框4", "比例中奖", "Ratio"},
    {"转3超级按钮", "三个奖项", "Three"},
    {"转4超级按钮", "四个奖项", "Four"},
    {"转5超级按钮", "五个奖项", "Five"},
    {"转8超级按钮", "八个奖项", "Eight"},
    {"抽奖系统单选框", "抽奖系统", "Lottery"},
    {"签到系统单选框", "签到系统", "Signature"},
    {"分组框8", "签到会议名称", "Conference Name"},
    {"透明标签15", "砸蛋抽奖设置框", "Egg-type setting"},
    {"透明标签9", "设置中奖点数", "Set Points"},
    {"透明标签13", "扑克抽奖活动设置", "Poker-style setting"},
    {"单选框5", "客户参与录入", "Input number"},
    {"单选框6", "直接生成选号", "Generation number"},
    {"单选框7", "导入抽奖资料", "Import Data"},
    {"透明标签3", "奖项名称    奖品数量", " Prize     Quantity"},
    {"标签4", "正在生成......请勿其它操作!", "Processing...Don't do anything"},
    {"透明标签22", "前缀字母 数字范围(最小值-最大值)", "Prefix number range (min - max)"},
};

// The many-line row captions of the prize panels; a name that occurs in several panels is looked up in its own.
struct RowCaption
{
    const char *panel;
    const char *control;
    const char *zh;
    const char *en;
};

// In the first entry the blank runs of the last line leave room for the hour and minute boxes.
// expectTimeBoxesInTheirGaps measures them in both languages, so the spaces there cannot be
// changed on looks alone.
const RowCaption kRowCaptions[] = {
    {"号码设置", "透明标签2", "  一等奖\r\n\r\n  二等奖\r\n\r\n  三等奖\r\n\r\n  四等奖\r\n\r\n  开奖时间          时          分",
     " First\r\n\r\n Second\r\n\r\n Third\r\n\r\n Four\r\n\r\n Draw time          H          M"},
    {"转盘三奖框", "标签1", "奖项一       数量\r\n\r\n奖项二       数量\r\n\r\n奖项三       数量",
     "  one        Num\r\n\r\n  Two        Num\r\n\r\nThree        Num"},
    {"转盘五奖框", "标签3",
     "红奖框奖项          数量\r\n\r\n绿奖框奖项          数量\r\n\r\n橙奖框奖项          数量\r\n\r\n蓝奖框奖项     "
     "     数量\r\n\r\n白奖框奖项          数量       可留空",
     "     Red            Num\r\n\r\n   Green            Num\r\n\r\n  Orange            Num\r\n\r\n    Blue    "
     "        Num\r\n\r\n   White            Num       Null"},
    {"转盘四奖框", "标签5",
     "一等奖           数量\r\n\r\n二等奖           数量\r\n\r\n三等奖           数量\r\n\r\n四等奖           数量",
     "  one            Num\r\n\r\n  Two            Num\r\n\r\nThree            Num\r\n\r\n Four            Num"},
    {"转盘八奖框", "透明标签7",
     "一奖      数量    五奖      数量\r\n\r\n二奖      数量    六奖      数量\r\n\r\n三奖      数量    七奖      "
     "数量\r\n\r\n四奖      数量    八奖      数量",
     "  I       Num       V      Num\r\n\r\n II       Num      VI      Num\r\n\r\nIII       Num     VII      "
     "Num\r\n\r\n IV       Num    VIII      Num"},
    {"色子设置外形框", "透明标签10",
     "一等奖           点数             数量\r\n\r\n二等奖           点数             数量\r\n\r\n三等奖           "
     "点数             数量\r\n\r\n\r\n弹窗广告图路径\r\n                \r\n (可做广告用)    328*260像素",
     "  One           Point             Num\r\n\r\n  Two           Point             Num\r\n\r\nThree           "
     "Point             Num\r\n\r\n\r\n  Image Path\r\n                \r\n   ( AD )    328*260 Pixels"},
    {"砸蛋抽奖外形框", "透明标签12", "一等奖              数量\r\n\r\n二等奖              数量\r\n\r\n三等奖              数量",
     "   One              Num\r\n\r\n   Two              Num\r\n\r\n Three              Num"},
    {"扑克抽奖外形框", "透明标签14",
     "一 等 奖            数量\r\n\r\n二 等 奖            数量\r\n\r\n三 等 奖            数量\r\n\r\n活动时长      "
     "      小时",
     "     One            Num\r\n\r\n     Two            Num\r\n\r\n   Three            Num\r\n\r\n  Length    "
     "      Hours"},
    {"照片抽奖外形框", "透明标签11",
     "一等奖             数量\r\n\r\n二等奖             数量\r\n\r\n三等奖             数量\r\n\r\n鼓励奖     "
     "        数量        (此栏可空)",
     "   ONE             Num\r\n\r\n   Two             Num\r\n\r\n Three             Num\r\n\r\nspirit     "
     "        Num        (Null)"},
    {"照片抽奖外形框", "透明标签8", "照片式抽奖说明", "Photo-style draw"},
};

// Tries label, button and group box in turn. The marker for other widgets differs from the
// captions in the tables, so a control of an unexpected type fails the comparison instead of
// passing as an empty text; wordsOf turns the marker into an empty string.
QString captionOf(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(w))
        return group->title();
    return QStringLiteral("<no caption>");
}

// Both this and shown convert to one format, because QImage counts images of different formats as
// unequal even when their pixels look the same. A key without a picture gives a null image.
QImage resource(const QString &key)
{
    return QImage(QStringLiteral(":/pictures/%1.png").arg(key)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The cast is not checked, so w must be an existing PictureButton. The function reads the picture
// the button was given, not a rendering of it, which is why it also works on hidden panels.
QImage shown(QWidget *w, bool hot = false)
{
    auto *button = static_cast<PictureButton *>(w);
    return (hot ? button->hotPicture() : button->normalPicture())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

class LanguageSwitch : public TestEnv
{
protected:
    void start()
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1366, 768));
        console = std::make_unique<ConsoleWindow>(*state);
        console->show();
    }

    // findChild searches the whole tree and returns the first match, so a name that several panels
    // use needs a search from its own panel, as the row captions do. An unknown name gives null.
    QWidget *child(const char *name) { return console->findChild<QWidget *>(QString::fromUtf8(name)); }

    // A failed ASSERT leaves only this helper, and the test that called it goes on. In the table
    // loops the null check stands before the use, so that a missing control is reported by name.
    void expectLanguage(int language)
    {
        EXPECT_EQ(state->uiLanguage(), language);
        const char *lang = language == 2 ? "en" : "zh";
        for (const Caption &c : kCaptions) {
            QWidget *w = child(c.control);
            ASSERT_NE(w, nullptr) << c.control;
            EXPECT_EQ(captionOf(w), QString::fromUtf8(language == 2 ? c.en : c.zh)) << c.control;
        }
        for (const RowCaption &c : kRowCaptions) {
            QWidget *panel = child(c.panel);
            ASSERT_NE(panel, nullptr) << c.panel;
            QWidget *w = panel->findChild<QWidget *>(QString::fromUtf8(c.control));
            ASSERT_NE(w, nullptr) << c.panel << " " << c.control;
            EXPECT_EQ(captionOf(w), QString::fromUtf8(language == 2 ? c.en : c.zh)) << c.panel << " " << c.control;
        }
        expectTimeBoxesInTheirGaps();
        auto *direction = static_cast<QComboBox *>(child("组合框1"));
        EXPECT_EQ(direction->itemText(0), language == 2 ? QStringLiteral("plumb") : QStringLiteral("垂直"));
        EXPECT_EQ(direction->itemText(1), language == 2 ? QStringLiteral("level") : QStringLiteral("水平"));
        // Keys of pictures that carry a suffix in both languages: console/head_draw is looked up
        // as console/head_draw_zh or console/head_draw_en. Controls can share a key, as 图形按钮6 and
        // 广告播放 do, yet each has to be switched, so each is checked.
        const std::pair<const char *, const char *> pictures[] = {{"导航头1", "console/head_draw"},
                                                                  {"导航头2", "console/head_redeem"},
                                                                  {"导航头3", "console/head_voice"},
                                                                  {"导航头4", "console/head_ads"},
                                                                  {"启动活动", "console/start_activity"},
                                                                  {"停止活动", "console/stop_activity"},
                                                                  {"图形按钮6", "media/play"},
                                                                  {"广告播放", "media/play"},
                                                                  {"图形按钮7", "media/stop"},
                                                                  {"广告停止", "media/stop"},
                                                                  {"广告添加", "media/add"},
                                                                  {"广告删除", "media/delete"},
                                                                  {"广告清空", "media/clear"}};
        for (const auto &[control, key] : pictures)
            EXPECT_EQ(shown(child(control)),
                      resource(QStringLiteral("%1_%2").arg(QLatin1String(key), QLatin1String(lang))))
                << control;
        // These keys follow another rule: the Chinese picture has no suffix, so redemption/export
        // pairs with redemption/export_en and does not fit the table above.
        EXPECT_EQ(shown(child("导出按钮")),
                  resource(language == 2 ? QStringLiteral("redemption/export_en") : QStringLiteral("redemption/export")));
        EXPECT_EQ(shown(child("图形按钮8")), resource(language == 2 ? QStringLiteral("redemption/past_winners_en")
                                                                    : QStringLiteral("redemption/past_winners")));
        auto *white = child("转盘五奖框")->findChild<QLineEdit *>(QStringLiteral("编辑框26"));
        ASSERT_NE(white, nullptr);
        EXPECT_EQ(white->placeholderText(), language == 2 ? QStringLiteral("Optional") : QStringLiteral("可留空"));
        auto *second = console->findChild<DisplayPicture *>(QStringLiteral("显示图片框2"));
        ASSERT_NE(second, nullptr);
        // Only the English side is checked, and only for leftover ideographs; no exact wording is
        // laid down here.
        if (language == 2)
            EXPECT_FALSE(second->caption().contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))))
                << second->caption().toStdString();
        // The language stands before the hot suffix, as in media/play_en_hot.
        EXPECT_EQ(shown(child("广告播放"), true),
                  resource(QStringLiteral("media/play_%1_hot").arg(QLatin1String(lang))));
        // The lists' column captions and the voice page's folder button speak the console's language too.
        auto *desk = qobject_cast<QAbstractItemView *>(child("号码中奖记录"));
        ASSERT_NE(desk, nullptr);
        EXPECT_EQ(desk->model()->headerData(4, Qt::Horizontal).toString(),
                  language == 2 ? QStringLiteral("Claimant") : QStringLiteral("领取人姓名"));
        auto *files = qobject_cast<QTreeWidget *>(child("超级列表框1"));
        auto *playlist = qobject_cast<QTreeWidget *>(child("超级列表框2"));
        ASSERT_TRUE(files && playlist);
        EXPECT_EQ(files->headerItem()->text(1), language == 2 ? QStringLiteral("Length") : QStringLiteral("时长"));
        EXPECT_EQ(playlist->headerItem()->text(1),
                  language == 2 ? QStringLiteral("Play time") : QStringLiteral("播放时间"));
        EXPECT_EQ(shown(child("打开语音文件夹按钮")),
                  resource(language == 2 ? QStringLiteral("media/open_voice_folder_en")
                                         : QStringLiteral("media/open_voice_folder")));
    }

    // The hour and minute boxes stand in the caption's blank stretches, between its words, in either language.
    void expectTimeBoxesInTheirGaps()
    {
        QWidget *panel = child("号码设置");
        auto *caption = panel->findChild<QLabel *>(QStringLiteral("透明标签2"));
        // Box geometry and the caption's x are each relative to the parent widget, so the
        // comparison holds only while caption and boxes have the same parent.
        const QRect hour = panel->findChild<QWidget *>(QStringLiteral("编辑框9"))->geometry();
        const QRect minute = panel->findChild<QWidget *>(QStringLiteral("编辑框10"))->geometry();
        const QString line = caption->text().section(QStringLiteral("\r\n"), -1);
        const QFontMetrics metrics(caption->font());
        const int x = caption->x() + caption->contentsRect().x();
        // The words of the line and where each begins and ends; "Draw time" is one word of two.
        QList<std::pair<int, int>> words;
        // Words joined by a single space stay together; two or more blanks separate them. The
        // English line therefore gives Draw time, H and M, and the Chinese one 开奖时间, 时 and 分.
        auto it = QRegularExpression(QStringLiteral("\\S+(?: \\S+)*")).globalMatch(line);
        while (it.hasNext()) {
            const auto m = it.next();
            // Widths are measured from the start of the line, not word by word, so the blanks
            // before a word, including leading ones, are part of its position.
            words.append({x + metrics.horizontalAdvance(line.left(m.capturedStart())),
                          x + metrics.horizontalAdvance(line.left(m.capturedEnd()))});
        }
        // Three words make two gaps, the first for the hour and the second for the minute. The
        // lambdas below are used up to index 2, so a smaller count has to stop here.
        ASSERT_EQ(words.size(), 3) << line.toStdString();
        const auto start = [&](int w) { return words[w].first; };
        const auto end = [&](int w) { return words[w].second; };
        EXPECT_GE(hour.left(), end(0)) << line.toStdString();
        // QRect::right is left plus width minus 1, the last pixel column inside the box, so the
        // box may reach the next word's starting position but not go beyond it.
        EXPECT_LE(hour.right(), start(1)) << line.toStdString();
        EXPECT_GE(minute.left(), end(1)) << line.toStdString();
        EXPECT_LE(minute.right(), start(2)) << line.toStdString();
    }

    // The same gesture switches both ways, so two calls bring the first language back.
    void doubleClickFlag() { QTest::mouseDClick(child("国旗图片框"), Qt::LeftButton); }

    // What a control shows in words besides its tooltip: a caption, a placeholder, a list's entries.
    static QString wordsOf(QWidget *w)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit->placeholderText();
        if (auto *box = qobject_cast<QComboBox *>(w)) {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            // Joined into one string, so a change in one entry or in their order changes the
            // result.
            return items.join(QLatin1Char('|'));
        }
        const QString caption = captionOf(w);
        return caption == QStringLiteral("<no caption>") ? QString() : caption;
    }

    // Every tooltip (or, with words, every other text) under the console, by the control's name, or its class and
    // place where it has none.
    QMap<QString, QString> tooltips(bool words = false) const
    {
        QMap<QString, QString> tips;
        // Counts unnamed controls that have a text, across classes: a QLabel followed by a
        // QPushButton gives QLabel#1 and QPushButton#2. The numbers depend on the search order and
        // on which controls have a text, so a tip on an unnamed control that exists in one
        // language alone changes the keys, and the key comparison fails.
        int unnamed = 0;
        for (QWidget *w : console->findChildren<QWidget *>()) {
            const QString text = words ? wordsOf(w) : w->toolTip();
            if (text.isEmpty())
                continue;
            const QString name = w->objectName().isEmpty()
                                     ? QStringLiteral("%1#%2").arg(QLatin1String(w->metaObject()->className())).arg(++unnamed)
                                     : w->objectName();
            // A name met a second time gets its parent's name added, as name@parent, so that the
            // second control does not overwrite the first in the map.
            tips.insert(tips.contains(name) ? QStringLiteral("%1@%2").arg(name, w->parentWidget()->objectName()) : name,
                        text);
        }
        return tips;
    }

    // Declared before the console so that it is destroyed after it; the console is built on this
    // object.
    std::unique_ptr<AppState> state;
    std::unique_ptr<ConsoleWindow> console;
};

TEST_F(LanguageSwitch, TheFlagSwitchesEveryCaptionAndPictureBothWaysHiddenPanelsIncluded)
{
    start();
    expectLanguage(1);
    doubleClickFlag();
    expectLanguage(2);
    // The active head keeps showing its highlight in the new language.
    EXPECT_EQ(static_cast<PictureButton *>(child("导航头1"))
                  ->disabledPicture()
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied),
              resource(QStringLiteral("console/head_draw_en_active")));
    doubleClickFlag();
    expectLanguage(1);
}

TEST_F(LanguageSwitch, EveryTooltipAndTextOfThePagesAndPanelsFollowsBothWays)
{
    start();
    // Each page gives its tips when it first comes into view.
    for (const char *head : {"导航头2", "导航头3", "导航头4", "导航头1"})
        QTest::mouseClick(child(head), Qt::LeftButton);
    // The number generator's buttons get theirs once generating is chosen.
    static_cast<QAbstractButton *>(child("单选框6"))->click();
    // Taken only after the pages were visited and generating was chosen, because tips given later
    // would be missing here and then turn up as extra keys.
    const QMap<QString, QString> chinese = tooltips();
    const QMap<QString, QString> chineseWords = tooltips(true);
    // Besides the ideographs this covers CJK punctuation and the full-width forms, so a leftover
    // Chinese full stop or full-width colon in an English tip is caught too.
    const QRegularExpression han(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    for (const char *name : {"图形按钮2", "图形按钮3", "图形按钮4", "图形按钮5", "启动照片抽奖", "砸蛋比例编辑框", "启动活动",
                             "图形按钮6", "图形按钮8", "广告播放", "导出按钮", "显示设置按钮", "新建活动", "打开语音文件夹按钮", "生成抽奖号"}) {
        // A missing key gives an empty string, which fails the check. Without these named
        // controls, an empty snapshot would satisfy the later loops.
        const QString tip = chinese.value(QString::fromUtf8(name));
        EXPECT_TRUE(tip.contains(han)) << name << " " << tip.toStdString();
    }
    EXPECT_EQ(chinese.value(QStringLiteral("图形按钮2")), QStringLiteral("点击保存设置内容."));

    doubleClickFlag();
    ASSERT_EQ(state->uiLanguage(), 2);
    const QMap<QString, QString> english = tooltips();
    EXPECT_EQ(english.keys(), chinese.keys());
    for (auto it = english.cbegin(); it != english.cend(); ++it)
        EXPECT_FALSE(it.value().contains(han)) << it.key().toStdString() << ": " << it.value().toStdString();
    EXPECT_EQ(english.value(QStringLiteral("图形按钮2")), QStringLiteral("Click to save the settings."));
    // The captions, placeholders and lists too, down to the voice page's time panel and the lock hint.
    // ("Lottery display：" keeps its full-width colon.)
    const QRegularExpression ideographs(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    // The narrower pattern leaves out the full-width forms, because the colon in that caption is
    // U+FF1A and would match the first one.
    const QMap<QString, QString> englishWords = tooltips(true);
    for (auto it = englishWords.cbegin(); it != englishWords.cend(); ++it)
        EXPECT_FALSE(it.value().contains(ideographs)) << it.key().toStdString() << ": " << it.value().toStdString();

    doubleClickFlag();
    ASSERT_EQ(state->uiLanguage(), 1);
    const QMap<QString, QString> back = tooltips();
    // The loop names the control that differs; the key comparison after it catches tips that are
    // new, which a loop over the old ones cannot see.
    for (auto it = chinese.cbegin(); it != chinese.cend(); ++it)
        EXPECT_EQ(back.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(back.keys(), chinese.keys());
    EXPECT_EQ(tooltips(true), chineseWords);
}

TEST_F(LanguageSwitch, EveryStartBeginsInChinese)
{
    start();
    doubleClickFlag();
    ASSERT_EQ(state->uiLanguage(), 2);
    // The same shared state, as if the language had been left English: the console starts in Chinese.
    console.reset();
    // The state still holds language 2 here, and the first console is already destroyed, so the
    // two never share the state at the same time.
    console = std::make_unique<ConsoleWindow>(*state);
    console->show();
    // This also checks that uiLanguage in the state is back to 1, so the new console has to reset
    // the shared value, not merely show Chinese captions.
    expectLanguage(1);
}

} // namespace
