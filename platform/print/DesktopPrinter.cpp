// The system's default printer, reached through Qt's print support.
#include "platform/print/DesktopPrinter.h"

#include "core/Failure.h"
#include "platform/AnswerWait.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace {

// How long the print server may take to answer one look-up.
constexpr int kAnswerMs = 2500;

// What the print server says of its default queue.
struct Lookup {
    std::atomic<bool> done{false};
    bool answered = false; // false: the server could not be reached or did not answer in time
    QByteArray defaultQueue;
    bool accepting = true;
};

// Asks the server on a connection of its own, with a short timeout for every read and
// write, so that a server that never answers is given up on.
void askServer(Lookup &lookup)
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kAnswerMs, nullptr);
    if (http) {
        httpSetTimeout(http, kAnswerMs / 1000.0, nullptr, nullptr);
        cups_dest_t *dests = nullptr;
        const int count = cupsGetDests2(http, &dests);
        lookup.answered = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE || count > 0;
        // Whether the spooler takes jobs for the queue at all. Qt hands a job to a queue
        // that rejects jobs and reports nothing when it is dropped, so this is asked first.
        if (const cups_dest_t *dest = cupsGetDest(nullptr, nullptr, count, dests)) {
            lookup.defaultQueue = dest->name;
            const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
            lookup.accepting = !accepting || std::strcmp(accepting, "false") != 0;
        }
        cupsFreeDests(count, dests);
        httpClose(http);
    }
    lookup.done = true;
}

// Runs the look-up on a thread of its own while the windows go on repainting; input
// waits, as it would while the job is spooled. A look-up that overruns is abandoned.
std::shared_ptr<Lookup> lookUpDefaultPrinter()
{
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup] { askServer(*lookup); }).detach();
    } catch (const std::system_error &) {
        // No thread can be had: asked here, within the connection's own time-out.
        askServer(*lookup);
    }
    AnswerWait wait([&lookup] { return lookup->done.load(); });
    (void)wait.run(std::chrono::milliseconds(4 * kAnswerMs));
    return lookup;
}

} // namespace

void DesktopPrinter::print(const QImage &picture)
{
    const std::shared_ptr<const Lookup> lookup = lookUpDefaultPrinter();
    if (!lookup->done || !lookup->answered || lookup->defaultQueue.isEmpty())
        throw Failure(QStringLiteral("There is no default printer currently selected"));
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLocal8Bit(lookup->defaultQueue));
    if (info.isNull() || info.printerName().isEmpty())
        throw Failure(QStringLiteral("There is no default printer currently selected"));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(false);
    printer.setDocName(QString());
    QPainter painter;
    if (!lookup->accepting || !printer.isValid() || !painter.begin(&printer))
        throw Failure(QStringLiteral("Printer selected is not valid"));
    // Painter coordinates are printer dots, from the top-left of the printable area. A
    // screen picture goes into the job as it is, not re-encoded as a lossy JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QPoint(0, 0), picture);
    painter.end();
}
