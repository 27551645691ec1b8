// Whether a desktop file lets this program use KWin's own screenshot interface, read as
// KWin reads it: the [Desktop Entry] group's Exec by its full path, the grants as a list
// separated by commas.
#include "platform/kwin/KwinGrant.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The interface asked for in these tests. The similar org.kde.kwin.Screenshot is another
// interface, and granting that one must not count as granting this one.
const QString screenshot = QStringLiteral("org.kde.KWin.ScreenShot2");

// The text of one desktop file and what reading it should give. Where read is false the test ends
// once no grant has come back, and the last two fields go unused.
struct EntryCase {
    const char *name;
    const char *text;
    bool read;          // an entry with an Exec
    const char *program; // its first word
    // In the order of the file, with blanks around the items trimmed and empty items dropped;
    // empty when the key is missing.
    QStringList restricted;
};

// The table uses the screenshot string, so it has to stay below it: objects in one source file are
// initialised from top to bottom. In the quoted case, "/opt/my tools/glimmora" %U must give
// /opt/my tools/glimmora, the quotes and the field code gone but the space kept.
const EntryCase entryCases[] = {
    {"plain", "[Desktop Entry]\nExec=/usr/bin/glimmora\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n",
     true, "/usr/bin/glimmora", {screenshot}},
    {"arguments and field codes after the program", "[Desktop Entry]\nExec=/usr/bin/glimmora -o %f\n", true,
     "/usr/bin/glimmora", {}},
    {"a quoted program with a space", "[Desktop Entry]\nExec=\"/opt/my tools/glimmora\" %U\n", true,
     "/opt/my tools/glimmora", {}},
    {"a list with spaces and an empty item",
     "[Desktop Entry]\nExec=/usr/bin/spectacle\nX-KDE-DBUS-Restricted-Interfaces = org.kde.kwin.Screenshot, "
     "org.kde.KWin.ScreenShot2,\n",
     true, "/usr/bin/spectacle", {QStringLiteral("org.kde.kwin.Screenshot"), screenshot}},
    {"semicolons are no separators",
     "[Desktop Entry]\nExec=/usr/bin/glimmora\nX-KDE-DBUS-Restricted-Interfaces=a;org.kde.KWin.ScreenShot2\n", true,
     "/usr/bin/glimmora", {QStringLiteral("a;org.kde.KWin.ScreenShot2")}},
    {"keys of another group do not count",
     "[Desktop Entry]\nExec=/usr/bin/glimmora\n[Desktop Action New]\nExec=/usr/bin/other\n"
     "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n",
     true, "/usr/bin/glimmora", {}},
    {"comments and blank lines", "# Exec=/usr/bin/other\n\n[Desktop Entry]\n# nothing\nExec=/usr/bin/glimmora\n", true,
     "/usr/bin/glimmora", {}},
    {"hidden", "[Desktop Entry]\nExec=/usr/bin/glimmora\nHidden=true\n", false, "", {}},
    {"not shown in menus, but there", "[Desktop Entry]\nExec=/usr/bin/glimmora\nNoDisplay=true\n", true,
     "/usr/bin/glimmora", {}},
    {"no entry group", "[Desktop Action New]\nExec=/usr/bin/glimmora\n", false, "", {}},
    {"no Exec", "[Desktop Entry]\nName=Glimmora\n", false, "", {}},
    {"an empty Exec", "[Desktop Entry]\nExec=\n", false, "", {}},
};

// Holds no state; it only lets every case run as a test with a name of its own.
class DesktopEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(DesktopEntry, IsReadAsKwinReadsIt)
{
    const EntryCase &c = GetParam();
    const auto grant = readDesktopEntryGrant(QString::fromUtf8(c.text));
    // Leaves the test on a mismatch, so past the next check both sides agree that there is an
    // entry and grant may be dereferenced.
    ASSERT_EQ(grant.has_value(), c.read);
    if (!grant)
        return;
    EXPECT_EQ(grant->program.toStdString(), c.program);
    EXPECT_EQ(grant->restrictedInterfaces, c.restricted);
}

INSTANTIATE_TEST_SUITE_P(Entries, DesktopEntry, testing::ValuesIn(entryCases),
                         [](const testing::TestParamInfo<EntryCase> &test) {
                             std::string name = test.param.name;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "no Exec" becomes "no_Exec". The results must also be
                             // unique: two case names that differ only in punctuation would clash.
                             // The cast is there because isalnum is undefined for negative char
                             // values.
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Creates the folders above the file first. The result of mkpath needs no check, since open fails
// when the folder is missing.
bool writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Both values go in with a single arg call, so a percent sign in exec is not taken for a place
// marker. Empty grants leave a blank line, which the reader skips.
QByteArray entry(const QString &exec, const char *grants)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Tool\nExec=%1\n%2\n")
        .arg(exec, QString::fromLatin1(grants))
        .toUtf8();
}

// The folders are searched with their subfolders, for the program's canonical path.
TEST(DesktopFileGranting, FindsTheEntryThatNamesTheProgramAndTheInterface)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath(QStringLiteral("bin/glimmora"));
    ASSERT_TRUE(writeFile(program, "#!/bin/sh\n"));
    // Can only be asked once the file exists, as canonicalFilePath gives an empty string for a
    // missing one. It also resolves links in the path of the temporary folder itself.
    const QString canonical = QFileInfo(program).canonicalFilePath();
    ASSERT_TRUE(QFile::link(program, root.filePath(QStringLiteral("bin/link"))));
    const QString home = root.filePath(QStringLiteral("home"));
    const QString system = root.filePath(QStringLiteral("system"));
    const char grants[] = "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2";
    // Nothing that grants the program: another program, no grant, a bare name, another
    // interface, a file that is no desktop file.
    ASSERT_TRUE(writeFile(home + QStringLiteral("/other.desktop"), entry(root.filePath(QStringLiteral("bin/other")), grants)));
    ASSERT_TRUE(writeFile(home + QStringLiteral("/plain.desktop"), entry(program, "")));
    ASSERT_TRUE(writeFile(home + QStringLiteral("/bare.desktop"), entry(QStringLiteral("glimmora"), grants)));
    ASSERT_TRUE(writeFile(home + QStringLiteral("/old.desktop"),
                          entry(program, "X-KDE-DBUS-Restricted-Interfaces=org.kde.kwin.Screenshot")));
    ASSERT_TRUE(writeFile(home + QStringLiteral("/notes.txt"), entry(program, grants)));
    // The system folder has not been created at this point, so the search must also get past a
    // folder that does not exist.
    EXPECT_EQ(desktopFileGranting({home, system}, canonical, screenshot), std::nullopt);

    // Named through a link, in a subfolder of the second folder.
    const QString granting = system + QStringLiteral("/kde/tool.desktop");
    ASSERT_TRUE(writeFile(granting, entry(root.filePath(QStringLiteral("bin/link")), grants)));
    // The answer is the path of the desktop file, not of the program. The Exec line names
    // bin/link, which matches only after the link is resolved to bin/glimmora.
    EXPECT_EQ(desktopFileGranting({home, system}, canonical, screenshot), granting);
    // The same entry must not match an interface it does not list, and the files in home must
    // still not match when searched alone.
    EXPECT_EQ(desktopFileGranting({home, system}, canonical, QStringLiteral("org.kde.KWin.Other")), std::nullopt);
    EXPECT_EQ(desktopFileGranting({home}, canonical, screenshot), std::nullopt);
}

} // namespace
