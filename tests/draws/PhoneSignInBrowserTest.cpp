/*
 * Plays a guest at the sign-in page in a real headless browser and checks both ends: what the page
 * shows, and what reaches the photo screen's database, strip and notice. Three sign-ins run in one
 * browser against one screen: a new guest, the same name again, then a second guest with a large
 * picture. They share the database, so their order fixes the counts expected after them. The pages
 * can also be kept as pictures.
 */
#include "HeadlessBrowser.h"
#include "PhotoTestSupport.h"
#include "TestPictures.h"

#include <QFile>
#include <QListWidget>

namespace {

// With PRIZEDRAW_SCREENSHOTS set to a folder, the pages are kept there as PNGs for people to look at.
void keepScreenshot(HeadlessBrowser &browser, const QString &name)
{
    const QString folder = qEnvironmentVariable("PRIZEDRAW_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QFile shot(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    // A file that cannot be opened is passed over, so a wrong folder costs the pictures and not
    // the test.
    if (shot.open(QIODevice::WriteOnly))
        shot.write(browser.screenshot());
}

void keepScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("PRIZEDRAW_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class PhoneSignInBrowser : public PhotoFixture
{
protected:
    // Reads through the screen at each call, so openScreen() has to have succeeded first.
    PhoneSignInServer *server() const { return screen->phoneSignIn(); }
};

TEST_F(PhoneSignInBrowser, AGuestSignsInWithASelfieFromTheFormInARealBrowser)
{
    ASSERT_TRUE(openScreen(true));
    // The operator has the strip open: a phone's guest appears in it at once.
    click(QStringLiteral("查看按钮"));
    auto *strip = control<QListWidget>(QStringLiteral("超级列表框1"));
    ASSERT_TRUE(strip->isVisible());
    // The address comes from the label the guests read, so a wrong one on the screen fails the
    // test.
    const QString url = control<QLabel>(QStringLiteral("手机签到网址"))->text();

    HeadlessBrowser browser;
    QString why;
    ASSERT_TRUE(browser.start(&why)) << qPrintable(why) << qPrintable(browser.log());
    ASSERT_TRUE(browser.emulatePhone(390, 844, 2));
    ASSERT_TRUE(browser.open(url)) << qPrintable(browser.lastError());
    // The !! turns the element found, or null, into a plain true or false that can be returned.
    // capture=user asks a phone for the camera facing the guest.
    EXPECT_TRUE(browser
                    .evaluate(QStringLiteral("!!document.querySelector('input[type=file][accept=\"image/*\"]"
                                             "[capture=user]')"))
                    .toBool());
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.documentElement.lang")).toString(), QStringLiteral("zh-CN"));
    keepScreenshot(browser, QStringLiteral("phone-form"));

    const QString selfie = path(QStringLiteral("selfie.jpg"));
    QFile file(selfie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TestPictures::selfieJpeg());
    file.close();
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=name]"), QStringLiteral("张三")));
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=phone]"), QStringLiteral("13800138000")));
    ASSERT_TRUE(browser.chooseFiles(QStringLiteral("input[type=file]"), {selfie}));
    // The page's own script shows the chosen selfie.
    EXPECT_TRUE(runUntil(
        [&] {
            // Polled, because the page loads the picture in its own time after the file is chosen.
            return browser.evaluate(QStringLiteral("document.getElementById('preview').className")) ==
                   QStringLiteral("shown");
        },
        5000));
    keepScreenshot(browser, QStringLiteral("phone-form-filled"));
    // Events from opening the form could otherwise satisfy the wait below before the reply to the
    // form has loaded.
    browser.clearEvents();
    ASSERT_TRUE(browser.click(QStringLiteral("button[type=submit]")));
    ASSERT_TRUE(browser.waitForEvent(QStringLiteral("Page.loadEventFired"), 15000));
    const QString answer = browser.evaluate(QStringLiteral("document.body.innerText")).toString();
    EXPECT_TRUE(answer.contains(QStringLiteral("签到成功"))) << qPrintable(answer);
    EXPECT_TRUE(answer.contains(QStringLiteral("1"))) << qPrintable(answer);
    PhotoDatabase &db = screen->database();
    // Asserted, as the guest numbered 1 is read next. The stored picture is a BMP already at the
    // screen's photo size, not the JPEG that was chosen.
    ASSERT_EQ(db.count(), 1);
    EXPECT_EQ(db.guest(1).name, QStringLiteral("张三"));
    EXPECT_EQ(db.guest(1).phone, QStringLiteral("13800138000"));
    EXPECT_EQ(QImage::fromData(db.photo(1), "BMP").size(), screen->photoSize());
    ASSERT_EQ(strip->count(), 1);
    EXPECT_EQ(strip->item(0)->text(), QStringLiteral("张三"));
    // The operator's notice (on view for 3 s, which pass at once under test).
    EXPECT_EQ(control<QLabel>(QStringLiteral("手机签到提示"))->text(), QStringLiteral("手机签到：张三（1号）"));
    EXPECT_TRUE(sounds.log.contains(QStringLiteral("effect::/sounds/photo/shutter.wav")));
    keepScreenshot(browser, QStringLiteral("phone-signed-in"));
    keepScreenshot(screen, QStringLiteral("screen-phone-guest"));

    // The same name again from the form: the desk's refusal, with the entries kept for correcting.
    ASSERT_TRUE(browser.open(url));
    // The phone number entered next differs from the first guest's, so the name is what the
    // refusal is about.
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=name]"), QStringLiteral("张三")));
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=phone]"), QStringLiteral("13900000000")));
    ASSERT_TRUE(browser.chooseFiles(QStringLiteral("input[type=file]"), {selfie}));
    browser.clearEvents();
    ASSERT_TRUE(browser.click(QStringLiteral("button[type=submit]")));
    ASSERT_TRUE(browser.waitForEvent(QStringLiteral("Page.loadEventFired"), 15000));
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.querySelector('.message').innerText")).toString(),
              QStringLiteral("参与者重复,请修改"));
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.querySelector('input[name=phone]').value")).toString(),
              QStringLiteral("13900000000"));
    keepScreenshot(browser, QStringLiteral("phone-duplicate"));
    EXPECT_EQ(db.count(), 1);
    EXPECT_EQ(strip->count(), 1);

    // A phone camera's large picture is shrunk by the page before it is sent: at most 1280 pixels a side.
    QSize sent;
    // Connected just before the third sign-in, so sent holds the size the server received for that
    // one, and stays an invalid QSize if no answer is given.
    QObject::connect(server(), &PhoneSignInServer::answered,
                     [&](const PhoneSignIn &signIn, const PhoneSignInAnswer &) { sent = signIn.sent; });
    const QString large = path(QStringLiteral("camera.jpg"));
    QFile camera(large);
    ASSERT_TRUE(camera.open(QIODevice::WriteOnly));
    camera.write(TestPictures::selfieJpeg(4000, 3000));
    camera.close();
    ASSERT_TRUE(browser.open(url));
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=name]"), QStringLiteral("李四")));
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=phone]"), QStringLiteral("13700000000")));
    ASSERT_TRUE(browser.chooseFiles(QStringLiteral("input[type=file]"), {large}));
    browser.clearEvents();
    // Pressed at once, before the shrinking is done: the form waits for it.
    ASSERT_TRUE(browser.click(QStringLiteral("button[type=submit]")));
    ASSERT_TRUE(browser.waitForEvent(QStringLiteral("Page.loadEventFired"), 15000));
    EXPECT_TRUE(
        browser.evaluate(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("签到成功")));
    ASSERT_EQ(db.count(), 2);
    // The longer side sets the scale: 1280 / 4000 = 0.32, and 3000 x 0.32 = 960, so the shape is
    // kept. A form that did not wait for the shrinking would not give this size.
    EXPECT_EQ(sent, QSize(1280, 960));
}

} // namespace
