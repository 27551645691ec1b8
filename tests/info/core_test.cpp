// The string resources and the address handed to the desktop, without a display.
#include "info/ShellAddress.h"
#include "info/StringTable.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

// Checks that shellAddress hands on the first 100 characters of an address at most, for lengths
// below, at and beyond that limit, and that loadString finds the text of an id in a file. Each
// table test gets its own temporary directory, where SetUp writes the id, tab and text lines that
// the test body then reads back.
class ShellAddressLength : public ::testing::TestWithParam<int> {};

TEST_P(ShellAddressLength, KeepsAtMostOneHundredCharacters)
{
    QString address = QStringLiteral("http://www.example.com/");
    // The starting text has 23 characters, so lengths 0 and 23 skip the loop, and 0 is then
    // truncated to an empty address; 101 appends 78 letters.
    for (int i = 0; address.size() < GetParam(); ++i)
        address += QChar(u'a' + i % 26);
    address.truncate(GetParam());
    const QString handed = shellAddress(address);
    EXPECT_EQ(handed, address.left(100));
    EXPECT_LE(handed.size(), 100);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShellAddressLength, ::testing::Values(0, 23, 99, 100, 101, 255, 4096));

class StringTableTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString table;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        table = dir.filePath(QStringLiteral("strings.txt"));
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Id 102 has a second tab, a double space and a trailing space, all of which must survive
        // as text.
        file.write("# comment\n"
                   "101\thttp://www.example.com/one.zip\n"
                   "1010\tten ten\n"
                   "102\twith\ttab and  two spaces \n");
    }
};

TEST_F(StringTableTest, FindsTheWholeTextOfItsOwnIdOnly)
{
    EXPECT_EQ(loadString(101, table), QStringLiteral("http://www.example.com/one.zip"));
    EXPECT_EQ(loadString(1010, table), QStringLiteral("ten ten"));
    EXPECT_EQ(loadString(102, table), QStringLiteral("with\ttab and  two spaces "));
    // A prefix of a longer id is not that id.
    EXPECT_TRUE(loadString(10, table).isEmpty());
    EXPECT_TRUE(loadString(1, table).isEmpty());
    EXPECT_TRUE(loadString(103, table).isEmpty());
}

TEST_F(StringTableTest, MissingTableGivesEmptyText)
{
    EXPECT_TRUE(loadString(101, dir.filePath(QStringLiteral("none.txt"))).isEmpty());
}
