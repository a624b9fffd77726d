/*
 * Checks that a chosen set of columns comes back in the order asked for, holding the text as it
 * was cut on append, and that a bad choice gives no rows.
 */
#include "TestEnv.h"

#include "components/TableStore.h"

#include <QDateTime>

namespace {

using TableStoreColumns = TestEnv;

TEST_F(TableStoreColumns, ReadsOnlyTheNamedFieldsInTheOrderNamed)
{
    TableStore store(dir.path());
    ASSERT_TRUE(store.createTable(QStringLiteral("guests"), {{QStringLiteral("序号"), TableField::Type::Integer, 0},
                                                             {QStringLiteral("姓名"), TableField::Type::Text, 4},
                                                             {QStringLiteral("照片"), TableField::Type::Bytes, 0}}));
    ASSERT_TRUE(store.openTable(QStringLiteral("guests")));
    ASSERT_TRUE(store.appendRecord({7, QStringLiteral("张三丰"), QByteArray(100000, 'x')}));
    ASSERT_TRUE(store.appendRecord({8, QStringLiteral("李四"), QByteArray()}));

    const QList<TableRecord> rows = store.readColumns({QStringLiteral("姓名"), QStringLiteral("序号")});
    ASSERT_EQ(rows.size(), 2);
    // 张三丰 takes 6 bytes in GBK and the field holds 4, so 张三 is what was stored.
    EXPECT_EQ(rows[0], (TableRecord{QStringLiteral("张三"), 7}));
    EXPECT_EQ(rows[1], (TableRecord{QStringLiteral("李四"), 8}));
    // The table has no 手机, and one unknown name empties the whole result.
    EXPECT_TRUE(store.readColumns({QStringLiteral("序号"), QStringLiteral("手机")}).isEmpty());
    EXPECT_TRUE(store.readColumns({}).isEmpty());
}

} // namespace
