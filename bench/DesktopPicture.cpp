// The benchmark's pictures of a screen: a desktop with windows of text, a photograph,
// and noise.
#include "bench/DesktopPicture.h"

#include "support/RootPicture.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// Paints pictures of a screen from fixed recipes, so that encoders can be compared on repeatable
// input. manualLines turns the manual page's source into wrapped lines, and desktopPicture lays
// these out through drawWindow in two rows of windows, painting from back to front so that later
// shapes cover earlier ones. wallpaperPicture computes its pixels from smooth waves and a seeded
// grain, and noisePicture leaves the work to makePattern. No state is kept between calls; within
// desktopPicture the painter carries its font, pen and hints from one step to the next.
QStringList manualLines()
{
    QFile page(QStringLiteral(GLIMMORA_SOURCE_DIR "/doc/glimmora.1"));
    QStringList lines;
    // The one line returned in place of the page keeps the list from being empty, which drawWindow
    // needs: it takes line numbers modulo the list's size.
    if (!page.open(QIODevice::ReadOnly))
        return {QStringLiteral("glimmora - capture the screen and work with the picture")};
    // Enough of the page's markup undone for text that looks like a terminal's.
    QString paragraph;
    // Wraps the gathered words behind an indent of seven columns so that no word of ordinary
    // length ends past column 78: with 77 characters in the line a word of one letter still fits,
    // one of two starts a new line. A word of more than 71 characters gets a line to itself. An
    // empty paragraph adds nothing, so flushing twice does no harm.
    const auto flush = [&] {
        QString line = QStringLiteral("       ");
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (line.size() + word.size() > 78) {
                lines << line;
                line = QStringLiteral("       ");
            }
            line += word + QLatin1Char(' ');
        }
        if (line.trimmed().size())
            lines << line;
        paragraph.clear();
    };
    // Font changes such as \fB, the marks \& and \%, and two-letter characters such as \(em are
    // dropped, not translated. With \- turned into a plain hyphen, \fB\-o\fR comes out as -o.
    const QRegularExpression escapes(QStringLiteral(R"(\\f[BIRP]|\\[&%]|\\\(..)"));
    for (QString text : QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'))) {
        text.replace(QStringLiteral("\\-"), QStringLiteral("-")).remove(escapes);
        if (text.startsWith(QLatin1String(".\\\"")) || text.startsWith(QLatin1String(".TH")))
            continue;
        // The text gathered so far must come out before the heading. The heading itself is not
        // indented: .SH "SEE ALSO" loses its first four characters and the quotes and becomes SEE
        // ALSO after a blank line.
        if (text.startsWith(QLatin1String(".SH"))) {
            flush();
            lines << QString() << text.mid(4).remove(QLatin1Char('"'));
        } else if (text.startsWith(QLatin1String(".PP")) || text.startsWith(QLatin1String(".TP"))
                   || text.startsWith(QLatin1String(".br"))) {
            flush();
            if (!text.startsWith(QLatin1String(".br")))
                lines << QString();
        } else if (text.startsWith(QLatin1Char('.'))) {
            // Other macros lose their name and keep their arguments as running text: .B file adds
            // the word file. One without arguments adds just a space, which the split in flush
            // skips.
            paragraph += QLatin1Char(' ') + text.section(QLatin1Char(' '), 1).remove(QLatin1Char('"'));
        } else {
            paragraph += QLatin1Char(' ') + text;
        }
    }
    // No macro follows the last paragraph to push it out.
    flush();
    return lines;
}

namespace {

// Leaves its font, pen and text hint set on the painter; the restore at the end undoes the clip
// alone. text must not be empty.
void drawWindow(QPainter &p, const QRect &frame, const QString &title, const QStringList &text, int firstLine,
                bool terminal, bool bitmapFont)
{
    // Frame, title bar with its buttons, then the window's own flat background.
    p.fillRect(frame, QColor(58, 58, 64));
    const QRect bar(frame.x() + 1, frame.y() + 1, frame.width() - 2, 24);
    QLinearGradient shade(bar.topLeft(), bar.bottomLeft());
    shade.setColorAt(0, QColor(92, 120, 168));
    shade.setColorAt(1, QColor(60, 86, 132));
    p.fillRect(bar, shade);
    p.setPen(Qt::white);
    QFont titleFont(QStringLiteral("DejaVu Sans"));
    titleFont.setPixelSize(12);
    titleFont.setBold(true);
    p.setFont(titleFont);
    // The title ends 70 pixels short of the bar's right edge, because the leftmost button begins
    // 64 pixels from it (20 + 2 * 22).
    p.drawText(bar.adjusted(8, 0, -70, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    for (int i = 0; i < 3; ++i)
        p.fillRect(bar.right() - 20 - i * 22, bar.y() + 5, 14, 14, QColor(200, 200, 210));
    // Leaves one pixel of the frame's colour visible below and at the sides. A frame at y 44 and
    // 500 high ends at row 543; its bar ends at row 68, so the client area takes rows 69 to 542.
    const QRect client(frame.x() + 1, bar.bottom() + 1, frame.width() - 2, frame.bottom() - bar.bottom() - 1);
    p.fillRect(client, terminal ? QColor(24, 24, 28) : QColor(250, 250, 248));
    p.setRenderHint(QPainter::TextAntialiasing, !bitmapFont);
    QFont font(bitmapFont ? QStringLiteral("Terminus") : QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(bitmapFont ? 14 : 11);
    if (bitmapFont)
        font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(terminal ? QColor(200, 220, 200) : QColor(20, 20, 20));
    const QFontMetrics metrics(font);
    p.save();
    p.setClipRect(client.adjusted(4, 4, -4, -4));
    int y = client.y() + 4 + metrics.ascent();
    // y is the baseline. The last line may reach over the edge, where the clip cuts it off, and
    // the line number starts again from 0 after the end of the text.
    for (int i = firstLine; y < client.bottom(); ++i, y += metrics.height())
        p.drawText(client.x() + 6, y, text[i % text.size()]);
    p.restore();
}

} // namespace

QImage desktopPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const int w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor(32, 58, 104));
    sky.setColorAt(0.6, QColor(96, 128, 172));
    sky.setColorAt(1, QColor(170, 150, 130));
    p.fillRect(image.rect(), sky);
    // The panel along the top, flat, with a few launchers and a clock.
    p.fillRect(0, 0, w, 28, QColor(40, 40, 44));
    for (int i = 0; i < 6; ++i)
        p.fillRect(8 + i * 30, 4, 20, 20, QColor(90 + 20 * i, 110, 150));
    QFont panelFont(QStringLiteral("DejaVu Sans"));
    panelFont.setPixelSize(12);
    p.setFont(panelFont);
    p.setPen(Qt::white);
    p.drawText(QRect(w - 120, 0, 110, 28), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("Thu 24 Dec 13:37"));

    // Windows of about 80 columns, side by side and overlapping a little, as many as fit
    // in two rows; some of the wallpaper stays free.
    const QStringList text = manualLines();
    // On a screen of 1920 by 1080 the windows are 500 high and start at rows 44 and 550. A step of
    // 530 for a width of 560 makes neighbours overlap by 30, and three fit in each row, at x 20,
    // 550 and 1080 and then 60, 590 and 1120.
    const int windowWidth = 560, windowHeight = std::max(200, (h - 60) / 2 - 10);
    int n = 0;
    for (int row = 0; row < 2; ++row)
        for (int x = 20 + row * 40; x + windowWidth <= w - 40; x += windowWidth - 30, ++n) {
            const QRect frame(x, 44 + row * (windowHeight + 6), windowWidth, windowHeight);
            // n runs on across both rows and varies the windows: each starts 23 lines further into
            // the text, window 1 is a terminal with the bitmap font, 3 is light with the bitmap
            // font, 4 is a terminal with smooth text.
            drawWindow(p, frame, QStringLiteral("GLIMMORA(1) - man glimmora - %1").arg(n + 1), text, n * 23,
                       n % 3 == 1, n % 2 == 1);
        }
    // A flat dialog box over it all.
    const QRect dialog(w / 2 - 180, h / 2 - 70, 360, 140);
    p.fillRect(dialog, QColor(58, 58, 64));
    p.fillRect(dialog.adjusted(1, 1, -1, -1), QColor(236, 236, 236));
    p.fillRect(dialog.right() - 90, dialog.bottom() - 36, 80, 26, QColor(210, 210, 214));
    p.setPen(Qt::black);
    // The last window may have switched smooth text off.
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(panelFont);
    p.drawText(dialog.adjusted(16, 16, -16, -50), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("The capture was saved as glimmora-20261224-133700.png."));
    return image;
}

QImage wallpaperPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const double w = std::max(1, size.width()), h = std::max(1, size.height());
    constexpr double kTurn = 6.283185307179586;
    // The start value of a xorshift generator. It is fixed so that the grain repeats at every run,
    // and it must not be 0, which the shifts would map to 0 for ever.
    quint32 state = 2463534242u;
    const auto grain = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // -3 to 3, most often near 0, as a sensor's noise.
        return int(state & 3) + int((state >> 2) & 3) - 3;
    };
    // qRgb keeps the low eight bits of a channel, so without the clamp a value of 256 would turn
    // into 0. The present bands stay inside the range: blue peaks at 240 in the top row, and the
    // grain adds at most 3 + 1.
    const auto level = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double fy = y / h;
        for (int x = 0; x < size.width(); ++x) {
            const double fx = x / w;
            // A sky above hills: broad bands that bend across the picture.
            const double hill = std::sin(kTurn * (fx * 1.3 + fy * 0.4)) * 0.5 + std::sin(kTurn * (fx * 3.1 - fy)) * 0.2;
            const double r = 70 + 110 * fy + 28 * hill;
            const double g = 100 + 60 * (1 - fy) + 40 * hill;
            const double b = 170 + 70 * (1 - fy) - 50 * fy * hill;
            // One grain shared by the three channels changes the brightness; the halved one added
            // to each channel, -1 to 1, shifts the colour slightly.
            const int common = grain();
            line[x] = qRgb(level(r + common + grain() / 2), level(g + common + grain() / 2),
                           level(b + common + grain() / 2));
        }
    }
    return image;
}

QImage noisePicture(QSize size)
{
    return makePattern(size, 7);
}
