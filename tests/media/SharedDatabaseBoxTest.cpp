#include "TestEnv.h"

#include "media/SharedDatabaseBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// What the operator types into the settings box, as libpq reads it: the password never kept or shown, a
// URI libpq cannot read refused with its reason, and a URI that lets the password go to a server nobody
// checked accepted with a warning.
class SharedDatabaseBoxTest : public TestEnv
{
};

TEST_F(SharedDatabaseBoxTest, KeepsNoPasswordAndWarnsWhenTheServerIsNotAuthenticated)
{
    struct Case
    {
        const char *typed;
        const char *chosen; // null: refused
        bool warned;
        const char *message; // the start of the one message, or null for none
    };
    const Case cases[] = {
        {"postgresql://draw:s3cret@db.example/prizes?sslmode=require",
         "postgresql://draw@db.example/prizes?sslmode=require", true, "密码不会保存"},
        {"postgresql://draw@db.example/prizes?sslmode=verify-full&sslrootcert=/etc/prizedraw/root.crt",
         "postgresql://draw@db.example/prizes?sslmode=verify-full&sslrootcert=/etc/prizedraw/root.crt", false, nullptr},
        {"postgresql://draw@db.example/prizes", "postgresql://draw@db.example/prizes", true, nullptr},
        {"postgresql://draw@db.example/prizes?sslmode=require&channel_binding=require",
         "postgresql://draw@db.example/prizes?sslmode=require&channel_binding=require", false, nullptr},
        {"postgresql://draw@db.example/prizes?passw%6Frd=s3cret&sslmode=verify-full",
         "postgresql://draw@db.example/prizes?sslmode=verify-full", false, "密码不会保存"},
        {"postgresql://draw:p@ss@db.example/prizes", nullptr, false, "连接地址中密码里的“@”必须写成 %40"},
        {"postgresql://draw@db.example/prizes?password=s3cret&bogus=1", nullptr, false, "无法识别这个连接地址。"},
        {"", "", false, nullptr},
    };
    for (const Case &c : cases) {
        SharedDatabaseBox box;
        box.show();
        QSignalSpy chosen(&box, &SharedDatabaseBox::uriChosen);
        dialogs.clear();
        box.uriEdit()->setText(QString::fromUtf8(c.typed));
        QTest::mouseClick(box.saveButton(), Qt::LeftButton);
        if (c.chosen) {
            ASSERT_EQ(chosen.size(), 1) << c.typed;
            EXPECT_EQ(chosen[0][0].toString(), QString::fromUtf8(c.chosen)) << c.typed;
        } else {
            EXPECT_EQ(chosen.size(), 0) << c.typed;
        }
        EXPECT_EQ(box.warningLabel()->isVisible(), c.warned) << c.typed;
        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1) << c.typed;
            EXPECT_TRUE(dialogs.messages[0].text.startsWith(QString::fromUtf8(c.message)))
                << dialogs.messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << c.typed;
        }
        // Neither the box nor a message shows the secret, or the part of it libpq took for a host.
        for (const char *secret : {"s3cret", "p@ss", "ss@"}) {
            EXPECT_FALSE(box.uriEdit()->text().contains(QString::fromUtf8(secret))) << c.typed;
            for (const auto &m : dialogs.messages)
                EXPECT_FALSE(m.text.contains(QString::fromUtf8(secret))) << c.typed;
        }
    }
}
