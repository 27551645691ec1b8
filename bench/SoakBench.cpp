// The window over a long session: rounds of "Capture New Screen" and "Save As Bitmap" on
// the real screen, the save dialog answered by a fake, and the resident memory read
// from the system before and after.
#include "bench/SoakBench.h"
#include "platform/desktop/WindowScreen.h"
#include "core/PixelsImage.h"
#include "bench/Report.h"

#include "app/window/MainWindow.h"
#include "output/ClipboardCopy.h"
#include "platform/x11/X11Screen.h"
#include "support/FakePlatform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <unistd.h>

namespace {

constexpr int kRounds = 300;
// Rounds before the first reading: the first captures and encodings set up what every
// later one reuses (the screen's segment, the encoder's threads).
constexpr int kWarmUp = 10;

double residentMib()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

QPushButton *buttonSaying(const QWidget &window, const QString &text)
{
    for (QPushButton *button : window.findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Handles events until the picture has settled and its PNG is made; false after ten seconds.
bool pngMadeAhead(const PreparedPng &prepared)
{
    QTest::qWait(150);
    QElapsedTimer waited;
    waited.start();
    while (!prepared.isReady()) {
        if (waited.elapsed() > 10000)
            return false;
        QTest::qWait(1);
    }
    return true;
}

} // namespace

void benchWindowSoak(QTextStream &out)
{
    const QString size = sizeName();
    X11ServerScreen screen;
    FakePlatform fakes;
    Platform platform = fakes.withScreen(screen);
    MainWindow form(platform);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        out << "note window-soak-" << size << " not measured: the window did not show\n";
        return;
    }
    QPushButton *capture = buttonSaying(form, QStringLiteral("Capture New Screen"));
    QPushButton *save = buttonSaying(form, QStringLiteral("Save As Bitmap"));
    const PreparedPng *prepared = preparedClipboardPng(&form);
    if (!capture || !save || !prepared) {
        out << "note window-soak-" << size << " not measured: no capture or save button, or no copy keys\n";
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("soak.bmp"));
    double before = 0, firstRound = 0;
    for (int round = 0; round < kWarmUp + kRounds; ++round) {
        if (round == 1)
            firstRound = residentMib();
        if (round == kWarmUp)
            before = residentMib();
        capture->click();
        if (!pngMadeAhead(*prepared)) {
            out << "note window-soak-" << size << " not measured: the PNG was not made ahead\n";
            return;
        }
        fakes.saveDialogs.answers = {file};
        save->click();
        fakes.saveDialogs.calls.clear();
        if (!fakes.messages.errors.isEmpty()) {
            out << "note window-soak-" << size << " not measured: " << fakes.messages.errors.first() << '\n';
            return;
        }
    }
    const double after = residentMib();
    const QSize screenSize = screen.size();
    const double frameMib = double(screenSize.width()) * screenSize.height() * 4 / (1024.0 * 1024.0);
    line(out, "figure", "window-soak-rss-after-first-round-" + size, firstRound, "MiB");
    line(out, "figure", "window-soak-rss-before-" + size, before, "MiB");
    line(out, "figure", "window-soak-rss-after-" + size, after, "MiB");
    line(out, "ratio", "window-soak-rss-growth-frames", (after - before) / frameMib);
}
