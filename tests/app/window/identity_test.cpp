// How the program names itself to the desktop: the window icon in the sizes title bars,
// task bars and docks draw, the name under the icon, and one version number wherever the
// program shows one.
#include "app/cli/CommandLine.h"
#include "info/AboutWindow.h"
#include "support/FakePlatform.h"
#include "support/Processes.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

namespace {

QString xprop(const QString &window, const char *property)
{
    // The whole property: xprop shows only its first few kilobytes unless told otherwise.
    const ProcessRun run = runAlongside(QStringLiteral("xprop"), {QStringLiteral("-len"), QStringLiteral("16777216"),
                                                                  QStringLiteral("-id"), window, QString::fromLatin1(property)});
    return run.status == 0 ? QString::fromUtf8(run.out) : QString();
}

} // namespace

class IdentityTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowCarriesItsIconInEverySizeAndItsName()
    {
        QProcess glimmora;
        glimmora.setStandardInputFile(QProcess::nullDevice());
        glimmora.start(QStringLiteral(GLIMMORA_BINARY), QStringList());
        const ProcessRun found = runAlongside(QStringLiteral("xdotool"),
                                              {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QStringLiteral("^Glimmora \\(capture")},
                                              60000);
        const QString window = QString::fromLatin1(found.out).split(QLatin1Char('\n')).value(0).trimmed();
        const QString icons = xprop(window, "_NET_WM_ICON");
        const QString iconName = xprop(window, "_NET_WM_ICON_NAME");
        glimmora.kill();
        glimmora.waitForFinished();
        QVERIFY2(!window.isEmpty(), "the main window did not appear");

        QStringList sizes;
        const QRegularExpression size(QStringLiteral("Icon \\((\\d+) x (\\d+)\\)"));
        for (auto it = size.globalMatch(icons); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QCOMPARE(m.captured(1), m.captured(2));
            sizes << m.captured(1);
        }
        for (const char *wanted : {"16", "24", "32", "48", "64", "128", "256"})
            QVERIFY2(sizes.contains(QLatin1String(wanted)), qPrintable(QStringLiteral("no %1 px icon among %2").arg(QLatin1String(wanted), sizes.join(QLatin1Char(' ')))));
        QCOMPARE(iconName.trimmed(), QStringLiteral("_NET_WM_ICON_NAME(UTF8_STRING) = \"Glimmora\""));
    }

    // The About window's copyright line keeps its designed form around the number that
    // --version prints.
    void aboutAndVersionShowOneNumber()
    {
        const QString version = versionText().trimmed().section(QLatin1Char(' '), 1);
        QCOMPARE(version, QStringLiteral(GLIMMORA_VERSION));
        FakePlatform fakes;
        AboutWindow about(fakes.platform);
        QCOMPARE(about.controlsForTests().copyrightText->text(),
                 QStringLiteral("Glimmora Version %1  Copyright (c) 2026 Brambleway Softworks").arg(version));
    }
};

QTEST_MAIN(IdentityTest)
#include "identity_test.moc"
